/*
 * Loads a libcurl library at run time with dlopen and resolves, by name, each function the
 * application calls. It then checks the library's version against MinimumVersion and runs curl's
 * global set-up. On any failed step it records the reason in m_error and stops. m_loaded is set
 * only after every step succeeds. Shared builds one instance from the system library on first use.
 */
#include "u_curl_library.h"

#include <dlfcn.h>

#include <iostream>

namespace {

#ifdef __APPLE__
constexpr const char* SystemLibrary = "libcurl.4.dylib";
#else
constexpr const char* SystemLibrary = "libcurl.so.4";
#endif

// version_num packs major, minor and patch into one byte each, so 0x075000 gives "7.80.0".
std::string VersionText(unsigned number)
{
    return std::to_string(number >> 16) + "." + std::to_string((number >> 8) & 0xFF) + "." +
           std::to_string(number & 0xFF);
}

template <typename TFunction>
bool Resolve(void* handle, const char* name, TFunction& function)
{
    // dlsym gives null for a missing name, which is then reported as false.
    function = reinterpret_cast<TFunction>(::dlsym(handle, name));
    return function != nullptr;
}

} // namespace

TCurlLibrary::TCurlLibrary(const char* fileName)
{
    const std::string cannotLoad =
        std::string("the HTTP client library ") + fileName + " could not be loaded";
    // RTLD_NOW resolves every symbol now, so a library with unresolved dependencies fails here
    // rather than at its first call. RTLD_LOCAL keeps its symbols from libraries loaded later.
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may have no text, so the message then ends without a reason.
        const char* reason = ::dlerror();
        m_error = reason ? cannotLoad + ": " + reason : cannotLoad;
        return;
    }
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_version_info) versionInfo = nullptr;
    // This stops at the first missing name, and m_loaded stays false.
    if (!Resolve(handle, "curl_global_init", globalInit) ||
        !Resolve(handle, "curl_version_info", versionInfo) || !Resolve(handle, "curl_easy_init", EasyInit) ||
        !Resolve(handle, "curl_easy_setopt", EasySetOpt) ||
        !Resolve(handle, "curl_easy_cleanup", EasyCleanup) ||
        !Resolve(handle, "curl_easy_strerror", EasyStrError) ||
        !Resolve(handle, "curl_multi_init", MultiInit) ||
        !Resolve(handle, "curl_multi_add_handle", MultiAddHandle) ||
        !Resolve(handle, "curl_multi_remove_handle", MultiRemoveHandle) ||
        !Resolve(handle, "curl_multi_perform", MultiPerform) ||
        !Resolve(handle, "curl_multi_poll", MultiPoll) ||
        !Resolve(handle, "curl_multi_info_read", MultiInfoRead) ||
        !Resolve(handle, "curl_multi_cleanup", MultiCleanup)) {
        m_error = cannotLoad + ": it lacks a function this application calls";
        return;
    }
    // The version before the set-up, so that a library refused for it is never set up and owes no
    // clean-up. Its number does not depend on the set-up; only some feature bits do.
    const curl_version_info_data* version = versionInfo(CURLVERSION_NOW);
    if (!version || version->version_num < MinimumVersion) {
        m_error = std::string("the HTTP client library ") + fileName + " is version " +
                  (version ? VersionText(version->version_num) : "unknown") + "; the application needs " +
                  VersionText(MinimumVersion) + " or later";
        return;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        m_error = "the HTTP client could not be initialised";
        return;
    }
    m_loaded = true;
}

const TCurlLibrary& TCurlLibrary::Shared()
{
    static const TCurlLibrary library(SystemLibrary);
    // As a function-local static, this lambda runs once, so a failure is reported only on the
    // first call.
    static const bool reported = [] {
        if (!library.Loaded())
            std::cerr << "No address can be fetched: " << library.Error() << '\n';
        return true;
    }();
    static_cast<void>(reported);
    return library;
}

#pragma once

#include <curl/curl.h>

#include <string>

// libcurl, opened when the first address is fetched instead of at every start: the library and
// the TLS, Kerberos and LDAP libraries it pulls in cost the start-up time and memory, for one
// request the user may never make. Once opened it stays open for the life of the process.
//
// The library met at run time is not the one the application was built against. One older than
// MinimumVersion lacks options the request's safety rests on (giving up a hung name lookup, https
// only on redirects) and is refused like a missing one.
class TCurlLibrary
{
public:
    static constexpr unsigned MinimumVersion = 0x075700; // 7.87.0

    // Opens the library by file name; Loaded() says whether that, its version and its set-up
    // worked.
    explicit TCurlLibrary(const char* fileName);
    TCurlLibrary(const TCurlLibrary&) = delete;
    TCurlLibrary& operator=(const TCurlLibrary&) = delete;

    // The system's libcurl, opened on the first call. Why it cannot be used goes to the standard
    // error as well, once.
    static const TCurlLibrary& Shared();

    bool Loaded() const { return m_loaded; }
    // Why the library cannot be used, for the user; empty when Loaded().
    const std::string& Error() const { return m_error; }

    // The functions the requests call; a test may put doubles in their place.
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetOpt = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_easy_strerror) EasyStrError = nullptr;
    // The multi interface, so that a request can be given up while it waits.
    decltype(&curl_multi_init) MultiInit = nullptr;
    decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) MultiPerform = nullptr;
    decltype(&curl_multi_poll) MultiPoll = nullptr;
    decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) MultiCleanup = nullptr;

private:
    bool m_loaded = false;
    std::string m_error;
};

/*
 * Replaces getaddrinfo for the test program: lookups of slowlookup::Host are counted on start and
 * end, sleep for the seconds in the environment variable or else LookupTime, then fail with
 * EAI_AGAIN; every other name goes to the next getaddrinfo.
 */
#include "slow_name_lookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::atomic<int> BegunLookups = 0;
std::atomic<int> EndedLookups = 0;

} // namespace

namespace slowlookup {

std::string Url(const std::string& path)
{
    return std::string("https://") + Host + path;
}

int Begun()
{
    return BegunLookups;
}

int Ended()
{
    return EndedLookups;
}

} // namespace slowlookup

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    if (node && std::strcmp(node, slowlookup::Host) == 0) {
        ++BegunLookups;
        const char* seconds = std::getenv(slowlookup::LookupSecondsVariable);
        std::this_thread::sleep_for(seconds ? std::chrono::seconds(std::atoi(seconds))
                                            : slowlookup::LookupTime);
        ++EndedLookups;
        return EAI_AGAIN;
    }
    // Resolved only on the first lookup of another name.
    static const auto next = reinterpret_cast<decltype(&getaddrinfo)>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}

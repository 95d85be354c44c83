#pragma once

#include <chrono>
#include <string>

// A name server that does not answer, for one host name. The test executables that link this
// export a getaddrinfo of their own, which libcurl's resolver thread calls in place of the C
// library's: a lookup of Host waits LookupTime and then fails as an unanswered lookup does; every
// other name is looked up as usual.
namespace slowlookup {

constexpr const char* Host = "slow-lookup.invalid";
constexpr std::chrono::seconds LookupTime(6);
// Set in the environment to a number of seconds, it replaces LookupTime: for a test whose bound
// must leave a busy machine more room than a fraction of 6 s.
constexpr const char* LookupSecondsVariable = "PLIXMODE_TEST_LOOKUP_SECONDS";

// An https address on Host.
std::string Url(const std::string& path);

// How many lookups of Host have begun, and how many have returned, in this process.
int Begun();
int Ended();

} // namespace slowlookup

#include "fresh_process.h"
#include "https_test_server.h"
#include "slow_name_lookup.h"
#include "u_const.h"
#include "u_curl_library.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr const char* VersionsReply =
    R"({"keyboard_ver":"1.0.2","lighting_ver":"1.0.44","mac_app_ver":"2.1.5"})";

// Waits for condition, looking at it every millisecond; false when it has not come true in 10 s.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A double of libcurl's function table: the system's functions, except that the option set by call
// number RefusedCall is refused, and requests handed to the multi interface are counted.
struct TRefusal
{
    int RefusedCall = -1;
    int Calls = 0;
    std::optional<CURLoption> Refused;
    int Requests = 0;
};
TRefusal refusal;

CURLcode RefusingSetOpt(CURL* curl, CURLoption option, ...)
{
    if (refusal.Calls++ == refusal.RefusedCall) {
        refusal.Refused = option;
        return CURLE_UNKNOWN_OPTION;
    }
    // The type of the value follows from the option's number.
    const auto setOpt = TCurlLibrary::Shared().EasySetOpt;
    std::va_list values;
    va_start(values, option);
    CURLcode result = CURLE_OK;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = setOpt(curl, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = setOpt(curl, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = setOpt(curl, option, va_arg(values, void (*)()));
    else
        result = setOpt(curl, option, va_arg(values, curl_off_t));
    va_end(values);
    return result;
}

CURLMcode CountingAddHandle(CURLM* multi, CURL* curl)
{
    ++refusal.Requests;
    return TCurlLibrary::Shared().MultiAddHandle(multi, curl);
}

// One certificate authority and one server for the whole suite: making keys takes a moment.
class GetUrlText : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        certificates = std::make_unique<TTestCertificates>();
        server = std::make_unique<THttpsTestServer>(*certificates);
    }
    static void TearDownTestSuite()
    {
        server.reset();
        certificates.reset();
    }

    static TUrlLimits Trusting()
    {
        TUrlLimits limits;
        limits.CaFile = certificates->CaFile();
        return limits;
    }

    static std::string Fetch(const std::string& path, std::string& error,
                             const TUrlLimits& limits = Trusting())
    {
        return ::GetUrlText(server->Url(path), &error, limits);
    }

    static inline std::unique_ptr<TTestCertificates> certificates;
    static inline std::unique_ptr<THttpsTestServer> server;
};

// How often the old library, open in this process under fileName, was set up; -1 if it is not open.
int OldLibrarySetUps(const char* fileName)
{
    void* handle = ::dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return -1;
    const auto setUps = reinterpret_cast<int (*)()>(::dlsym(handle, "plixmode_old_curl_global_inits"));
    const int count = setUps ? setUps() : -1;
    ::dlclose(handle);
    return count;
}

// An address no server answers: fetching it opens the library all the same.
const std::string NoServerUrl = "https://127.0.0.1:1/";

// The start-up does not pay for libcurl and its TLS libraries: they are opened by the first fetch.
// The check runs in a process of its own, which nothing has made fetch before.
TEST(CurlLibrary, OpenedOnlyWhenTheFirstAddressIsFetched)
{
    if (!freshprocess::InFreshProcess()) {
        const freshprocess::TResult child = freshprocess::RunCurrentTest();
        EXPECT_TRUE(child.Passed()) << child.Output;
        return;
    }
    const auto curlIsLoaded = [] {
        void* handle = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            ::dlclose(handle);
        return handle != nullptr;
    };
    EXPECT_FALSE(curlIsLoaded());
    ::GetUrlText(NoServerUrl);
    EXPECT_TRUE(curlIsLoaded());
}

TEST(CurlLibrary, AMissingForeignOrTooOldLibraryIsReportedNotCalled)
{
    const struct
    {
        const char* FileName;
        const char* ErrorPart;
    } cases[] = {
        {"libplixmode-no-such-library.so.0", "could not be loaded: "},
        {"libc.so.6", "lacks a function"},
        {PLIXMODE_OLD_CURL_LIBRARY, " is version 7.81.0; the application needs 7.87.0 or later"},
    };
    for (const auto& c : cases) {
        const TCurlLibrary library(c.FileName);
        EXPECT_FALSE(library.Loaded()) << c.FileName;
        EXPECT_NE(library.Error().find(std::string("the HTTP client library ") + c.FileName),
                  std::string::npos)
            << library.Error();
        EXPECT_NE(library.Error().find(c.ErrorPart), std::string::npos) << library.Error();
    }
    EXPECT_EQ(OldLibrarySetUps(PLIXMODE_OLD_CURL_LIBRARY), 0) << "a library refused is never set up";
    const TCurlLibrary& system = TCurlLibrary::Shared();
    EXPECT_TRUE(system.Loaded()) << system.Error();
    EXPECT_EQ(system.Error(), "");
}

// A system whose libcurl predates the options the request's safety rests on fetches nothing: each
// fetch fails with the reason, which also goes to the standard error once, and the library is left
// as it was found, never set up. The old library stands
// in for the system's in a process of its own.
TEST(CurlLibrary, ASystemLibraryTooOldFetchesNothingAndSaysWhy)
{
    const std::string reason =
        "the HTTP client library libcurl.so.4 is version 7.81.0; the application needs 7.87.0 or later";
    if (!freshprocess::InFreshProcess()) {
        const std::string folder = std::filesystem::path(PLIXMODE_OLD_CURL_LIBRARY).parent_path();
        const freshprocess::TResult child = freshprocess::RunCurrentTest({"LD_LIBRARY_PATH=" + folder});
        EXPECT_TRUE(child.Passed()) << child.Output;
        const std::string logged = "No address can be fetched: " + reason + "\n";
        const std::size_t at = child.Output.find(logged);
        EXPECT_NE(at, std::string::npos) << child.Output;
        EXPECT_EQ(child.Output.find(logged, at + 1), std::string::npos) << "said once: " << child.Output;
        return;
    }
    for (int fetch = 0; fetch < 2; ++fetch) {
        std::string error;
        EXPECT_EQ(::GetUrlText(NoServerUrl, &error), "");
        EXPECT_EQ(error, reason);
    }
    EXPECT_EQ(OldLibrarySetUps("libcurl.so.4"), 0) << "a library refused is never set up";
}

TEST_F(GetUrlText, ReturnsTheBodyWhateverTheStatus)
{
    std::string error;
    EXPECT_EQ(Fetch("/versions", error), VersionsReply);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Fetch("/status404", error), "no such page");
    EXPECT_EQ(error, "");
}

TEST_F(GetUrlText, FollowsARedirectToHttpsButNotToHttp)
{
    std::string error;
    EXPECT_NE(Fetch("/redirect-https", error), "");
    EXPECT_EQ(error, "");
    EXPECT_EQ(Fetch("/redirect-http", error), "");
    EXPECT_NE(error, "");
}

TEST_F(GetUrlText, RefusesACertificateThatDoesNotVerify)
{
    TUrlLimits limits;
    limits.CaFile = certificates->OtherCaFile();
    std::string error;
    EXPECT_EQ(Fetch("/versions", error, limits), "");
    EXPECT_NE(error, "");
}

TEST_F(GetUrlText, RepliesAtTheCapPassAndOneByteOverFails)
{
    std::string error;
    EXPECT_EQ(Fetch("/big?n=65536", error).size(), 65536u);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Fetch("/big?n=65537", error), "");
    EXPECT_EQ(error, "the reply is larger than 64 KB");
}

TEST_F(GetUrlText, AGiantHeaderIsReportedAsTooLarge)
{
    const struct
    {
        const char* Path;
        const char* Error;
    } cases[] = {
        {"/big-header?n=90000&lines=9", ""},
        {"/big-header?n=150000&lines=1", "the reply is too large: its header is over 100 KB"},
        {"/big-header?n=120000&lines=12", "the reply is too large: its header is over 100 KB"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string body = Fetch(c.Path, error);
        EXPECT_EQ(error, c.Error) << c.Path;
        EXPECT_EQ(body, *c.Error ? "" : "small body") << c.Path;
    }
}

// A cancel ends the request while it waits on a silent server, and also while it waits on a name
// lookup, which libcurl's resolver thread cannot break off: that thread is left to end by itself.
// A request that missed the cancel would go on for the 6 s of the lookup or to its 20 s time-out.
TEST_F(GetUrlText, ACancelEndsASlowRequestAtOnce)
{
    constexpr auto Prompt = std::chrono::seconds(2);
    TUrlLimits limits = Trusting();
    limits.Timeout = std::chrono::seconds(20);
    const int lookups = slowlookup::Begun();
    const int silentRequests = server->SilentRequests();
    struct TCase
    {
        std::string Url;
        std::function<bool()> Waiting; // the request waits for the reply or on the lookup
    };
    for (const TCase& c :
         {TCase{server->Url("/silent"),
                [silentRequests] { return server->SilentRequests() > silentRequests; }},
          TCase{slowlookup::Url("/versions"), [lookups] { return slowlookup::Begun() > lookups; }}}) {
        SCOPED_TRACE(c.Url);
        std::atomic<bool> cancel = false;
        std::string error;
        std::chrono::steady_clock::time_point cancelledAt;
        std::thread canceller([&c, &cancel, &cancelledAt] {
            EXPECT_TRUE(WaitUntil(c.Waiting));
            cancelledAt = std::chrono::steady_clock::now();
            cancel = true;
        });
        EXPECT_EQ(::GetUrlText(c.Url, &error, limits, &cancel), "");
        const auto returnedAt = std::chrono::steady_clock::now();
        canceller.join();
        EXPECT_LT(returnedAt - cancelledAt, Prompt);
        EXPECT_EQ(error, "the request was cancelled");
    }
    EXPECT_EQ(slowlookup::Begun(), lookups + 1);

    // A cancel set before the start ends the request before it connects.
    const std::atomic<bool> cancelled = true;
    std::string error;
    EXPECT_EQ(::GetUrlText(server->Url("/versions"), &error, limits, &cancelled), "");
    EXPECT_EQ(error, "the request was cancelled");
}

// The request sets each option through the library's function table; a double of the table refuses
// one of them at a time. Every refusal ends the request before it is made, naming the option; once
// nothing is refused, the request is made and answered.
TEST_F(GetUrlText, AnOptionTheLibraryRefusesEndsTheRequestBeforeItIsMade)
{
    TCurlLibrary library("libcurl.so.4");
    ASSERT_TRUE(library.Loaded()) << library.Error();
    library.EasySetOpt = RefusingSetOpt;
    library.MultiAddHandle = CountingAddHandle;
    // What the request's safety rests on: each must be set, and its refusal must stop the request.
#define NAMED(option) std::pair(option, #option)
    const std::map<CURLoption, std::string> safety = {
        NAMED(CURLOPT_QUICK_EXIT), NAMED(CURLOPT_PROTOCOLS_STR),  NAMED(CURLOPT_REDIR_PROTOCOLS_STR),
        NAMED(CURLOPT_MAXREDIRS),  NAMED(CURLOPT_SSL_VERIFYPEER), NAMED(CURLOPT_SSL_VERIFYHOST),
        NAMED(CURLOPT_CAINFO),     NAMED(CURLOPT_TIMEOUT_MS),     NAMED(CURLOPT_MAXFILESIZE_LARGE),
    };
#undef NAMED
    std::set<CURLoption> refused;
    for (int call = 0;; ++call) {
        ASSERT_LT(call, 100) << "the request never got past its options";
        refusal = {};
        refusal.RefusedCall = call;
        std::string error;
        const std::string body = ::GetUrlText(library, server->Url("/versions"), &error, Trusting());
        if (!refusal.Refused) {
            EXPECT_EQ(body, VersionsReply);
            EXPECT_EQ(error, "");
            EXPECT_EQ(refusal.Requests, 1);
            break;
        }
        SCOPED_TRACE("option " + std::to_string(*refusal.Refused));
        EXPECT_EQ(body, "");
        EXPECT_EQ(refusal.Requests, 0);
        EXPECT_EQ(error.rfind("the HTTP client library refused the option CURLOPT_", 0), 0u) << error;
        if (const auto named = safety.find(*refusal.Refused); named != safety.end()) {
            EXPECT_NE(error.find(named->second + ": "), std::string::npos) << error;
        }
        refused.insert(*refusal.Refused);
    }
    for (const auto& [option, name] : safety)
        EXPECT_TRUE(refused.contains(option)) << name << " is never set";
}

TEST_F(GetUrlText, AServerThatNeverAnswersEndsAtTheTimeOut)
{
    TUrlLimits limits = Trusting();
    limits.Timeout = std::chrono::milliseconds(500);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch("/silent", error, limits), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(error, "");
}

TEST_F(GetUrlText, PlainHttpAndNoConnectionGiveEmptyText)
{
    // Bind a port, then close it again so that nothing listens there.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    const std::string port = std::to_string(ntohs(address.sin_port));

    std::string error;
    for (const std::string& url : {"https://127.0.0.1:" + port + "/", std::string("not a url"),
                                   "http://127.0.0.1:" + std::to_string(server->Port()) + "/versions"}) {
        EXPECT_EQ(::GetUrlText(url, &error, Trusting()), "") << url;
        EXPECT_NE(error, "") << url;
    }
}

} // namespace

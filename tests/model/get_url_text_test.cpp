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
#include <memory>
#include <string>
#include <thread>

namespace {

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

// The start-up does not pay for libcurl and its TLS libraries: they are opened by the first fetch.
// ctest runs each test in a process of its own, so nothing has fetched before this one.
TEST_F(GetUrlText, OpensLibcurlOnlyWhenTheFirstAddressIsFetched)
{
    const auto curlIsLoaded = [] {
        void* handle = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            ::dlclose(handle);
        return handle != nullptr;
    };
    EXPECT_FALSE(curlIsLoaded());
    std::string error;
    EXPECT_EQ(Fetch("/status404", error), "no such page");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(curlIsLoaded());
}

TEST(CurlLibrary, AMissingOrForeignLibraryIsReportedNotCalled)
{
    const struct
    {
        const char* FileName;
        const char* ErrorPart;
    } cases[] = {
        {"libplixmode-no-such-library.so.0", "could not be loaded: "},
        {"libc.so.6", "lacks a function"},
    };
    for (const auto& c : cases) {
        const TCurlLibrary library(c.FileName);
        EXPECT_FALSE(library.Loaded()) << c.FileName;
        EXPECT_NE(library.Error().find(std::string("the HTTP client library ") + c.FileName),
                  std::string::npos)
            << library.Error();
        EXPECT_NE(library.Error().find(c.ErrorPart), std::string::npos) << library.Error();
    }
    const TCurlLibrary& system = TCurlLibrary::Shared();
    EXPECT_TRUE(system.Loaded()) << system.Error();
    EXPECT_EQ(system.Error(), "");
}

TEST_F(GetUrlText, ReturnsTheBodyWhateverTheStatus)
{
    std::string error;
    EXPECT_EQ(Fetch("/versions", error),
              R"({"keyboard_ver":"1.0.2","lighting_ver":"1.0.44","mac_app_ver":"2.1.5"})");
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
TEST_F(GetUrlText, ACancelEndsASlowRequestAtOnce)
{
    TUrlLimits limits = Trusting();
    limits.Timeout = std::chrono::milliseconds(20000);
    const int lookups = slowlookup::Begun();
    for (const std::string& url : {server->Url("/silent"), slowlookup::Url("/versions")}) {
        SCOPED_TRACE(url);
        std::atomic<bool> cancel = false;
        std::string error;
        std::chrono::steady_clock::time_point cancelledAt;
        std::thread canceller([&cancel, &cancelledAt] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancelledAt = std::chrono::steady_clock::now();
            cancel = true;
        });
        EXPECT_EQ(::GetUrlText(url, &error, limits, &cancel), "");
        const auto returnedAt = std::chrono::steady_clock::now();
        canceller.join();
        EXPECT_LT(returnedAt - cancelledAt, std::chrono::milliseconds(500));
        EXPECT_EQ(error, "the request was cancelled");
    }
    EXPECT_EQ(slowlookup::Begun(), lookups + 1);

    // A cancel set before the start ends the request before it connects.
    const std::atomic<bool> cancelled = true;
    std::string error;
    EXPECT_EQ(::GetUrlText(server->Url("/versions"), &error, limits, &cancelled), "");
    EXPECT_EQ(error, "the request was cancelled");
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

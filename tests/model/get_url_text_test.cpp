#include "u_const.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// Answers exactly one request on 127.0.0.1 with a fixed response, then closes.
class OneShotHttpServer
{
public:
    explicit OneShotHttpServer(std::string response) : m_response(std::move(response))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 1) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~OneShotHttpServer()
    {
        m_thread.join();
        close(m_listener);
    }

    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    const std::string& request() const { return m_request; }

private:
    void serve()
    {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            m_request.append(buffer, static_cast<size_t>(n));
        }
        send(client, m_response.data(), m_response.size(), MSG_NOSIGNAL);
        close(client);
    }

    std::string m_response;
    std::string m_request;
    int m_listener = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
};

std::string Response(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(GetUrlText, ReturnsTheBodyOfA200)
{
    const std::string body = "{\"keyboard_ver\":\"1.0.2\"}";
    std::string request;
    {
        OneShotHttpServer server(Response("200 OK", body));
        EXPECT_EQ(GetUrlText(server.url("/wp-json/qpv/v1/get_versions?x=1")), body);
        request = server.request();
    }
    EXPECT_EQ(request.rfind("GET /wp-json/qpv/v1/get_versions?x=1 HTTP/1.1\r\n", 0), 0u) << request;
}

TEST(GetUrlText, ReturnsTheBodyWhateverTheStatus)
{
    OneShotHttpServer server(Response("404 Not Found", "no such page"));
    EXPECT_EQ(GetUrlText(server.url("/missing")), "no such page");
}

TEST(GetUrlText, RefusedConnectionGivesEmptyText)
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
    EXPECT_EQ(GetUrlText("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"), "");
    EXPECT_EQ(GetUrlText("not a url"), "");
}

} // namespace

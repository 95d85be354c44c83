#pragma once

#include "temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Certificates made for one test run with the openssl command: a certificate authority, a server
// certificate for 127.0.0.1 that it signed, and a second authority that signed nothing of it.
class TTestCertificates
{
public:
    TTestCertificates()
    {
        const std::string d = m_dir.dir();
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        // The address goes in the subject alternative name, which clients match against the host
        // they connect to.
        m_dir.write("server.ext", "subjectAltName=IP:127.0.0.1\n");
        Run("openssl req -x509" + key + " -keyout '" + d + "ca.key' -out '" + d +
            "ca.pem' -days 2 -subj '/CN=Plixmode Test CA'");
        Run("openssl req -x509" + key + " -keyout '" + d + "other-ca.key' -out '" + d +
            "other-ca.pem' -days 2 -subj '/CN=Plixmode Other CA'");
        Run("openssl req" + key + " -keyout '" + d + "server.key' -out '" + d +
            "server.csr' -subj '/CN=127.0.0.1'");
        // The server certificate is signed by the first authority; -CAcreateserial makes a
        // serial-number file for it.
        Run("openssl x509 -req -in '" + d + "server.csr' -CA '" + d + "ca.pem' -CAkey '" + d +
            "ca.key' -CAcreateserial -out '" + d + "server.pem' -days 2 -extfile '" + d + "server.ext'");
    }

    std::string CaFile() const { return m_dir.dir() + "ca.pem"; }
    std::string OtherCaFile() const { return m_dir.dir() + "other-ca.pem"; }
    std::string ServerCert() const { return m_dir.dir() + "server.pem"; }
    std::string ServerKey() const { return m_dir.dir() + "server.key"; }

private:
    static void Run(const std::string& command)
    {
        // Output is discarded, and any non-zero exit throws, so a partly made set of certificates
        // never leaves the constructor.
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    TempDir m_dir;
};

// The HTTPS server of https_test_server.py, listening on 127.0.0.1 for the life of the object.
class THttpsTestServer
{
public:
    explicit THttpsTestServer(const TTestCertificates& certificates)
    {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execlp("python3", "python3", PLIXMODE_HTTPS_TEST_SERVER, certificates.ServerCert().c_str(),
                   certificates.ServerKey().c_str(), static_cast<char*>(nullptr));
            // If exec fails, the pipe closes with nothing written: the read below ends at once,
            // port stays empty, atoi gives 0 and the constructor throws.
            _exit(127);
        }
        close(out[1]);
        m_out = out[0];
        std::string port;
        char c = 0;
        // Reads one byte at a time, so nothing after the port's line is taken from the pipe; the
        // rest stays there for SilentRequests.
        while (read(m_out, &c, 1) == 1 && c != '\n')
            port += c;
        m_port = std::atoi(port.c_str());
        if (m_port == 0) {
            Stop();
            throw std::runtime_error("the HTTPS test server did not start");
        }
        // From here on reads do not block, so SilentRequests stops reading once the pipe is empty
        // instead of waiting.
        fcntl(m_out, F_SETFL, O_NONBLOCK);
    }
    ~THttpsTestServer() { Stop(); }
    THttpsTestServer(const THttpsTestServer&) = delete;
    THttpsTestServer& operator=(const THttpsTestServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // How many requests for /silent the server has received so far: each is then waiting for its
    // reply.
    int SilentRequests()
    {
        char buffer[256];
        ssize_t got = 0;
        // Output accumulates in m_output, so the count covers every request since the server
        // started, not just those since the last call.
        while ((got = read(m_out, buffer, sizeof buffer)) > 0)
            m_output.append(buffer, static_cast<std::size_t>(got));
        int requests = 0;
        for (std::size_t at = m_output.find("silent\n"); at != std::string::npos;
             at = m_output.find("silent\n", at + 1))
            ++requests;
        return requests;
    }

private:
    void Stop()
    {
        // Sends SIGTERM, then waits for the child to reap it before its pipe is closed.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        close(m_out);
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_port = 0;
    std::string m_output;
};

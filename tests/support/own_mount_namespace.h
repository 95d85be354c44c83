#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

// Mounts for tests, in a mount namespace of the test's own: nothing mounted here reaches the
// system's mounts.
namespace mounts {

// Gives the calling thread a mount namespace of its own, whose mounts do not propagate to the one
// it leaves (nor threads started before it sees them); false where that is not permitted, and the
// test skips.
inline bool EnterOwnNamespace()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// What a child process found wrong, one line each, or that it could not have a mount namespace.
struct ChildReport
{
    bool permitted = true;
    std::string failures;
};

// Runs body in a child process with a mount namespace of its own, which ends with it: nothing it
// mounts is seen outside. body gives what it found wrong. For a test whose process cannot enter a
// namespace itself, as one with more than one thread cannot.
inline ChildReport InOwnMountNamespace(const std::function<std::string()>& body)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {true, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (!EnterOwnNamespace())
            ::_exit(77);
        const std::string failures = body();
        const bool written =
            ::write(pipe[1], failures.data(), failures.size()) == static_cast<ssize_t>(failures.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    ChildReport report;
    char buffer[4096];
    for (ssize_t count; (count = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno != EINTR)
            break;
        if (count > 0)
            report.failures.append(buffer, static_cast<size_t>(count));
    }
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return {true, "the child did not end normally"};
    if (WEXITSTATUS(status) == 77)
        report.permitted = false;
    else if (WEXITSTATUS(status) != 0)
        report.failures += "the child failed\n";
    return report;
}

// A bind mount of the folder From at the folder To, undone with the object.
class TBind
{
public:
    TBind(const std::string& From, const std::string& To) : m_to(To)
    {
        if (::mount(From.c_str(), To.c_str(), nullptr, MS_BIND, nullptr) != 0)
            m_error = errno;
    }
    ~TBind()
    {
        if (m_error == 0)
            ::umount2(m_to.c_str(), MNT_DETACH);
    }
    TBind(const TBind&) = delete;
    TBind& operator=(const TBind&) = delete;

    // 0 when mounted, else why not.
    int Error() const { return m_error; }

private:
    std::string m_to;
    int m_error = 0;
};

// A tmpfs mounted at the folder At, covering what is there; undone with the object, together with
// every mount made below it meanwhile.
class TTmpfs
{
public:
    explicit TTmpfs(const std::string& At) : m_at(At)
    {
        if (::mount("tmpfs", At.c_str(), "tmpfs", 0, nullptr) != 0)
            m_error = errno;
    }
    ~TTmpfs()
    {
        if (m_error == 0)
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    TTmpfs(const TTmpfs&) = delete;
    TTmpfs& operator=(const TTmpfs&) = delete;

    // 0 when mounted, else why not.
    int Error() const { return m_error; }

private:
    std::string m_at;
    int m_error = 0;
};

// Count binds of one empty folder, each at a folder with a name of NameLength characters, all on a
// tmpfs at the folder At: a mount table as long as a container host's. They all end at once with
// the object, so the tests that follow in the same namespace are not slowed by them.
class TCrowd
{
public:
    TCrowd(const std::string& At, int Count, std::size_t NameLength) : m_tmpfs(At)
    {
        m_error = m_tmpfs.Error();
        const std::string source = At + "/source";
        if (m_error == 0 && ::mkdir(source.c_str(), 0755) != 0)
            m_error = errno;
        for (int i = 0; m_error == 0 && i < Count; ++i) {
            std::string name = std::to_string(i);
            const std::string target = At + "/" + name.append(NameLength - name.size(), 'm');
            if (::mkdir(target.c_str(), 0755) != 0 ||
                ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
                m_error = errno;
        }
    }

    // 0 when every bind was made, else why not.
    int Error() const { return m_error; }

private:
    TTmpfs m_tmpfs;
    int m_error = 0;
};

// The size in bytes of the calling thread's mount table; 0 where it cannot be read.
inline std::size_t MountTableSize()
{
    std::ifstream table("/proc/thread-self/mountinfo", std::ios::binary);
    return static_cast<std::size_t>(
        std::distance(std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()));
}

} // namespace mounts

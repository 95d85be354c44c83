#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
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

} // namespace mounts

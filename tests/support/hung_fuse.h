#pragma once

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mounts {

// A FUSE file system mounted at the folder At whose daemon never answers, not even the kernel's first
// request, as a drive that stopped answering: every call into it waits until the connection ends,
// which Abort does, and the object's end. Mounted in the calling thread's mount namespace, which
// should be the test's own.
class THungFuse
{
public:
    explicit THungFuse(const std::string& At) : m_at(At)
    {
        const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (device < 0) {
            m_error = "no /dev/fuse here: " + std::string(std::strerror(errno));
            return;
        }
        m_device = device;
        const std::string options = "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("hung", At.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            m_error = "cannot mount a FUSE file system: " + std::string(std::strerror(errno));
            Abort();
        }
    }
    ~THungFuse()
    {
        Abort();
        if (m_error.empty())
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    THungFuse(const THungFuse&) = delete;
    THungFuse& operator=(const THungFuse&) = delete;

    // Empty when mounted, else why not.
    const std::string& Error() const { return m_error; }

    // Ends the connection, from any thread: every call waiting on the file system ends with an
    // error, and every later one fails at once.
    void Abort()
    {
        if (const int device = m_device.exchange(-1); device >= 0)
            ::close(device);
    }

private:
    std::string m_at;
    std::atomic<int> m_device = -1;
    std::string m_error;
};

// A FUSE file system mounted at the folder At whose daemon answers until Stop and never after: it
// holds one empty folder "top", which a volume may be mounted on, names nothing else and writes
// nothing, as a read-only network folder; the folder
// is looked up again at every step of a path through it, so that once stopped every path through it
// waits, as through a drive that stopped answering, until the connection ends (Abort, and the
// object's end). Mounted in the calling thread's mount namespace, which should be the test's own.
class TFuseThatStops
{
public:
    // Statfs: whether the daemon tells what the file system holds, as most do.
    explicit TFuseThatStops(const std::string& At, bool Statfs = true) : m_at(At), m_statfs(Statfs)
    {
        m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        m_wake = ::eventfd(0, EFD_CLOEXEC);
        if (m_device < 0 || m_wake < 0) {
            m_error = "no /dev/fuse here: " + std::string(std::strerror(errno));
            return;
        }
        const std::string options = "fd=" + std::to_string(m_device) + ",rootmode=40000,user_id=0,group_id=0";
        m_daemon = std::thread([this] { Serve(); });
        if (::mount("stopping", At.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            m_error = "cannot mount a FUSE file system: " + std::string(std::strerror(errno));
            Abort();
        }
    }
    ~TFuseThatStops()
    {
        Abort();
        if (m_daemon.joinable())
            m_daemon.join();
        if (m_error.empty())
            ::umount2(m_at.c_str(), MNT_DETACH);
        for (const int fd : {m_device, m_wake})
            if (fd >= 0)
                ::close(fd);
    }
    TFuseThatStops(const TFuseThatStops&) = delete;
    TFuseThatStops& operator=(const TFuseThatStops&) = delete;

    // Empty when mounted, else why not.
    const std::string& Error() const { return m_error; }

    // From now on no request is answered.
    void Stop() { m_stopped = true; }

    // Ends the connection, from any thread: every call waiting on the file system ends with an
    // error, and every later one fails at once.
    void Abort()
    {
        if (!m_aborted.exchange(true) && m_wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        }
    }

private:
    static constexpr std::uint64_t TopNode = 2;

    // Answers the kernel's requests until Abort; then ends the connection by closing the device.
    void Serve()
    {
        std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 65536);
        for (;;) {
            pollfd waits[] = {{m_device, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0 && errno != EINTR)
                break;
            if (waits[1].revents)
                break;
            if (!(waits[0].revents & POLLIN))
                continue;
            const ssize_t size = ::read(m_device, buffer.data(), buffer.size());
            if (size < static_cast<ssize_t>(sizeof(fuse_in_header)))
                continue;
            if (!m_stopped)
                Answer(*reinterpret_cast<const fuse_in_header*>(buffer.data()),
                       buffer.data() + sizeof(fuse_in_header));
        }
        // The connection ends with the last handle on it.
        const int device = m_device;
        m_device = -1;
        ::close(device);
    }

    void Answer(const fuse_in_header& In, const char* Body)
    {
        const auto folder = [](std::uint64_t Node) {
            fuse_attr attr{};
            attr.ino = Node;
            attr.mode = S_IFDIR | 0755;
            attr.nlink = 2;
            return attr;
        };
        switch (In.opcode) {
        case FUSE_INIT: {
            fuse_init_out out{};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = FUSE_KERNEL_MINOR_VERSION;
            out.max_write = 4096;
            Reply(In, 0, &out, sizeof out);
            return;
        }
        case FUSE_LOOKUP: {
            if (In.nodeid != FUSE_ROOT_ID || std::strcmp(Body, "top") != 0) {
                Reply(In, -ENOENT, nullptr, 0);
                return;
            }
            // Valid for no time: looked up again at every step through it.
            fuse_entry_out out{};
            out.nodeid = TopNode;
            out.generation = 1;
            out.attr = folder(TopNode);
            Reply(In, 0, &out, sizeof out);
            return;
        }
        case FUSE_GETATTR: {
            fuse_attr_out out{};
            out.attr = folder(In.nodeid);
            Reply(In, 0, &out, sizeof out);
            return;
        }
        case FUSE_STATFS: {
            if (!m_statfs)
                break;
            fuse_statfs_out out{};
            out.st.bsize = 4096;
            out.st.namelen = 255;
            Reply(In, 0, &out, sizeof out);
            return;
        }
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            return;
        default:
            break;
        }
        Reply(In, -ENOSYS, nullptr, 0);
    }

    void Reply(const fuse_in_header& In, int Error, const void* Body, std::size_t Size)
    {
        std::vector<char> reply(sizeof(fuse_out_header) + Size);
        fuse_out_header header{};
        header.len = static_cast<std::uint32_t>(reply.size());
        header.error = Error;
        header.unique = In.unique;
        std::memcpy(reply.data(), &header, sizeof header);
        if (Size)
            std::memcpy(reply.data() + sizeof header, Body, Size);
        [[maybe_unused]] const ssize_t written = ::write(m_device, reply.data(), reply.size());
    }

    std::string m_at;
    bool m_statfs = true;
    int m_device = -1;
    int m_wake = -1;
    std::atomic<bool> m_stopped = false;
    std::atomic<bool> m_aborted = false;
    std::string m_error;
    std::thread m_daemon;
};

// How long a test lets a call wait on a THungFuse before it ends the wait: far beyond what any step
// of a test takes on a busy machine, and well short of CTest's time-out for the test, which the
// wait would otherwise run into.
constexpr std::chrono::seconds HangBound{15};

// Runs OnTimeout on a thread of its own once Bound has passed, unless the object ended first: what
// ends a wait that a failing test would otherwise never leave.
class TWatchdog
{
public:
    TWatchdog(std::chrono::milliseconds Bound, std::function<void()> OnTimeout)
        : m_thread([this, Bound, OnTimeout = std::move(OnTimeout)] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, Bound, [this] { return m_ending; })) {
                  m_fired = true;
                  OnTimeout();
              }
          })
    {}
    ~TWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

    // Whether OnTimeout ran.
    bool Fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_ending = false;
    std::atomic<bool> m_fired = false;
    std::thread m_thread;
};

} // namespace mounts

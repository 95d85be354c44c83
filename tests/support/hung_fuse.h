#pragma once

#include <fcntl.h>
#include <sys/mount.h>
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

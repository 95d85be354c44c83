#pragma once

#include <fcntl.h>
#include <linux/loop.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace mounts {

// A loop device of the test's own over an image file, which keeps its number however often it is
// formatted: one device that a keyboard's drive and then a stick are on, as a stick plugged in
// after the keyboard is handed the keyboard's device. Detached when the object ends, or once the
// last mount of it ends after that.
class TLoopDevice
{
public:
    // Image: a file to create, of Size bytes.
    TLoopDevice(const std::string& Image, off_t Size)
    {
        const int image = ::open(Image.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (image < 0 || ::ftruncate(image, Size) != 0) {
            m_error = "cannot create the image: " + std::string(std::strerror(errno));
            if (image >= 0)
                ::close(image);
            return;
        }
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control < 0)
            m_error = "no loop devices here: " + std::string(std::strerror(errno));
        // Another process may take the free device first: then the next one.
        for (int attempt = 0; control >= 0 && m_fd < 0 && attempt < 20; ++attempt) {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0) {
                m_error = "no free loop device: " + std::string(std::strerror(errno));
                break;
            }
            m_path = "/dev/loop" + std::to_string(number);
            m_fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
            if (m_fd < 0) {
                m_error = "cannot open " + m_path + ": " + std::strerror(errno);
                break;
            }
            if (::ioctl(m_fd, LOOP_SET_FD, image) == 0) {
                loop_info64 info{};
                info.lo_flags = LO_FLAGS_AUTOCLEAR;
                ::ioctl(m_fd, LOOP_SET_STATUS64, &info);
                m_error.clear();
                break;
            }
            m_error = "cannot attach " + m_path + ": " + std::strerror(errno);
            ::close(m_fd);
            m_fd = -1;
        }
        if (control >= 0)
            ::close(control);
        ::close(image);
    }
    ~TLoopDevice()
    {
        if (m_fd >= 0) {
            ::ioctl(m_fd, LOOP_CLR_FD);
            ::close(m_fd);
        }
    }
    TLoopDevice(const TLoopDevice&) = delete;
    TLoopDevice& operator=(const TLoopDevice&) = delete;

    // Empty when the device is attached, else why not.
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

    // Formats the device, which no mount may use, as an ext4 file system holding what the folder
    // From holds: a new volume on the same device. Empty when done, else what failed.
    std::string Format(const std::string& From) const
    {
        const char* const arguments[] = {"mke2fs", "-q",         "-F",           "-t",   "ext4",
                                         "-d",     From.c_str(), m_path.c_str(), nullptr};
        for (const char* program : {"/usr/sbin/mke2fs", "/sbin/mke2fs"}) {
            pid_t child = 0;
            if (::posix_spawn(&child, program, nullptr, nullptr, const_cast<char* const*>(arguments),
                              environ) != 0)
                continue;
            int status = 0;
            if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
                return "mke2fs did not end normally";
            return WEXITSTATUS(status) == 0 ? "" : "mke2fs failed";
        }
        return "no mke2fs here";
    }

private:
    std::string m_path;
    int m_fd = -1;
    std::string m_error;
};

} // namespace mounts

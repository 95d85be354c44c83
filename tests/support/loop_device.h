#pragma once

#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/loop.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

    // Formats the device, which no mount may use, as a file system of Type ("ext4", "btrfs" or
    // "xfs") holding what the folder From holds: a new volume on the same device. Empty when done,
    // else what failed.
    std::string Format(const std::string& From, const std::string& Type = "ext4") const
    {
        if (Type == "ext4")
            return Run("mke2fs", {"-q", "-F", "-t", "ext4", "-d", From, m_path});
        if (Type == "btrfs")
            return Run("mkfs.btrfs", {"-q", "-f", "--rootdir", From, m_path});
        if (Type != "xfs")
            return "no such type here: " + Type;
        // mkfs.xfs fills a volume only from a description of its own: the files go in through a
        // mount of the new volume.
        if (const std::string error = Run("mkfs.xfs", {"-q", "-f", m_path}); !error.empty())
            return error;
        std::string at = From;
        while (at.ends_with('/'))
            at.pop_back();
        at += ".xfs-fill";
        std::error_code error;
        std::filesystem::create_directory(at, error);
        if (error || ::mount(m_path.c_str(), at.c_str(), "xfs", 0, nullptr) != 0)
            return "cannot mount the new xfs volume";
        std::filesystem::copy(From, at, std::filesystem::copy_options::recursive, error);
        const bool unmounted = ::umount2(at.c_str(), 0) == 0;
        std::filesystem::remove(at);
        return error ? "cannot fill the xfs volume" : unmounted ? "" : "cannot unmount the new xfs volume";
    }

private:
    // Runs the program Name, from the system's program folders, with Arguments; empty when it
    // succeeded, else what failed.
    static std::string Run(const std::string& Name, const std::vector<std::string>& Arguments)
    {
        std::vector<char*> argv{const_cast<char*>(Name.c_str())};
        for (const std::string& argument : Arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // What the programs print for people stays out of the test's output.
        posix_spawn_file_actions_t quiet;
        ::posix_spawn_file_actions_init(&quiet);
        ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        for (const std::string folder : {"/usr/sbin/", "/sbin/", "/usr/bin/"}) {
            pid_t child = 0;
            if (::posix_spawn(&child, (folder + Name).c_str(), &quiet, nullptr, argv.data(), environ) != 0)
                continue;
            ::posix_spawn_file_actions_destroy(&quiet);
            int status = 0;
            if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
                return Name + " did not end normally";
            return WEXITSTATUS(status) == 0 ? "" : Name + " failed";
        }
        ::posix_spawn_file_actions_destroy(&quiet);
        return "no " + Name + " here";
    }

    std::string m_path;
    int m_fd = -1;
    std::string m_error;
};

// Makes the btrfs subvolume At, on a mounted btrfs volume; empty or what failed.
inline std::string CreateSubvolume(const std::string& At)
{
    const std::filesystem::path path(At);
    const int parent = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    btrfs_ioctl_vol_args arguments{};
    std::strncpy(arguments.name, path.filename().c_str(), sizeof arguments.name - 1);
    const bool made = parent >= 0 && ::ioctl(parent, BTRFS_IOC_SUBVOL_CREATE, &arguments) == 0;
    const std::string error = made ? "" : "cannot make the subvolume " + At + ": " + std::strerror(errno) + "\n";
    if (parent >= 0)
        ::close(parent);
    return error;
}

} // namespace mounts

#include "u_file_system.h"

#include "u_file_io.h"

#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>

namespace {

// The UUID of the btrfs the folder open at Fd is on. A handle opened for the path alone takes no
// ioctl: the folder is opened again through it.
bool BtrfsUuid(int Fd, std::array<unsigned char, 16>& Uuid)
{
    btrfs_ioctl_fs_info_args info{};
    if (::ioctl(Fd, BTRFS_IOC_FS_INFO, &info) != 0) {
        if (errno != EBADF)
            return false;
        const TFileDescriptor again(::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
        if (again.get() < 0 || ::ioctl(again.get(), BTRFS_IOC_FS_INFO, &info) != 0)
            return false;
    }
    std::copy(std::begin(info.fsid), std::end(info.fsid), Uuid.begin());
    return true;
}

} // namespace

int FileSystemOf(int Fd, TFileSystemId& Id)
{
    struct stat self
    {};
    if (::fstat(Fd, &self) != 0)
        return errno;
    Id = {};
    Id.Device = self.st_dev;
    // btrfs tells its type from what it holds and never fails to: a file system that does not tell
    // it, as a FUSE one may, is another.
    struct statfs system
    {};
    Id.Btrfs = ::fstatfs(Fd, &system) == 0 && system.f_type == BTRFS_SUPER_MAGIC;
    Id.UuidKnown = Id.Btrfs && BtrfsUuid(Fd, Id.Uuid);
    return 0;
}

TSameFileSystem SameFileSystem(const TFileSystemId& First, const TFileSystemId& Second)
{
    if (First.Device == Second.Device)
        return TSameFileSystem::Same;
    if (!First.Btrfs || !Second.Btrfs)
        return TSameFileSystem::Other;
    if (!First.UuidKnown || !Second.UuidKnown)
        return TSameFileSystem::Unknown;
    return First.Uuid == Second.Uuid ? TSameFileSystem::Same : TSameFileSystem::Other;
}

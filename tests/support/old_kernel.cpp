#include "old_kernel.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>

namespace {

std::atomic<int> Openat2Error = 0;
std::atomic<int> StatxError = 0;
std::atomic<bool> StatxMountId = true;

} // namespace

namespace oldkernel {

TKernelAs::TKernelAs(const TKernel& Kernel)
{
    Openat2Error = Kernel.Openat2Error;
    StatxError = Kernel.StatxError;
    StatxMountId = Kernel.StatxMountId;
}

TKernelAs::~TKernelAs()
{
    Openat2Error = 0;
    StatxError = 0;
    StatxMountId = true;
}

bool HasOpenat2()
{
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    const long opened = ::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how);
    if (opened < 0)
        return false;
    ::close(static_cast<int>(opened));
    return true;
}

} // namespace oldkernel

// The C library's syscall as the test program sees it: openat2 answering as the kernel set, every
// other call passed on. It takes six arguments whatever the call passed, as the kernel does: the
// address checker would take reading those the call did not pass for an error.
extern "C" __attribute__((no_sanitize("address"))) long syscall(long number, ...) noexcept
{
    using TSyscall = long (*)(long, ...);
    static const auto next = reinterpret_cast<TSyscall>(::dlsym(RTLD_NEXT, "syscall"));
    if (const int error = Openat2Error.load(); number == SYS_openat2 && error != 0) {
        errno = error;
        return -1;
    }
    va_list arguments;
    va_start(arguments, number);
    long values[6];
    for (long& value : values)
        value = va_arg(arguments, long);
    va_end(arguments);
    return next(number, values[0], values[1], values[2], values[3], values[4], values[5]);
}

// The C library's statx as the test program sees it, answering as the kernel set.
extern "C" int statx(int folder, const char* path, int flags, unsigned mask, struct statx* status) noexcept
{
    using TStatx = int (*)(int, const char*, int, unsigned, struct statx*);
    static const auto next = reinterpret_cast<TStatx>(::dlsym(RTLD_NEXT, "statx"));
    if (const int error = StatxError.load(); error != 0) {
        errno = error;
        return -1;
    }
    const int result = next(folder, path, flags, mask, status);
    if (result == 0 && !StatxMountId)
        status->stx_mask &= ~static_cast<unsigned>(STATX_MNT_ID);
    return result;
}

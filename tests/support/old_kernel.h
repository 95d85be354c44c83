#pragma once

#include <cerrno>
#include <ostream>

// Kernels older than the test machine's, and sandboxes whose filters refuse new calls, for the
// tests of the file checks. The test executables that link this have a syscall and a statx of
// their own, which the code under test calls in place of the C library's: openat2 and statx answer
// as the kernel set here would; every other call is passed on.
namespace oldkernel {

// How a kernel, or a filter in front of it, answers the calls that tell a file's mount.
struct TKernel
{
    const char* Name;
    // 0 where openat2 answers as the machine's kernel does, else its error: ENOSYS before Linux 5.6,
    // EPERM where a filter refuses it.
    int Openat2Error = 0;
    // 0 where statx answers as the machine's kernel does, else its error: ENOSYS before Linux 4.11
    // or where a filter refuses it so.
    int StatxError = 0;
    // Whether statx's answer may carry a mount id: none does before Linux 5.8.
    bool StatxMountId = true;
};

// As a test's parameter, a kernel shows by its name.
inline void PrintTo(const TKernel& Kernel, std::ostream* Out)
{
    *Out << Kernel.Name;
}

// The test machine's own kernel.
constexpr TKernel ThisMachine = {"this machine's kernel"};
// openat2 missing or refused, statx as the kernel answers: the fallback by mount ids.
constexpr TKernel NoOpenat2 = {"openat2 missing", ENOSYS};
constexpr TKernel Openat2Refused = {"openat2 refused by a filter", EPERM};
// Linux 5.4 (Ubuntu 20.04's first kernel; RHEL 8 and Debian 10 are older still), 5.6 or 5.7, and
// 5.6 or 5.7 in a sandbox that refuses openat2: statx has no mount id; /proc has.
constexpr TKernel Linux5_4 = {"no openat2, statx without a mount id", ENOSYS, 0, false};
constexpr TKernel Linux5_6 = {"statx without a mount id", 0, 0, false};
constexpr TKernel Linux5_6Filtered = {"openat2 refused by a filter, statx without a mount id", EPERM, 0,
                                      false};
// Neither call at all.
constexpr TKernel NoStatx = {"neither openat2 nor statx", ENOSYS, ENOSYS, false};

// The calls of this process answer as Kernel says while the object lives, as the machine's kernel
// does again after.
class TKernelAs
{
public:
    explicit TKernelAs(const TKernel& Kernel);
    ~TKernelAs();
    TKernelAs(const TKernelAs&) = delete;
    TKernelAs& operator=(const TKernelAs&) = delete;
};

// Whether the machine's own kernel answers openat2.
bool HasOpenat2();

} // namespace oldkernel

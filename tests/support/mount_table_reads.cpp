#include "mount_table_reads.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace {

std::atomic<int> TableReads = 0;

} // namespace

namespace mounttable {

int Reads()
{
    return TableReads;
}

} // namespace mounttable

// The C library's open as the test program sees it. A mode is passed on only where the flags say
// the call has one.
extern "C" int open(const char* path, int flags, ...)
{
    using TOpen = int (*)(const char*, int, ...);
    static const auto next = reinterpret_cast<TOpen>(::dlsym(RTLD_NEXT, "open"));
    if (std::strcmp(path, "/proc/thread-self/mountinfo") == 0)
        ++TableReads;
    if ((flags & O_CREAT) == 0 && (flags & O_TMPFILE) != O_TMPFILE)
        return next(path, flags);
    va_list arguments;
    va_start(arguments, flags);
    const auto mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
    return next(path, flags, mode);
}

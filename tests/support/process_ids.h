#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// The id of a process that has just ended: no process runs under it until the system has handed
// out every other free id.
inline pid_t EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child < 0 || ::waitpid(child, nullptr, 0) != child)
        throw std::runtime_error("cannot start a process");
    return child;
}

// The name a save of the file gives its temporary file in a process.
inline std::string SaveTempName(const std::string& file, pid_t pid, int counter)
{
    return "." + file + ".plixmode-save." + std::to_string(pid) + "-" + std::to_string(counter) + ".tmp";
}

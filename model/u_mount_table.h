#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A mount of the calling thread's mount namespace, as /proc/thread-self/mountinfo tells it.
struct TMountEntry
{
    std::uint64_t Id = 0;
    // The folder of the file system that the mount shows, by its path within the file system.
    std::string Root;
    // Where the mount shows it.
    std::string MountPoint;
};

// Reads the mount table open at Table, in mountinfo's form, to its end however many mounts it
// lists, and gives the mounts whose ids are among Ids in the table's order. A line that is no mount
// is passed over. 0 or the error.
int FindMountsIn(int Table, const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts);

// FindMountsIn on the mount table of the calling thread's mount namespace.
int FindMounts(const std::vector<std::uint64_t>& Ids, std::vector<TMountEntry>& Mounts);

// The id of the mount through which the entry open at Fd was reached, as TMountEntry has it: as
// statx gives it, or where statx gives none (before Linux 5.8, or refused by a sandbox), as /proc
// does. 0, or an error where neither tells.
int MountIdOf(int Fd, std::uint64_t& Id);

#pragma once

#include <array>
#include <cstdint>

// What tells the file system a folder is on from another one without the mount table: its device,
// which another file system never shares, except that on btrfs every subvolume shows a device of
// its own: there the file system's UUID tells.
struct TFileSystemId
{
    std::uint64_t Device = 0;
    bool Btrfs = false;
    // Btrfs only; unknown where the file system did not say.
    bool UuidKnown = false;
    std::array<unsigned char, 16> Uuid{};
};

// The file system of the entry open at Fd (a handle opened for the path alone too). 0 or the error.
int FileSystemOf(int Fd, TFileSystemId& Id);

enum class TSameFileSystem
{
    Same,
    Other,
    // Both btrfs, and one of them did not say its UUID: the mount table's devices may tell.
    Unknown,
};

// Whether two entries are on one file system.
TSameFileSystem SameFileSystem(const TFileSystemId& First, const TFileSystemId& Second);

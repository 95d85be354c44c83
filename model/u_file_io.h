#pragma once

#include <cstddef>
#include <string>
#include <system_error>

// Whole-file reads and writes below the file service. Each returns 0 or the error number, which is
// a system error number or one of TFileError; FileErrorCode turns either into an error code.

// The most a file read here may hold. The largest real file of the v-drive is about 10 KB.
constexpr std::size_t MaxFileSize = 1024 * 1024;

// Failures without a system error number, numbered above every system error number.
enum TFileError : int
{
    feNotRegularFile = 0x10000,
    feLinkLeavesFolder,
};

std::error_code FileErrorCode(int Error);

// Reads the whole file without waiting for it: anything but a regular file is refused, and so is a
// file larger than MaxFileSize. When Root is not empty the file, once every link on its path is
// followed, must lie inside that folder. On failure data holds what was read before it.
int ReadWholeFile(const std::string& Path, std::string& Data, const std::string& Root = {});

// Writes Data as the file at Path so that the file is always either the old or the new one: into a
// temporary file beside it, renamed over it once complete. A symbolic link at Path stays and its
// target is replaced. Where no file may be created beside the target but the target may be written,
// it is written in place instead.
// When Root is not empty the file must land inside that folder, links followed, and stale temporary
// files of earlier saves in the folder it lands in go first. Without Root no folder is cleaned.
int ReplaceFile(const std::string& Path, const std::string& Data, const std::string& Root = {});

// Path with every symbolic link at its end followed; Path itself when it is no link or does not
// exist. The file a write through Path would replace or create.
int ResolveLinks(const std::string& Path, std::string& Resolved);

// Whether Path, every link on it followed, names an entry inside Root. The entry itself may be
// missing, its folder must exist.
bool LiesInFolder(const std::string& Root, const std::string& Path);

// Removes from Folder (with a trailing "/", or empty for the working folder) the temporary files
// that saves of a process no longer running left behind, and those older than any save takes.
// Only files whose names carry the mark of this application's saves are touched; failures are
// ignored, the next save or start tries again.
void RemoveStaleTempFiles(const std::string& Folder);

#pragma once

#include <string>

// Whole-file reads and writes below the file service. Each returns 0 or the error number.

// Reads the whole file; on failure data holds what was read before it.
int ReadWholeFile(const std::string& Path, std::string& Data);

// Writes Data as the file at Path so that the file is always either the old or the new one: into a
// temporary file beside it, renamed over it once complete. A symbolic link at Path stays and its
// target is replaced. Where no file may be created beside the target but the target may be written,
// it is written in place instead. Stale temporary files of earlier saves in that folder go first.
int ReplaceFile(const std::string& Path, const std::string& Data);

// Removes from Folder (with a trailing "/", or empty for the working folder) the temporary files
// that saves of a process no longer running left behind, and those older than any save takes.
// Nothing else is touched; failures are ignored, the next save or start tries again.
void RemoveStaleTempFiles(const std::string& Folder);

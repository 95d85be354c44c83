#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A record of every failed file operation: one text file per failure in the "Logs" folder of the
// configuration root, the newest 100 kept.

struct TLogFile
{
    std::string FileName;
    std::filesystem::file_time_type Date;
};
using TLogFiles = std::vector<TLogFile>;

// Shows a failure to the user and returns when the user has closed it. The application installs
// a message box; until then the message goes to standard error.
using TErrorDialog = std::function<void(const std::string& message)>;
void SetErrorDialog(TErrorDialog dialog);

// Writes the log file, shows Msg unless Silent, then prunes the folder. An empty Folder means the
// configuration root's "Logs" folder, which must be a folder itself: where "Logs" is a link, no log
// is written and nothing pruned. Never throws.
void LogException(const std::exception& E, bool Silent, const std::string& Msg,
                  const std::string& Folder = {});
// Writes Stamp + ".txt" as a new file into the folder open at Folder. An entry of that name already
// there is never opened or followed, and the log is then not written; so is any failure to write.
void WriteExceptionLog(int Folder, const std::string& Stamp, const std::exception& E, const std::string& Msg);
// Deletes the oldest log files of the folder open at Folder until at most 100 remain. Only regular
// files named as the log names its files count (the 17-digit stamp and ".txt"); any other entry, or
// one whose date cannot be read, is passed over and never deleted.
void PruneLogFiles(int Folder);
void SortLogFilesByDate(TLogFiles& Files);

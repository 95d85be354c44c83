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
// configuration root's "Logs" folder. Never throws.
void LogException(const std::exception& E, bool Silent, const std::string& Msg,
                  const std::string& Folder = {});
// Writes Path + ".txt"; a failure to write is ignored.
void WriteExceptionLog(const std::string& Path, const std::exception& E, const std::string& Msg);
// Deletes the oldest ".txt" files of Folder until at most 100 remain.
void PruneLogFiles(const std::string& Folder);
void SortLogFilesByDate(TLogFiles& Files);

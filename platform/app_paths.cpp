/*
 * Finds where this system keeps the running executable, removable volumes and the user's home,
 * from the process's own link under /proc, the password database and HOME.
 */
#include "app_paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::string UserName()
{
    // A missing entry or name gives an empty name, so callers skip the user's own mount folders.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_name ? entry->pw_name : "";
}

} // namespace

std::string ExecutableDir()
{
    std::error_code error;
    // The error_code form reports failure instead of throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path())
        return {};
    std::string dir = exe.parent_path().string();
    // A parent of "/" already ends in "/", so no second slash is added.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::vector<std::string> VolumeMountParents()
{
    std::vector<std::string> parents;
    const std::string user = UserName();
    // The user's own folders are searched before the shared ones.
    if (!user.empty()) {
        parents.push_back("/media/" + user + "/");
        parents.push_back("/run/media/" + user + "/");
    }
    parents.push_back("/media/");
    parents.push_back("/Volumes/");
    return parents;
}

std::string HomeDir()
{
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

} // namespace platform

#pragma once

#include <string>
#include <vector>

// Where this operating system keeps the things the application looks for. Standard library
// and POSIX only, so the model may use it.
namespace platform {

// The folder that holds the running executable, with a trailing "/"; empty when unknown.
std::string ExecutableDir();

// The folders under which removable volumes are mounted, in the order they are searched,
// each with a trailing "/".
std::vector<std::string> VolumeMountParents();

// The user's home folder without a trailing "/": HOME, else the password database's entry.
std::string HomeDir();

} // namespace platform

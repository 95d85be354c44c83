#pragma once

#include "u_const.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// Reads a file's bytes as the model reads text files: a line ends at LF, CR or CR LF, and an
// empty file is one empty line.
inline TStringList SplitLines(const std::string& bytes)
{
    TStringList lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

// The bytes the model writes for a list of lines: LF after every line, the last included.
inline std::string JoinLines(const TStringList& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\n";
    return bytes;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string FixturePath(const std::string& relative)
{
    return std::string(PLIXMODE_FIXTURES_DIR) + "/vdrive/" + relative;
}

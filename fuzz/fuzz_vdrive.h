#pragma once

#include "u_const.h"
#include "u_exception_log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

// A v-drive in a temporary folder for the whole fuzzing run. Any error dialog but the one of a
// refused file means a file operation failed where none should, and stops the run as a crash.
class TFuzzVDrive
{
public:
    static TFuzzVDrive& Get()
    {
        static TFuzzVDrive drive;
        return drive;
    }

    const std::string& Root() const { return m_root; }

    // Puts the input in place as the named file below the root.
    std::string Write(const std::string& relative, const uint8_t* data, size_t size) const
    {
        const std::string path = m_root + relative;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out)
            Fail("cannot write " + path);
        return path;
    }

    // Whether the input holds a NUL byte, which makes it no text: every reader refuses it like an
    // unreadable file. Then each call must fail with that load error after showing it, and the file
    // stay as it was.
    bool Refused(const std::string& path, const uint8_t* data, size_t size,
                 std::initializer_list<std::function<void(std::string& error)>> calls) const
    {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        if (bytes.find('\0') == std::string::npos)
            return false;
        const std::string refused = "Error loading file: " + path + ", Not a text file";
        m_refusing = true;
        for (const auto& call : calls) {
            m_dialogs.clear();
            std::string error;
            call(error);
            if (error != refused || m_dialogs != std::vector<std::string>{refused})
                Fail("a file holding a NUL byte not refused: " + error);
        }
        m_refusing = false;
        std::ifstream in(path, std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(in), {}) != bytes)
            Fail("a refused file was written");
        return true;
    }

    [[noreturn]] static void Fail(const std::string& message)
    {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
    }

    TFuzzVDrive(const TFuzzVDrive&) = delete;
    TFuzzVDrive& operator=(const TFuzzVDrive&) = delete;

private:
    TFuzzVDrive()
    {
        // Memory-backed when possible: every save syncs its file.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "plixmode-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            Fail("cannot create a temporary folder");
        m_root = pattern + "/";
        for (const char* folder : {"firmware", "settings", "layouts", "lighting"})
            std::filesystem::create_directories(m_root + folder);
        InitializeModule(m_root, {});
        SetErrorDialog([this](const std::string& message) {
            if (!m_refusing)
                Fail("unexpected error dialog: " + message);
            m_dialogs.push_back(message);
        });
    }
    ~TFuzzVDrive()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string m_root;
    mutable bool m_refusing = false;
    mutable std::vector<std::string> m_dialogs;
};

#pragma once

#include "u_const.h"
#include "u_exception_log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A v-drive in a temporary folder for the whole fuzzing run. Any error dialog means a file
// operation failed where none should, and stops the run as a crash.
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
        SetErrorDialog([](const std::string& message) { Fail("unexpected error dialog: " + message); });
    }
    ~TFuzzVDrive()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string m_root;
};

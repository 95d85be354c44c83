#include "fuzz_vdrive.h"
#include "u_file_io.h"
#include "u_file_service.h"

// Any bytes up to the size a file may have and without a NUL byte load as lines without line ends;
// writing them and loading again gives the same lines. A file holding a NUL byte is refused. Larger
// files are refused with an error, which is not what this fuzzer looks at.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MaxFileSize)
        return 0;
    const TFuzzVDrive& drive = TFuzzVDrive::Get();
    const std::string path = drive.Write("layouts/layout1.txt", data, size);
    TFileService service;
    TStringList lines;
    std::string error;
    if (drive.Refused(path, data, size,
                      {[&](std::string& refused) { service.LoadTextFile(refused, path, lines); }}))
        return 0;
    service.LoadTextFile(error, path, lines);
    if (!error.empty() || lines.empty())
        TFuzzVDrive::Fail("load failed: " + error);
    for (const std::string& line : lines)
        if (line.find_first_of("\r\n") != std::string::npos)
            TFuzzVDrive::Fail("a line holds a line end");
    if (!service.SaveTextFile(path, &lines, false, error))
        TFuzzVDrive::Fail("save failed: " + error);
    TStringList again;
    service.LoadTextFile(error, path, again);
    if (again != lines)
        TFuzzVDrive::Fail("lines changed on the way through the file");
    return 0;
}

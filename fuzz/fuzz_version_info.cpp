#include "fuzz_vdrive.h"
#include "u_file_service.h"

// Any "version.txt" without a NUL byte reads without error into trimmed, lower-case values whose
// numbers are the version text's own; one holding a NUL byte is refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzVDrive& drive = TFuzzVDrive::Get();
    const std::string path = drive.Write("firmware/version.txt", data, size);
    TFileService service;
    if (drive.Refused(path, data, size, {[&](std::string& error) { service.LoadVersionInfo(error); }}))
        return 0;
    std::string error;
    service.LoadVersionInfo(error);
    if (!error.empty())
        TFuzzVDrive::Fail("load failed: " + error);
    for (const std::string* text : {&service.ModelName(), &service.KbdFirmware(), &service.LedFirmware()})
        if (*text != Trim(*text) || *text != LowerCase(*text))
            TFuzzVDrive::Fail("value not trimmed or not lower case: " + *text);
    int major = 0, minor = 0, patch = 0;
    ParseVersion(service.KbdFirmware(), major, minor, patch);
    if (major != service.KbdMajor() || minor != service.KbdMinor() || patch != service.KbdPatch())
        TFuzzVDrive::Fail("keyboard version numbers differ from " + service.KbdFirmware());
    ParseVersion(service.LedFirmware(), major, minor, patch);
    if (major != service.LedMajor() || minor != service.LedMinor() || patch != service.LedPatch())
        TFuzzVDrive::Fail("lighting version numbers differ from " + service.LedFirmware());
    return 0;
}

#include "fuzz_text_lines.h"
#include "u_import_text.h"

// Whatever the bytes, a file is taken only as text that passes its own format's test, and what the
// application writes from an imported file is recognised as the same kind again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TStringList lines = FuzzLines(data, size);
    const TImportKind kind = RecognizeImportText(lines);
    if (kind == TImportKind::ikNone)
        return 0;
    for (const std::string& line : lines)
        if (line.find('\0') != std::string::npos || !IsValidUtf8(line))
            FuzzFail("a file that is not UTF-8 text is recognised");
    TBaseKeyService& service = FuzzKeyService();
    TStringList written;
    if (kind == TImportKind::ikLayout) {
        if (!TBaseKeyService::IsLayoutText(lines))
            FuzzFail("a layout that fails the layout text test is recognised");
        service.ParseLayoutText(lines);
        written = service.BuildLayoutText();
    } else {
        if (!TBaseKeyService::IsLightingText(lines))
            FuzzFail("lighting that fails the lighting text test is recognised");
        service.ParseLightingText(lines);
        written = service.BuildLightingText();
    }
    if (RecognizeImportText(written) != kind)
        FuzzFail("the text written from an imported file is not recognised as the same kind");
    return 0;
}

#include "fuzz_text_lines.h"
#include "u_import_text.h"

#include <algorithm>

// Whatever the bytes, a file is taken only as text that passes its own format's test, and what the
// application writes from an imported file is recognised as the same kind again. A file holding a
// NUL byte never comes this far: the file service refuses it as no text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (std::find(data, data + size, 0) != data + size)
        return 0;
    const TStringList lines = FuzzLines(data, size);
    const TImportKind kind = RecognizeImportText(lines);
    if (kind == TImportKind::ikNone)
        return 0;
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

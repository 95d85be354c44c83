#include "fuzz_text_lines.h"

// Any text reads into a lighting model whose written text is lighting text and settles when read
// and written again; a breathing layer's closing line becomes a line per key on the way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBaseKeyService& service = FuzzKeyService();
    service.ParseLightingText(FuzzLines(data, size));
    const TStringList written = service.BuildLightingText();
    if (!written.empty() && !TBaseKeyService::IsLightingText(written))
        FuzzFail("written lighting is not lighting text");
    FuzzSettle(
        written, 2, [&](const TStringList& text) { service.ParseLightingText(text); },
        [&] { return service.BuildLightingText(); });
    return 0;
}

#include "fuzz_text_lines.h"

// Any text reads into a consistent layout whose written text is layout text, is never taken for
// lighting, and reads back to the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBaseKeyService& service = FuzzKeyService();
    service.ParseLayoutText(FuzzLines(data, size));
    for (const auto& layer : service.FLayers)
        for (const auto& key : layer->FKeys)
            if (key->FIsTapAndHold && (!key->FTapKey || !key->FHoldKey))
                FuzzFail("a tap-and-hold action without its tap or hold key");
    const TStringList written = service.BuildLayoutText();
    if (!written.empty() && !TBaseKeyService::IsLayoutText(written))
        FuzzFail("written layout is not layout text");
    if (TBaseKeyService::IsLightingText(written))
        FuzzFail("written layout is taken for lighting");
    FuzzSettle(
        written, 1, [&](const TStringList& text) { service.ParseLayoutText(text); },
        [&] { return service.BuildLayoutText(); });
    return 0;
}

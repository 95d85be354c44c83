#include "u_import_text.h"

#include "u_base_key_service.h"

#include <algorithm>

namespace {

// The readers drop every line they cannot use, so a line was taken exactly when the text written
// back from what they read is not empty. The readers run on a model of their own: the current
// profile must not change before the file is known to be importable.
class TScratchModel
{
public:
    TScratchModel()
    {
        FService.LoadKeyCatalogue();
        FService.LoadDefaultLayout(0);
    }

    bool TakesLighting(const TStringList& lines)
    {
        FService.ParseLightingText(lines);
        return !FService.BuildLightingText().empty();
    }

    bool TakesLayout(const TStringList& lines)
    {
        FService.ParseLayoutText(lines);
        return !FService.BuildLayoutText().empty();
    }

private:
    TBaseKeyService FService;
};

bool IsText(const std::string& line)
{
    return line.find('\0') == std::string::npos && IsValidUtf8(line);
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

TImportKind RecognizeImportText(const TStringList& lines)
{
    if (!std::all_of(lines.begin(), lines.end(), IsText))
        return TImportKind::ikNone;
    const bool lighting = TBaseKeyService::IsLightingText(lines);
    const bool layout = TBaseKeyService::IsLayoutText(lines);
    if (!lighting && !layout)
        return TImportKind::ikNone;
    TScratchModel model;
    if (lighting && model.TakesLighting(lines))
        return TImportKind::ikLighting;
    if (layout && model.TakesLayout(lines))
        return TImportKind::ikLayout;
    return TImportKind::ikNone;
}

#include "u_import_text.h"

#include "u_base_key_service.h"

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

} // namespace

TImportKind RecognizeImportText(const TStringList& lines)
{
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

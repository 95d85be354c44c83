#pragma once

#include "u_const.h"

// What a file picked for import holds, decided before anything of the current profile changes.
enum class TImportKind
{
    ikNone,
    ikLayout,
    ikLighting,
};

// Lighting when the lighting text test passes and the lighting reader takes something from the
// lines, else layout when the layout text test passes and the layout reader takes something;
// otherwise none. The lines are a file's as the file service reads them: whether it is text at all
// was decided there.
TImportKind RecognizeImportText(const TStringList& lines);

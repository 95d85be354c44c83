#pragma once

#include "u_const.h"

#include <string_view>

// What a file picked for import holds, decided before anything of the current profile changes.
enum class TImportKind
{
    ikNone,
    ikLayout,
    ikLighting,
};

// Lighting when the lighting text test passes and the lighting reader takes something from the
// lines, else layout when the layout text test passes and the layout reader takes something;
// otherwise none.
// Lines holding a NUL byte or text that is not UTF-8 make the whole file none: such a file is not
// text, whatever a line of it happens to look like.
TImportKind RecognizeImportText(const TStringList& lines);

// Whether text is well-formed UTF-8: no overlong forms, surrogates or values above U+10FFFF.
bool IsValidUtf8(std::string_view text);

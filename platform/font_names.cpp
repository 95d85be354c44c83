/*
 * Maps the font families the windows ask for onto installed ones, and sets one family on a whole
 * window tree.
 */
#include "font_names.h"

#include <QFont>
#include <QWidget>

namespace platform {

void InstallFontSubstitutions()
{
    QFont::insertSubstitution("Helvetica", "Liberation Sans");
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    QFont::insertSubstitution("Arial Narrow", "Liberation Sans Narrow");
    // DejaVu Sans carries the arrows the windows draw with this family.
    QFont::insertSubstitution("Cambria Math", "DejaVu Sans");
}

} // namespace platform

void SetFormFontName(QWidget& window, const QString& name)
{
    const auto apply = [&name](QWidget& widget) {
        QFont font = widget.font();
        font.setFamily(name);
        widget.setFont(font);
    };
    apply(window);
    // findChildren searches all levels, so nested widgets change too; each keeps its own size and
    // style.
    for (QWidget* child : window.findChildren<QWidget*>())
        apply(*child);
}

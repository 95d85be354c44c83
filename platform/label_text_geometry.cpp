#include "label_text_geometry.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <QTextLayout>

namespace platform {

QRectF LabelTextRangeRect(const QLabel& label, int start, int length)
{
    const QRect contents = label.contentsRect();
    const Qt::Alignment alignment = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    QTextLayout layout(label.text(), label.font());
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);

    // The same line placement as the label's own drawing of word-wrapped text.
    const qreal leading = QFontMetricsF(label.font()).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(contents.width());
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    qreal top = contents.top();
    if (alignment & Qt::AlignBottom)
        top += contents.height() - height;
    else if (!(alignment & Qt::AlignTop))
        top += (contents.height() - height) / 2;

    const QTextLine line = layout.lineForTextPosition(start);
    if (!line.isValid())
        return {};
    const int end = std::min(start + length, line.textStart() + line.textLength());
    const qreal left = line.cursorToX(start);
    const qreal right = line.cursorToX(end);
    return QRectF(contents.left() + left, top + line.y(), right - left, line.height());
}

} // namespace platform

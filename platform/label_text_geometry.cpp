/*
 * Keeps names and key combinations whole when text wraps, and finds where a label draws a range of
 * its text by laying the text out again the way the label does. LabelTextRangeRect passes
 * word-wrapped text through TextForWrapping, so its lines match the drawn ones.
 */
#include "label_text_geometry.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <QTextLayout>

namespace platform {

namespace {

constexpr char16_t NonBreakingHyphen = 0x2011;
constexpr char16_t NonBreakingSpace = 0x00A0;

} // namespace

QString TextForWrapping(const QString& text, const QFont& font)
{
    // Without the glyph the plain hyphen stays, so no missing character shows.
    const bool hasHyphen = QFontMetrics(font).inFontUcs4(NonBreakingHyphen);
    QString wrapped = text;
    // Runs from the second to the next-to-last character, since each test reads both neighbours;
    // each replacement keeps the length, so indices agree.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (hasHyphen && text[i] == '-' && text[i - 1].isLetter() && text[i + 1].isLetter())
            wrapped[i] = QChar(NonBreakingHyphen);
        if (text[i] == '+' && text[i - 1] == ' ' && text[i + 1] == ' ') {
            wrapped[i - 1] = QChar(NonBreakingSpace);
            wrapped[i + 1] = QChar(NonBreakingSpace);
        }
    }
    return wrapped;
}

QRectF LabelTextRangeRect(const QLabel& label, int start, int length)
{
    const QRect contents = label.contentsRect();
    const Qt::Alignment alignment = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    const QString text = label.wordWrap() ? TextForWrapping(label.text(), label.font()) : label.text();
    QTextLayout layout(text, label.font());
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);

    // The same line placement as the label's own drawing of word-wrapped text.
    const qreal leading = QFontMetricsF(label.font()).leading();
    qreal height = 0;
    layout.beginLayout();
    // Lines stack downwards, each after the font's leading; height ends as the block's full
    // height.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(contents.width());
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    qreal top = contents.top();
    // Bottom alignment puts the block's bottom on the contents' bottom; with neither top nor
    // bottom set, the block is centred.
    if (alignment & Qt::AlignBottom)
        top += contents.height() - height;
    else if (!(alignment & Qt::AlignTop))
        top += (contents.height() - height) / 2;

    const QTextLine line = layout.lineForTextPosition(start);
    if (!line.isValid())
        return {};
    // A range that wraps onto a later line is cut at the end of its first line.
    const int end = std::min(start + length, line.textStart() + line.textLength());
    const qreal left = line.cursorToX(start);
    const qreal right = line.cursorToX(end);
    return QRectF(contents.left() + left, top + line.y(), right - left, line.height());
}

} // namespace platform

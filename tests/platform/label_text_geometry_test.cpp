#include "label_text_geometry.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct LabelCase
{
    const char* Name;
    QString Text;
    QSize Size;
    Qt::Alignment Alignment;
    bool WordWrap;
    int Occurrence; // which blank run of the text
};

const QString Blank = QStringLiteral("      ");

// Counts the text pixels the label draws inside the columns from left to right (inclusive) of the
// given rows.
int InkedPixels(const QImage& image, int left, int right, int top, int bottom)
{
    int inked = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x)
            inked += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
    return inked;
}

// The rectangle of a blank run holds no text, and text stands right before and after it on the
// same line, as the label draws it.
TEST(LabelTextRangeRectTest, FindsTheBlankTheLabelLeavesInItsText)
{
    const LabelCase cases[] = {
        {"WrappedLeftAligned",
         "Before launching the application it is necessary to open the drive by using the onboard "
         "shortcut" +
             Blank + "+ F8. Then click the button below.",
         {520, 76},
         Qt::AlignLeft | Qt::AlignVCenter,
         true,
         0},
        {"OneLineCentredFirstBlank",
         "Save changes then Refresh (" + Blank + "+ Profile) or disconnect (" + Blank + "+ F8) to implement.",
         {900, 33},
         Qt::AlignCenter,
         false,
         0},
        {"OneLineCentredSecondBlank",
         "Save changes then Refresh (" + Blank + "+ Profile) or disconnect (" + Blank + "+ F8) to implement.",
         {900, 33},
         Qt::AlignCenter,
         false,
         1},
        {"TopAligned", "Press" + Blank + "now", {200, 60}, Qt::AlignLeft | Qt::AlignTop, true, 0},
    };
    for (const LabelCase& labelCase : cases) {
        SCOPED_TRACE(labelCase.Name);
        QLabel label(labelCase.Text);
        label.setTextFormat(Qt::PlainText);
        label.setAlignment(labelCase.Alignment);
        label.setWordWrap(labelCase.WordWrap);
        label.setStyleSheet("color: white; background: black");
        QFont font = label.font();
        font.setPixelSize(19);
        label.setFont(font);
        label.resize(labelCase.Size);
        int start = -1;
        for (int i = 0; i <= labelCase.Occurrence; ++i)
            start = static_cast<int>(labelCase.Text.indexOf(Blank, start + 1));

        const QRect blank =
            platform::LabelTextRangeRect(label, start, static_cast<int>(Blank.size())).toRect();
        const QImage image = label.grab().toImage();

        ASSERT_FALSE(blank.isEmpty());
        EXPECT_EQ(InkedPixels(image, blank.left() + 1, blank.right() - 1, blank.top(), blank.bottom()), 0);
        EXPECT_GT(InkedPixels(image, blank.left() - 12, blank.left() - 1, blank.top(), blank.bottom()), 0);
        EXPECT_GT(InkedPixels(image, blank.right() + 1, blank.right() + 12, blank.top(), blank.bottom()), 0);
    }
}

} // namespace

// Names and key combinations are laid out as words that a line cannot end in, and look exactly as
// they did; every other hyphen and space stays a place to break.
TEST(TextForWrappingTest, KeepsNamesAndKeyCombinationsWholeAndLooksTheSame)
{
    struct Case
    {
        QString Text;
        QString Wrapped;
    };
    const Case cases[] = {
        {"the v-Drive button", QString::fromUtf8("the v\u2011Drive button")},
        {"disconnect (Plixmode + F8).", QString::fromUtf8("disconnect (Plixmode\u00A0+\u00A0F8).")},
        {"shortcut      + F8.", QString::fromUtf8("shortcut     \u00A0+\u00A0F8.")},
        {"Delay (1-150ms) - or +5", "Delay (1-150ms) - or +5"},
        {"-x+ a-", "-x+ a-"},
    };
    for (const Case& c : cases) {
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(c.Text.toStdString() + (bold ? " bold" : ""));
            // The family the windows' Tahoma and Helvetica resolve to.
            QFont font("Liberation Sans");
            font.setPixelSize(19);
            font.setBold(bold);
            const QString wrapped = platform::TextForWrapping(c.Text, font);
            EXPECT_EQ(wrapped, c.Wrapped);

            const auto drawn = [&font](const QString& text) {
                QImage image(400, 30, QImage::Format_RGB32);
                image.fill(Qt::black);
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(Qt::white);
                painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
                return image;
            };
            EXPECT_TRUE(drawn(wrapped) == drawn(c.Text));
        }
    }
}

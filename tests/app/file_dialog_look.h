#pragma once

// The toolkit's file dialogs keep one look: the name field of a light dialog is light too.
#include <QFileDialog>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace filedialogs {

// The colour most pixels of rect show in image.
inline QRgb CommonColour(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb common = 0;
    int most = 0;
    for (auto [colour, count] : counts)
        if (count > most)
            std::tie(common, most) = std::pair(colour, count);
    return common;
}

// The device pixels of a band width wide along the inside of rect's edges that differ between two
// images.
inline int DifferencesInBand(const QImage& one, const QImage& other, const QRect& rect, int width)
{
    int differences = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const bool inBand = x < rect.left() + width || x > rect.right() - width ||
                                y < rect.top() + width || y > rect.bottom() - width;
            differences += inBand && one.pixel(x, y) != other.pixel(x, y);
        }
    return differences;
}

// The dialog's name field, as shown, is as light as the dialog's ground round it, and its frame is the
// one the toolkit's own style draws round it; the dialog is closed.
inline void ExpectNameFieldInTheDialogsLook(QWidget& modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    const auto closeDialog = qScopeGuard([dialog] { static_cast<QDialog*>(dialog)->reject(); });
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->isVisible(); }));
    const QImage shown = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    const QRect field(name->mapTo(dialog, QPoint(0, 0)) * ratio, name->size() * ratio);
    const int ground = qGray(CommonColour(shown, shown.rect()));
    const int inField = qGray(CommonColour(shown, field.adjusted(2, 2, -2, -2)));
    ASSERT_GT(ground, 0x80) << "the dialog is not light";
    EXPECT_GT(inField, 0x80) << "a dark name field in a light dialog: grey " << inField;

    // The same field drawn by the style the application's style stands on, which draws the rest of
    // the dialog: the band of its frame, two logical pixels wide, is the same.
    const auto* style = qobject_cast<const QProxyStyle*>(name->style());
    ASSERT_NE(style, nullptr);
    name->setStyle(style->baseStyle());
    const QImage toolkit = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    name->setStyle(nullptr);
    const int frameWidth = static_cast<int>(std::ceil(2 * ratio));
    EXPECT_EQ(DifferencesInBand(shown, toolkit, field, frameWidth), 0)
        << "device pixels of the name field's frame differ from the toolkit's frame";
}

} // namespace filedialogs

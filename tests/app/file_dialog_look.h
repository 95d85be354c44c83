#pragma once

// The toolkit's file dialogs keep one look: the name field of a light dialog is light too.
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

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

// The dialog's name field, as shown, is as light as the dialog's ground round it; the dialog is closed.
inline void ExpectNameFieldInTheDialogsLook(QWidget& modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->isVisible(); }));
    const QImage shown = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    const QRect field(name->mapTo(dialog, QPoint(0, 0)) * ratio, name->size() * ratio);
    const int ground = qGray(CommonColour(shown, shown.rect()));
    const int inField = qGray(CommonColour(shown, field.adjusted(2, 2, -2, -2)));
    static_cast<QDialog*>(dialog)->reject();
    ASSERT_GT(ground, 0x80) << "the dialog is not light";
    EXPECT_GT(inField, 0x80) << "a dark name field in a light dialog: grey " << inField;
}

} // namespace filedialogs

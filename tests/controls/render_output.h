#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

// Renders a control on a dark ground, as the windows show it, and keeps the picture under
// PLIXMODE_TEST_OUTPUT_DIR/controls for a person to look at.
inline QImage RenderControl(QWidget& control, const QString& fileName = QString())
{
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x26, 0x26, 0x26));
    control.render(&image, {}, {}, QWidget::DrawChildren);
    if (!fileName.isEmpty()) {
        const QString folder = QString(PLIXMODE_TEST_OUTPUT_DIR) + "/controls";
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(image.save(folder + "/" + fileName));
    }
    return image;
}

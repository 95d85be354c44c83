#pragma once

// What the lighting editor's zone buttons show, checked on the main window at the pixel density of
// the executable that runs it.
#include "HSSpeedButton.h"
#include "LabelBox.h"
#include "u_form_main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zones {

inline std::vector<int> Positions(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> positions;
    for (const auto& [first, last] : ranges)
        for (int i = first; i <= last; ++i)
            positions.push_back(i);
    return positions;
}

struct TZoneCase
{
    const char* Button;
    std::vector<int> Lit;
};

// Each zone button with the key positions of its zone.
inline std::vector<TZoneCase> ZoneCases()
{
    return {
        {"btnAllZone", Positions({{0, 94}})},
        {"btnNumberZone", Positions({{19, 31}})},
        {"btnWASDZone", {38, 54, 55, 56}},
        {"btnFunctionZone", Positions({{1, 13}})},
        {"btnGameZone", {0, 17, 18, 34, 35, 51, 52, 67, 68, 83, 84}},
        {"btnArrowZone", {81, 92, 93, 94}},
        {"btnLeftModule", Positions({{0, 7}, {17, 25}, {34, 41}, {51, 58}, {67, 74}, {83, 88}})},
        {"btnRightModule", Positions({{8, 16}, {26, 33}, {42, 50}, {59, 66}, {75, 82}, {89, 94}})},
    };
}

constexpr QSize kPicture(64, 22);
constexpr int kCaps = 95;
// Halfway between the dim caps and the lit ones.
constexpr int kLitGray = 0x90;

// Every zone button shows its whole picture, both modules of the keyboard in miniature, centred in
// the button; the caps lit in it are the keys of its zone. The miniature is the caps' own layout
// fitted into the picture with a pixel to spare on each side. The faces are kept in folder.
inline void ExpectZoneButtonsShowTheirZones(const TFormMain& form, const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<QRectF> caps;
    QRectF keyboard;
    for (int index = 0; index < kCaps; ++index) {
        const TLabelBox* cap = form.FindCapByIndex(index);
        ASSERT_NE(cap, nullptr) << index;
        caps.emplace_back(cap->mapTo(&form, QPoint(0, 0)), cap->size());
        keyboard = keyboard.united(caps.back());
    }
    const qreal scale =
        std::min((kPicture.width() - 2) / keyboard.width(), (kPicture.height() - 2) / keyboard.height());
    const QPointF inset((kPicture.width() - keyboard.width() * scale) / 2,
                        (kPicture.height() - keyboard.height() * scale) / 2);

    for (const TZoneCase& zone : ZoneCases()) {
        SCOPED_TRACE(zone.Button);
        auto* button = form.findChild<THSSpeedButton*>(zone.Button);
        ASSERT_NE(button, nullptr);
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        face.save(folder + "/" + zone.Button + ".png");
        const qreal ratio = face.devicePixelRatio();
        EXPECT_EQ(ratio, button->devicePixelRatioF());

        // Where anything but the panel behind shows.
        const QRgb behind = face.pixel(0, 0);
        int left = face.width();
        int right = -1;
        int top = face.height();
        int bottom = -1;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (face.pixel(x, y) != behind) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "the button shows nothing";
        EXPECT_GE((right - left + 1) / ratio, kPicture.width() - 4) << "the whole picture, both modules";
        EXPECT_LE(std::abs(left - (face.width() - 1 - right)), std::ceil(ratio)) << "centred across";
        EXPECT_LE(std::abs(top - (face.height() - 1 - bottom)), std::ceil(ratio)) << "centred down";

        // The picture's place in the button, and each cap's middle on it.
        const QPointF origin((button->width() - kPicture.width()) / 2,
                             (button->height() - kPicture.height()) / 2);
        std::vector<int> lit;
        for (int index = 0; index < kCaps; ++index) {
            const QPointF middle = origin + inset + (caps[index].center() - keyboard.topLeft()) * scale;
            const QRgb pixel =
                face.pixel(static_cast<int>(middle.x() * ratio), static_cast<int>(middle.y() * ratio));
            if (qGray(pixel) > kLitGray)
                lit.push_back(index);
        }
        EXPECT_EQ(lit, zone.Lit);
    }
}

} // namespace zones

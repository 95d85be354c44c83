#pragma once

#include <QPointF>

// The dial the knob turns on and its lamp ring lights: a 270-degree sweep clockwise from
// seven-thirty to four-thirty. Angles are in degrees, 0 at twelve o'clock, clockwise.
namespace dial {

constexpr double SweepDegrees = 270;
constexpr double StartDegrees = -135; // the minimum

// The angle at a share (0 to 1) of the sweep.
constexpr double AngleAt(double share)
{
    return StartDegrees + share * SweepDegrees;
}

// The point at a distance from the centre in the direction of the angle.
QPointF PointAt(QPointF centre, double degrees, double distance);

} // namespace dial

/*
 * Turns a dial angle into a point; y takes minus the cosine because screen y grows downward, so 0
 * degrees points up.
 */
#include "dial.h"

#include <cmath>
#include <numbers>

namespace dial {

QPointF PointAt(QPointF centre, double degrees, double distance)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(std::sin(radians), -std::cos(radians)) * distance;
}

} // namespace dial

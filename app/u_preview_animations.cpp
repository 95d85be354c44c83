#include "u_preview_animations.h"

#include "named_resources.h"
#include "u_const.h"

#include <QtGlobal>

#include <array>

namespace {

// The registered names without their speed, in registration order.
constexpr std::array<const char*, 5> PreviewStems = {"WaveDown-Spd", "WaveLeft-Spd", "WaveRight-Spd",
                                                     "WaveUp-Spd", "Spectrum-spd"};
constexpr int SpeedCount = 9;

// The directions 0 (down), 1 (left), 2 (up) and 3 (right) in the names the editor builds.
constexpr std::array<const char*, 4> WaveDirections = {"DOWN-", "LEFT-", "UP-", "RIGHT-"};

} // namespace

// Outside every namespace, as the resource's initialiser is declared at file scope.
static void InitPreviewResources()
{
    // The previews are compiled into an object file of their own, which this reference links in.
    Q_INIT_RESOURCE(preview_animations);
}

void RegisterPreviewAnimations()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InitPreviewResources();
    platform::TResourceList& resources = platform::ApplicationResources();
    for (const char* stem : PreviewStems) {
        for (int speed = 1; speed <= SpeedCount; ++speed) {
            const std::string name = stem + std::to_string(speed);
            resources.Add(name, "GIF", QString::fromStdString(":/previews/" + name + ".gif"));
        }
    }
}

std::string PreviewName(int ledMode, int speed, int direction)
{
    if (ledMode == lmSpectrum)
        return "SPECTRUM-SPD" + std::to_string(speed);
    if (ledMode != lmWave)
        return {};
    const std::string way = direction >= 0 && direction < static_cast<int>(WaveDirections.size())
                                ? WaveDirections[static_cast<size_t>(direction)]
                                : "";
    return "WAVE" + way + "SPD" + std::to_string(speed);
}

#pragma once

#include <string>

// The animated previews of the Spectrum and Wave lighting effects, one per direction and speed.

// Adds the 45 previews to the application's named resources, in their fixed order and under their
// fixed names, with the type "GIF". Only the names are recorded; a picture is read when a player
// loads it. A second call adds nothing.
void RegisterPreviewAnimations();

// The name the lighting editor asks for: "SPECTRUM-SPD" + speed, or "WAVE" + "DOWN-", "LEFT-",
// "UP-" or "RIGHT-" (directions 0 to 3; nothing for another) + "SPD" + speed; empty for any other
// effect.
std::string PreviewName(int ledMode, int speed, int direction);

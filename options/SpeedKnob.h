#pragma once

#include <optional>
#include <string>

// The speed knob of the settings window. Its left edge moves along a track in
// steps of 240 twips, from 0 (speed 0, "Slower") to 3840 (speed 80,
// "Faster"); each step stands for 5 twips of scroll per tick.
namespace speedknob {

inline constexpr float kStep = 240;
inline constexpr float kTrackEnd = 3840;
inline constexpr float kSpeedPerStep = 5;

// The knob's left edge for a stored speed: speed / 5 * 240, held to the track.
float leftForSpeed(double speed);

// The position one step slower or faster. A knob between two steps (a stored
// speed off the grid) moves to the neighbouring step; nullopt at the end of
// the track, where the button does nothing.
std::optional<float> slower(float left);
std::optional<float> faster(float left);

// The speed that a knob position stands for, as the text to store: left / 240
// * 5 in single precision, shortest form ("0", "5", ... "80").
std::string speedText(float left);

}  // namespace speedknob

#include "options/SpeedKnob.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace speedknob {
namespace {

constexpr float kLastStep = kTrackEnd / kStep;  // 16
// A position this close to a step counts as on it, so that rounding noise in
// a stored speed does not make a press look like it did nothing.
constexpr float kOnStep = 1e-3f;

float atStep(float step) {
    return std::clamp(step, 0.0f, kLastStep) * kStep;
}

}  // namespace

float leftForSpeed(double speed) {
    const auto left = static_cast<float>(speed / kSpeedPerStep * kStep);
    return std::clamp(left, 0.0f, kTrackEnd);
}

std::optional<float> slower(float left) {
    const float step = left / kStep;
    const float nearest = std::round(step);
    const bool onStep = std::abs(step - nearest) < kOnStep;
    if (left <= 0 || (onStep && nearest <= 0))
        return std::nullopt;
    return atStep(onStep ? nearest - 1 : std::floor(step));
}

std::optional<float> faster(float left) {
    const float step = left / kStep;
    const float nearest = std::round(step);
    const bool onStep = std::abs(step - nearest) < kOnStep;
    if (left >= kTrackEnd || (onStep && nearest >= kLastStep))
        return std::nullopt;
    return atStep(onStep ? nearest + 1 : std::ceil(step));
}

std::string speedText(float left) {
    const float speed = left / kStep * kSpeedPerStep;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, speed);
    return std::string(buffer, result.ptr);
}

}  // namespace speedknob

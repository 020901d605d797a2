#pragma once

#include <span>

// One tick of the scroll. Each label moves left by the speed; a label whose
// right end has reached the strip's left edge goes to the end of the chain,
// 360 twips behind its predecessor in the ring (label 0 behind the last one).
// Labels are handled in index order, so a label re-placed behind a label that
// has already moved in this tick ends up exactly 360 twips behind it.
namespace scrolltick {

inline constexpr float kGap = 360;

// Single precision, as positions are stored; the move itself is computed in
// double precision.
struct LabelExtent {
    float left;
    float width;
};

// Where a label's left edge lands after one move.
inline float movedLeft(float left, double speed) {
    return static_cast<float>(double(left) - speed);
}

// Whether a label at `left` has completely left the strip at its left edge.
inline bool hasLeftStrip(float left, float width) {
    const float rightEnd = left + width;
    return rightEnd <= 0.0f;
}

// Lays the labels out as a chain from `firstLeft` on: each label starts
// kGap twips after its predecessor's right end.
inline void placeChain(std::span<LabelExtent> labels, float firstLeft) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i].left =
            i == 0 ? firstLeft : float(double(labels[i - 1].left) + labels[i - 1].width + kGap);
}

// `readSpeed` is asked once for every label: the speed in twips per tick.
template <typename ReadSpeed>
void tick(std::span<LabelExtent> labels, ReadSpeed&& readSpeed) {
    const std::size_t count = labels.size();
    for (std::size_t i = 0; i < count; ++i) {
        const double speed = readSpeed();
        LabelExtent& label = labels[i];
        label.left = movedLeft(label.left, speed);
        if (hasLeftStrip(label.left, label.width)) {
            const LabelExtent& previous = labels[i == 0 ? count - 1 : i - 1];
            label.left = static_cast<float>(double(previous.width) + double(previous.left) + kGap);
        }
    }
}

// `count` ticks one after the other, exactly as `count` single ticks.
template <typename ReadSpeed>
void ticks(std::span<LabelExtent> labels, int count, ReadSpeed&& readSpeed) {
    for (int n = 0; n < count; ++n)
        tick(labels, readSpeed);
}

}  // namespace scrolltick

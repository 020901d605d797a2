#pragma once

#include <QString>
#include <span>
#include <vector>

#include "app/HeadlineStrip.h"

// A refreshed feed takes over the running chain without a jump: its chain
// starts where label 0 comes into the strip from the right, and the headlines
// still in view ahead of it run on until they leave at the left edge. Those
// "departing" labels sit at the end of the label array, the one nearest the
// left edge last, so that dropping them only ever shortens the array.
namespace chaintakeover {

// True when label 0 has just come into a strip `stripWidth` twips wide from
// its right edge: it stood at or beyond that edge before the tick, or it went
// round to the end of the chain in that tick, and it is inside now.
bool labelZeroEntered(float leftBefore, float leftAfter, float stripWidth);

struct Departing {
    HeadlineStrip::Label label;
    float left;
    QString link;
};

// The labels other than label 0 that are in view, nearest the left edge last.
std::vector<Departing> inView(const HeadlineStrip& strip, const std::vector<QString>& links);

// Called on a freshly built chain (label 0 at the strip's right edge): moves
// it so that label 0 stands at `labelZeroLeft`, and appends the departing labels.
void continueFrom(HeadlineStrip& strip, std::vector<QString>& links, float labelZeroLeft,
                  const std::vector<Departing>& departing);

// After a scroll tick: whether the departing label nearest the left edge went
// round (its left grew). `leftsBefore` holds the departing labels' lefts
// before the tick, in array order.
bool departed(const HeadlineStrip& strip, std::span<const float> leftsBefore);

// After a scroll tick: drops the departing labels that went round (their left
// grew) and gives how many are left. `leftsBefore` holds their lefts before
// the tick, in array order.
int dropDeparted(HeadlineStrip& strip, std::vector<QString>& links,
                 std::span<const float> leftsBefore);

}  // namespace chaintakeover

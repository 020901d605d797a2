/*
 * Turns the list's width into twips, shares it out there and rounds the results back to pixels.
 */
#include "options/SourceColumns.h"

#include <algorithm>

#include "platform/Twips.h"

namespace sourcecolumns {

Widths forListWidth(int listWidthPixels) {
    const float listTwips = twips::fromPixels(listWidthPixels);
    // A list narrower than 500 twips gets name and address columns of width zero, not negative
    // ones.
    const float nameTwips = std::max((listTwips - 500) / 3, 0.0f);
    const int name = twips::toPixelsRounded(nameTwips);
    return {twips::toPixelsRounded(200), name, 2 * name};
}

}  // namespace sourcecolumns

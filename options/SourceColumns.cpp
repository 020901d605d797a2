#include "options/SourceColumns.h"

#include <algorithm>

#include "platform/DesignPlace.h"

namespace sourcecolumns {

Widths forListWidth(int listWidthPixels) {
    const float listTwips = float(listWidthPixels * designplace::kTwipsPerPixel);
    const float nameTwips = std::max((listTwips - 500) / 3, 0.0f);
    const int name = designplace::toPixels(nameTwips);
    return {designplace::toPixels(200), name, 2 * name};
}

}  // namespace sourcecolumns

#include "platform/ReducedMotion.h"

// A system whose wish is not read yet: the chain scrolls unless settings.dat
// says otherwise.
namespace reducedmotion {

bool askDesktop() {
    return false;
}

}  // namespace reducedmotion

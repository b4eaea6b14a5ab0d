/*
 * Blocks its caller, running frames back to back until one returns false.
 */
#include "platform/core/FrameLoop.h"

namespace sl {

void runFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

}  // namespace sl

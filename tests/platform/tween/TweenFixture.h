#pragma once
// An engine at 60 fixed frames per second with the tween service and one node to animate.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"

namespace sl {

class TweenFixture : public testing::Test {
  protected:
    Engine engine{Clock::fixedStep(1.0 / 60)};
    TweenManager& tweens = engine.service<TweenManager>();
    Node& node = engine.scenes().activeScene().createNode("box");

    // Runs frames until the condition holds; returns the frame it first held in (0: never).
    template <class F>
    int frameWhen(F&& condition, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            engine.runFrame();
            if (condition()) return static_cast<int>(engine.clock().frameCount());
        }
        return 0;
    }
};

}  // namespace sl

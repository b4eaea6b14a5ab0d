/*
 * Flies a batch of icons from a popup to a target and then runs a continuation. The curve is
 * sampled once and shared, while each icon gets its own node and tweens and destroys itself on
 * arrival. The continuation runs on a separate timer and does not wait for the icons.
 */
#include "screens/economy/IconFlight.h"

#include <random>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/tween/TweenManager.h"

namespace sl {
namespace {

constexpr double punchSeconds = 0.6;
constexpr float punch = 1.2f;

void launch(Node& popup, const std::vector<Vec2>& path, const IconFlight& flight, float seconds) {
    TweenManager& tweens = Engine::current().service<TweenManager>();
    Node& icon = popup.createChild("RewardIcon");
    icon.setSize(flight.iconSize);
    icon.addComponent<Image>(flight.icon).setRaycastTarget(false);
    icon.setPosition(path.front());
    icon.setLocalScale({1, 1});
    tweens.punchScale(icon, {punch, punch}, punchSeconds, 1, 1);
    // The icon already stands on the first point, so only the remaining four are travelled.
    std::vector<Vec2> rest(path.begin() + 1, path.end());
    tweens.path(icon, std::move(rest), seconds).setEase(Ease::outQuad).onComplete([&icon] { icon.destroy(); });
}

}  // namespace

std::array<Vec2, 5> bezierPath(Vec2 from, Vec2 control, Vec2 to) {
    std::array<Vec2, 5> points;
    for (int i = 0; i < 5; ++i) {
        // For i = 2, t is 0.5 and the weights are 0.25, 0.5 and 0.25: from (0, 0) over (1, 2) to
        // (4, 0) the middle point is (1.5, 1).
        const float t = static_cast<float>(i) / 4.f;
        const float u = 1 - t;
        points[i] = from * (u * u) + control * (2 * t * u) + to * (t * t);
    }
    return points;
}

Routine flyRewardIcons(Node& popup, Node* target, IconFlight flight, std::function<void()> then) {
    if (flight.buildPathOneFrameEarly) co_await NextFrame{};
    const auto curve = bezierPath(popup.position(), flight.controlPoint, (target ? *target : popup).position());
    const std::vector<Vec2> path(curve.begin(), curve.end());
    if (flight.buildPathOneFrameEarly) co_await NextFrame{};
    static std::mt19937 random{std::random_device{}()};
    // Flights last 0.8 to 1.2 seconds, so icons launched together drift apart; the default wait of
    // 1.5 seconds outlasts the slowest.
    std::uniform_real_distribution<float> spread(-0.2f, 0.2f);
    for (int i = 0; i < flight.icons; ++i) {
        if (flight.sound) flight.sound->play();
        launch(popup, path, flight, 1.f + spread(random));
    }
    co_await Seconds{flight.waitSeconds};
    if (then) then();
}

}  // namespace sl

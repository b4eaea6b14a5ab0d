/*
 * Counts presses of the back button and starts a scripted monologue when the count reaches one of
 * the limits. The component listens to the event center only while enabled. Each monologue is a
 * constant table of steps, which one routine plays through in order, driving bubble, figure and
 * expression. Disabling stops the routine and puts the mascot out of sight, but the count goes on
 * from where it was.
 */
#include "characters/BackPressMascot.h"

#include <algorithm>
#include <span>

#include "characters/CharacterHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "text/boxes/GenericMessageBox.h"

namespace sl {
namespace {

constexpr double bubbleFade = 0.1;
// Shown again after a disable; the first three monologues end on it too.
constexpr int restingExpression = 7;

// One step of a monologue: fade the bubble (in, out or neither), switch the expression
// (-1: keep it), say a line ("" : none), then wait.
struct Step {
    enum class Bubble { keep, fadeIn, fadeOut, fadeOutAndHide } bubble;
    int expression;
    const char* line;
    double wait;
};

using B = Step::Bubble;
// Four lines of 3 seconds each, so the bubble starts to fade about 12 seconds after the press.
constexpr Step first[] = {{B::fadeIn, 2, "If you are curious,", 3},
                          {B::keep, -1, "Let me tell you this:", 3},
                          {B::keep, 1, "That button on the upper left have no function at all.", 3},
                          {B::keep, 7, "So stop clicking it.", 3},
                          {B::fadeOutAndHide, -1, "", 0}};
constexpr Step second[] = {{B::fadeIn, 2, "You need to stop clicking!", 3},
                           {B::keep, -1, "Don't you have anything better to do?", 3},
                           {B::keep, 1, "Maybe you can read another chapter?", 3},
                           {B::fadeOutAndHide, 7, "", 0}};
constexpr Step third[] = {{B::fadeIn, 4, "Seriously.", 3},
                          {B::keep, -1, "STOP IT.<delay/>\nGET SOME HELP.", 4},
                          {B::keep, -1, "You are just wasting your phone's battery.", 3},
                          {B::fadeOutAndHide, 7, "", 0}};
// No closing step here: figure and bubble stay up until onDisable sets their alpha to 0.
constexpr Step fourth[] = {
    {B::fadeIn, 2, "Well.", 3},
    {B::keep, -1, "If you are really bored,", 3},
    {B::keep, 1, "Maybe you can support our game developers by watching this ads!", 3},
    {B::keep, -1, "There you go!", 2}};  // the bubble stays

// The tables have static storage, so the span stays valid while the routine waits between steps.
std::span<const Step> stepsOf(int number) {
    switch (number) {
        case 1: return first;
        case 2: return second;
        case 3: return third;
        default: return fourth;
    }
}

}  // namespace

void BackPressMascot::onEnable() {
    EventCenter::instance().AddObserver(
        EventNames::BackButtonPressed,
        EventHandler::method(this, &BackPressMascot::onBackButtonPressed));
}

void BackPressMascot::onDisable() {
    if (running_.valid()) stopRoutine(running_);
    running_ = {};
    EventCenter::instance().RemoveObserver(
        EventNames::BackButtonPressed,
        EventHandler::method(this, &BackPressMascot::onBackButtonPressed));
    // Alpha is set directly, without a tween, as the routine that would have faded them out may
    // have been stopped halfway.
    if (message)
        if (auto* group = message->node().getComponent<AlphaGroup>()) group->setAlpha(0);
    if (figure) figure->setAlpha(0);
    if (mascotCharacter) mascotCharacter->ChangeEmotion(restingExpression);
}

void BackPressMascot::onBackButtonPressed() {
    // Ignored presses leave the count alone, and once the last limit is reached it stays at 150.
    if (triggered_ || (pressesIgnored && pressesIgnored())) return;
    ++count_;
    auto at = std::find(countLimit.begin(), countLimit.end(), count_);
    if (at == countLimit.end()) return;
    // The position in countLimit gives the monologue: the 50th press finds index 1, hence number
    // 2. Presses between the limits have already returned above.
    int number = static_cast<int>(at - countLimit.begin()) + 1;
    if (number == static_cast<int>(countLimit.size())) triggered_ = true;
    // A new monologue does not stop one still running.
    running_ = startRoutine(monologue(number));
}

Routine BackPressMascot::monologue(int number) {
    for (const Step& step : stepsOf(number)) {
        // Each step looks up the alpha group anew. Bubble, figure and character may all be unset,
        // and the waits still run.
        AlphaGroup* group = message ? message->node().getComponent<AlphaGroup>() : nullptr;
        auto& tweens = engine().service<TweenManager>();
        if (group && step.bubble == B::fadeIn) {
            message->node().setActive(true);
            fade(tweens, *group, 1, bubbleFade);
        } else if (group && step.bubble != B::keep) {
            fade(tweens, *group, 0, bubbleFade);
        }
        if (figure && step.bubble == B::fadeIn) fade(tweens, *figure, 1, bubbleFade);
        // The figure leaves only with fadeOutAndHide; a plain fadeOut would take the bubble alone.
        if (figure && step.bubble == B::fadeOutAndHide) fade(tweens, *figure, 0, bubbleFade);
        if (mascotCharacter && step.expression >= 0)
            mascotCharacter->ChangeEmotion(step.expression);
        if (message && *step.line) message->Show(step.line, speakerName);
        if (step.bubble == B::fadeOutAndHide && message) {
            // Waits as long as the fade lasts, so that Hide does not cut it short.
            co_await Seconds{bubbleFade};
            message->Hide();
        }
        if (step.wait > 0) co_await Seconds{step.wait};
    }
}

}  // namespace sl

/*
 * Runs one segment of story text on a label as a coroutine: shown at once, typed out, waited on,
 * or typed and erased. Tag arguments pass through the textarg functions, which turn hand-written
 * text into bounded numbers. Typing appends the whole segment and then raises the label's
 * visible-character limit frame by frame, so those routines save the limit at the start and put it
 * back at the end.
 */
#include "text/markup/TextProcessors.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/portable/FromChars.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {

namespace textarg {

// Writes out only on success. The fixed format takes no exponent, so "1e3" stops at the e and is
// refused for its leftover characters, while " +2.5 " gives 2.5; the plus is removed by hand
// because from_chars does not accept one.
bool parseNumber(std::string_view text, float& out) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    float v = 0;
    auto [ptr, ec] =
        portable::fromChars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

float speed(std::string_view arg, float fallback) {
    if (!(fallback > 0) || !std::isfinite(fallback)) fallback = 40;  // a broken setting
    float v = 0;
    // Bad input takes the fallback, but a good number out of range is clamped: "-3" gives the
    // fallback, "0.5" gives 1 and "20000" gives 10000.
    if (arg.empty() || !parseNumber(arg, v) || !(v > 0)) v = fallback;
    return std::clamp(v, minSpeed, maxSpeed);
}

float seconds(std::string_view arg, float fallback) {
    if (!(fallback >= 0) || !std::isfinite(fallback)) fallback = 1;
    float v = 0;
    if (arg.empty() || !parseNumber(arg, v) || v < 0) v = fallback;
    return std::min(v, maxSeconds);
}

}  // namespace textarg

namespace {

double frameTime() {
    return Engine::current().clock().deltaTime();
}

// Moves the visible limit from `showing` up to `total`, one step a frame.
Routine typeOut(RichTextLabel& label, double& showing, double total, double speed) {
    // At speed 40 and 60 frames a second, showing grows by 0.667 a frame, so from 0 the first
    // character appears on the third pass. The caller sees the final value of showing, which may
    // lie past total.
    while (showing < total) {
        label.setMaxVisibleCharacters(static_cast<int>(showing));
        showing = std::max(showing + frameTime() * speed, 0.0);
        co_await NextFrame{};
    }
}

}  // namespace

Routine DummyProcessor::doProcessText(RichTextLabel& textLabel, std::string content,
                                      std::string) const {
    textLabel.appendText(content);
    co_await NextFrame{};
}

Routine RolloutCharacterProcessor::doProcessText(RichTextLabel& textLabel, std::string content,
                                                 std::string arg) const {
    double speed = textarg::speed(arg, defaultSpeed);
    textLabel.forceMeshUpdate();
    int originalLimit = textLabel.maxVisibleCharacters();
    double showing = textLabel.characterCount();
    // Lowered before the append so that the new characters start hidden. With 5 characters present
    // and 10 added, the limit climbs from 5 towards 15 in a quarter of a second at speed 40.
    textLabel.setMaxVisibleCharacters(static_cast<int>(showing));
    textLabel.appendText(content);
    textLabel.forceMeshUpdate();
    double total = textLabel.characterCount();
    co_await typeOut(textLabel, showing, total, speed);
    textLabel.setMaxVisibleCharacters(originalLimit);
}

Routine DelayProcessor::doProcessText(RichTextLabel&, std::string, std::string arg) const {
    co_await Seconds{textarg::seconds(arg, defaultTime)};
}

Routine DeletedTextProcessor::doProcessText(RichTextLabel& textLabel, std::string content,
                                            std::string arg) const {
    double show = textarg::speed({}, defaultShowSheed);
    double erase = textarg::speed({}, defaultDeleteSpeed);
    // Each half falls back on its own: "30,60" sets both speeds, "30,x" gives 30 and the default
    // erase speed, and "30" without a comma is ignored.
    if (auto comma = arg.find(','); comma != std::string::npos) {
        std::string_view rest = std::string_view(arg).substr(comma + 1);
        show = textarg::speed(std::string_view(arg).substr(0, comma), defaultShowSheed);
        erase = textarg::speed(rest.substr(0, rest.find(',')),
                               defaultDeleteSpeed);  // more pieces are ignored
    }

    textLabel.forceMeshUpdate();
    std::string originalText = textLabel.text();
    int originalLimit = textLabel.maxVisibleCharacters();
    double originalCount = textLabel.characterCount();
    double showing = originalCount;
    textLabel.setMaxVisibleCharacters(static_cast<int>(originalCount));
    textLabel.appendText(content);
    textLabel.forceMeshUpdate();
    double total = textLabel.characterCount();
    co_await typeOut(textLabel, showing, total, show);
    while (showing > originalCount) {
        textLabel.setMaxVisibleCharacters(static_cast<int>(showing));
        showing = std::max(showing - frameTime() * erase, originalCount);
        co_await NextFrame{};
    }
    // The erased characters are still in the label, merely hidden, so the saved text must return
    // before the limit is lifted again.
    textLabel.setText(originalText);
    textLabel.setMaxVisibleCharacters(originalLimit);
}

}  // namespace sl

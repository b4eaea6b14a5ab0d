#pragma once
// The built-in bubble templates, drawn with the art of assets/UI/: the speech bubble (a
// nine-sliced body with its tail at the bottom left, mirrored for right-side speakers, and a
// tinted name plate), the phone-chat bubble, and the narration box. Each is built switched
// off under `parent`, so a pool (or the caller) switches it on when it is wanted.
#include "platform/core/Math.h"

namespace sl {

class GenericMessageBox;
class IMMessageBox;
class Node;

struct BubbleLook {
    float width = 860;
    float fontSize = 40;
    // The most room the text may take before it is set smaller (0: no limit): a speech
    // bubble grows down from the middle of the screen and must stop above its lower edge.
    float maxTextHeight = 400;
    Color textColor{0.23f, 0.17f, 0.28f, 1};
    Color plateColor{0.85f, 0.34f, 0.50f, 1};
};

GenericMessageBox& buildSpeechBubble(Node& parent, const BubbleLook& look = {});
IMMessageBox& buildChatBubble(Node& parent, const BubbleLook& look = {.width = 700,
                                                                      .fontSize = 36,
                                                                      .maxTextHeight = 170});
GenericMessageBox& buildNarrationBox(Node& parent, float width = 960);

// The colours of the name plates of left and right speakers.
inline constexpr Color leftPlateColor{0.85f, 0.34f, 0.50f, 1};
inline constexpr Color rightPlateColor{0.31f, 0.50f, 0.85f, 1};

}  // namespace sl

#pragma once
// How system dialogs and popups come and go: they grow from nothing and shrink away, and stay
// active while hidden (scale 0, alpha 0) so that they always hear their open request.
#include <functional>

namespace sl {

class AlphaGroup;
class Node;

// The node's alpha group, added when it has none.
AlphaGroup& alphaGroupOf(Node& node);

// Hidden at once: scale 0, alpha 0, letting taps through.
void hideAtOnce(Node& node);
// Scale 0 → 1 over `seconds` with alpha 1; taps reach it once it has grown.
void scaleIn(Node& node, double seconds, std::function<void()> done = {});
// Scale → 0 over `seconds`, taps refused at once; alpha 0 at the end.
void scaleOut(Node& node, double seconds, std::function<void()> done = {});

}  // namespace sl

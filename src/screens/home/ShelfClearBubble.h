#pragma once
// Keeps a speech bubble drawn over the home screen off the shelf's titles (category and book
// names): while the bubble shows, it stands at the lowest height from its own place upwards
// where it covers none, looked at again each frame since the shelf scrolls under it. Where
// no height is clear it stays at its own place.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace sl {

class AlphaGroup;
class Node;

class ShelfClearBubble : public Component {
  public:
    Node* bubble = nullptr;       // moved up from where it was placed
    AlphaGroup* shown = nullptr;  // the bubble's own: placed only while it shows
    Node* shelf = nullptr;        // whose titles stay readable
    float step = 30;              // canvas units between the heights tried
    float highest = 800;          // the bubble's top goes no higher (canvas units)

  protected:
    void start() override;
    void update() override;

  private:
    float homeY_ = 0;
};

// Where the shelf's titles are drawn: the box of each shown text, in canvas units.
std::vector<RectF> shelfTitleBoxes(const Node& shelf);
// Where everything the bubble draws is, in canvas units.
RectF bubbleBox(const Node& bubble);

}  // namespace sl

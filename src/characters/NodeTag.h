#pragma once
// A tag on a node, as templates carry it ({"type": "NodeTag", "settings": {"tag": "..."}}).
// The player's own character is the tree whose root is tagged MYCHARACTER_TAG.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class Node;

inline constexpr std::string_view MYCHARACTER_TAG = "myCharacter";

class NodeTag : public Component {
  public:
    explicit NodeTag(std::string tag = {}) : tag_(std::move(tag)) {}

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // Whether any NodeTag on the node carries the tag.
    static bool hasTag(const Node& node, std::string_view tag);

  private:
    std::string tag_;
};

}  // namespace sl

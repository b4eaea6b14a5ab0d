#pragma once
// The on-screen keyboard of name entry: rows of letter keys (with the accented letters the
// names allow) and an erase key, built as children of its node; each key types into a field.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

class NameField;
class Node;

struct NameKeyboardLook {
    Vec2 keySize{88, 96};
    float gap = 8;
    float fontSize = 40;
    std::vector<std::string> rows{"qwertyuiop", "asdfghjkl", "zxcvbnm", "áéíóúãõçêë"};
};

// Builds the keys under `parent`, typing into `field` (which lives in the same box).
void buildNameKeyboard(Node& parent, NameField& field, const NameKeyboardLook& look = {});

}  // namespace sl

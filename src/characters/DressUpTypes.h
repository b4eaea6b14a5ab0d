#pragma once
// What dress-up puts on the player's character: a picture slot (or a stored choice) and a
// replaceable part.
#include <string_view>

namespace sl {

// 0 to 5 address the picture slots Body, Outfit, Hair, HairBack, HeadDress and Necklace in
// that order; 6 and 7 address no slot and serve only to read a stored choice.
enum class DressUpPartType : int {
    Body = 0,
    SelectedOutfit = 1,
    Hair = 2,
    HairBack = 3,
    HeadDress = 4,
    Necklace = 5,
    NormalOutfit = 6,
    EventOverrideOutfit = 7,
};

// The member's name is also the name of the part it replaces.
enum class CustomCharacterPartType : int {
    emotion = 0,
};

constexpr std::string_view customCharacterPartName(CustomCharacterPartType part) {
    switch (part) {
        case CustomCharacterPartType::emotion:
            return "emotion";
    }
    return "";
}

}  // namespace sl

#pragma once
// The pictures of picture choices (image choice and CG rows): a copy of the template
// "image_choice_" + choice_obj_id, or, for a choice about the player's own character, a copy
// of "myChar_" + choice_obj_id dressed in the player's current look with the candidate face,
// hair or outfit put on.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/template/ComponentRegistry.h"
#include "story/interpreter/ChapterResource.h"
#include "story/script/ScriptRecords.h"

namespace sl {

class ImageChoiceButton;
class Node;
struct TemplateDocument;

struct PictureChoiceMaker {
    static constexpr std::string_view prefabPrefix_PlayerCharacter = "myChar_";
    static constexpr std::string_view choicePrefabPrefix = "image_choice_";

    // Character art is laid out in world units: a preview of the player's character stands
    // at this scale on a tap area of `characterFrame` units.
    float characterScale = 55;
    Vec2 characterFrame{380, 560};
    // The price shown on a paid picture not bought yet (a node with a "price" label), at the
    // picture's lower edge, so the cost is seen before the picture is selected.
    std::shared_ptr<const TemplateDocument> priceTag;
    TemplateContext priceTagContext;

    // The picture under `parent`, active, with its ImageChoiceButton; null (logged once with
    // `who`) when the chapter's resources lack it.
    ImageChoiceButton* make(Node& parent, const DialogActionType& line, const ImageChoice& choice,
                            std::string_view who) const;

    // Puts the price tag on a filled picture that costs diamonds the account has not paid.
    void addPriceTag(ImageChoiceButton& picture) const;

    // The templates, characters and candidate parts the rows' choices need, the player's
    // current look when any choice dresses the player, and the rows' backgrounds.
    static std::vector<ChapterResource> requiredResources(const std::vector<ActionList>& rows);

    static bool isPlayerChoice(const DialogActionType& line, const ImageChoice& choice) {
        return line.is_my_char && choice.is_player;
    }

  private:
    ImageChoiceButton* templatePicture(Node& parent, const ImageChoice& choice) const;
    ImageChoiceButton* playerPicture(Node& parent, const ImageChoice& choice) const;
};

}  // namespace sl

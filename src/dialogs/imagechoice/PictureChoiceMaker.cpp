/*
 * Builds the pictures for choice rows and lists the resources they will need. make picks one of
 * two ways: a copied template that gets the button parts it lacks, or a copied player character
 * set in a tap frame and dressed for the candidate. requiredResources walks the rows with the same
 * isPlayerChoice test and the same name patterns, so the two sides have to change together. Copies
 * come from the running DialogController, and without one no picture is made.
 */
#include "dialogs/imagechoice/PictureChoiceMaker.h"

#include <fmt/format.h>

#include "characters/CharacterDressUp.h"
#include "characters/CharacterHandler.h"
#include "dialogs/CharacterStage.h"
#include "dialogs/RowResources.h"
#include "dialogs/imagechoice/ImageChoiceButton.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/template/Instantiate.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"
#include "story/interpreter/IChapterResources.h"

namespace sl {
namespace {

using K = PlayerDataKeys;

// Null when there is no controller or it has no resources; both picture builders pass that on as a
// missing picture.
std::unique_ptr<Node> copyOf(ChapterResourceType type, std::string name) {
    DialogController* controller = DialogController::instanceOrNull();
    IChapterResources* resources = controller ? controller->chapterResources() : nullptr;
    return resources ? resources->CopyResource(type, name) : nullptr;
}

// Both are 0 when no controller is running.
void bookAndChapter(int& book, int& chapter) {
    DialogController* controller = DialogController::instanceOrNull();
    book = controller ? controller->BookID() : 0;
    chapter = controller ? controller->ChapterID() : 0;
}

// The player's current look, then the candidate the choice is about.
void dressCandidate(Node& character, const ImageChoice& choice) {
    auto* dressUp = character.getComponent<CharacterDressUp>();
    if (!dressUp) return;
    int book = 0, chapter = 0;
    bookAndChapter(book, chapter);
    // The current look goes on first, because the candidate has to replace the matching part of
    // it; the other way round the candidate could be covered again.
    CharacterStage::dressForBook(character, book, chapter);
    const std::string& key = choice.choice_dependent_key;
    const std::string& value = choice.choice_dependent_value;
    if (key == K::CHOOSE_CHAR_FACE_KEY) {
        dressUp->LoadCharacterPart(CustomCharacterPartType::emotion, value);
    } else if (key == K::CHOOSE_CHAR_HAIR_KEY) {
        dressUp->LoadDress(DressUpPartType::Hair, value);
        // Hair comes in two pieces named from one value: "h1" loads "h1" as Hair and "h1_back" as
        // HairBack.
        dressUp->LoadDress(DressUpPartType::HairBack, value + "_back");
    } else if (key == K::CHOOSE_CHAR_OUTFIT_KEY || key == K::CHOOSE_CHAR_EVENT_OUTFIT_KEY) {
        dressUp->LoadDress(DressUpPartType::SelectedOutfit, value);
    } else if (key == K::CHOOSE_CHAR_NECKLACE_KEY) {
        dressUp->LoadDress(DressUpPartType::Necklace, value);
    } else if (key == K::CHOOSE_CHAR_HEADDRESS_KEY) {
        dressUp->LoadDress(DressUpPartType::HeadDress, value);
    }
}

// The candidate part of a player choice, as the resources name it.
void addCandidate(std::vector<ChapterResource>& needed, const ImageChoice& choice) {
    // Must follow the same keys as dressCandidate: a key handled there but not here would put on a
    // part that was never asked for. A key that matches none adds nothing.
    const std::string& key = choice.choice_dependent_key;
    const std::string& value = choice.choice_dependent_value;
    if (key == K::CHOOSE_CHAR_FACE_KEY) {
        addResourceOnce(needed, ChapterResourceType::CharacterPart, value);
    } else if (key == K::CHOOSE_CHAR_HAIR_KEY) {
        addResourceOnce(needed, ChapterResourceType::Dress, value);
        // An empty value would turn into the bare name "_back", so no back piece is asked for
        // then.
        if (!value.empty()) addResourceOnce(needed, ChapterResourceType::Dress, value + "_back");
    } else if (key == K::CHOOSE_CHAR_OUTFIT_KEY || key == K::CHOOSE_CHAR_NECKLACE_KEY ||
               key == K::CHOOSE_CHAR_HEADDRESS_KEY || key == K::CHOOSE_CHAR_EVENT_OUTFIT_KEY) {
        addResourceOnce(needed, ChapterResourceType::Dress, value);
    }
}

}  // namespace

// Returns null when the picture cannot be made, and callers leave that choice out of the row. The
// warning names the prefix that was tried, so the log shows which kind of resource to look for.
ImageChoiceButton* PictureChoiceMaker::make(Node& parent, const DialogActionType& line,
                                            const ImageChoice& choice,
                                            std::string_view who) const {
    bool player = isPlayerChoice(line, choice);
    ImageChoiceButton* picture =
        player ? playerPicture(parent, choice) : templatePicture(parent, choice);
    if (!picture)
        logWarning("{}: choice {} has no picture (\"{}{}\"); it is left out", who,
                   choice.choice_id, player ? prefabPrefix_PlayerCharacter : choicePrefabPrefix,
                   choice.choice_obj_id);
    return picture;
}

ImageChoiceButton* PictureChoiceMaker::templatePicture(Node& parent,
                                                       const ImageChoice& choice) const {
    std::unique_ptr<Node> copy =
        copyOf(ChapterResourceType::ButtonPrefab,
               fmt::format("{}{}", choicePrefabPrefix, choice.choice_obj_id));
    if (!copy) return nullptr;
    // Added before the copy wakes, so the choice hears the press.
    if (!copy->getComponent<Button>()) copy->addComponent<Button>();
    // A template may bring its own ImageChoiceButton with its own settings; one is added only when
    // it has none.
    auto* button = copy->getComponent<ImageChoiceButton>();
    if (!button) button = &copy->addComponent<ImageChoiceButton>();
    Node& placed = parent.addChild(std::move(copy));
    placed.setActive(true);
    if (placed.getComponent<CharacterHandler>())
        CharacterStage::changeLook(placed, 0, choice.gem >= 1 ? 3 : 0);
    return button;
}

// The result is a frame node that carries the button and the tap area, with the character as its
// child. Scaling or tinting the choice acts on the frame and the images below it, while the
// character keeps its own scale inside.
ImageChoiceButton* PictureChoiceMaker::playerPicture(Node& parent,
                                                     const ImageChoice& choice) const {
    std::unique_ptr<Node> copy =
        copyOf(ChapterResourceType::Character,
               fmt::format("{}{}", prefabPrefix_PlayerCharacter, choice.choice_obj_id));
    // A copy without a CharacterHandler is dropped here, before anything is added to `parent`.
    if (!copy || !copy->getComponent<CharacterHandler>()) return nullptr;
    Node& frame = parent.createChild(fmt::format("choice_{}", choice.choice_id));
    // Kept off while it is put together, so that ImageChoiceButton::onEnable, which gathers the
    // images below the node, runs with the character already in place.
    frame.setActive(false);
    frame.setSize(characterFrame);
    auto& area = frame.addComponent<Image>();
    area.setColor(Color::clear());
    // The image has no picture and a clear colour; it is there to give the frame an area of its
    // full size to press.
    area.setDrawEmptyAsColor(true);
    frame.addComponent<Button>();
    auto& button = frame.addComponent<ImageChoiceButton>();
    Node& character = frame.addChild(std::move(copy));
    character.setLocalScale({characterScale, characterScale});
    // Stands the character half a frame height below the frame's origin: with a height of 560 that
    // is y = -280.
    character.setLocalPosition({0, -characterFrame.y / 2});
    character.setActive(true);
    frame.setActive(true);
    dressCandidate(character, choice);
    bool paid = choice.gem >= 1;
    CharacterStage::changeLook(character, paid ? 1 : 0, paid ? 2 : 0);
    CharacterStage::sizePicturesToSprites(character);
    return &button;
}

// Needs a picture whose gem price and paid state are already filled in, so it must come after
// fillPictureChoice. Free pictures and those already paid for get no tag.
void PictureChoiceMaker::addPriceTag(ImageChoiceButton& picture) const {
    if (!priceTag || picture.RequiredGem() < 1 || picture.PaidedChoice()) return;
    Node& frame = picture.node();
    Node& tag = frame.addChild(instantiate(*priceTag, priceTagContext));
    // Positions are relative to the pivot. For a 380 by 560 frame with pivot (0.5, 0.5) the lower
    // edge is at -280, and a tag 60 high is placed at x = 0, y = -250. With pivot x = 0 the middle
    // would be at x = 190.
    float bottom = -frame.pivot().y * frame.size().y;
    tag.setLocalPosition({(0.5f - frame.pivot().x) * frame.size().x, bottom + tag.size().y / 2});
    // A tag without a usable label stays on the picture with its text unchanged; only a warning is
    // logged.
    Node* price = tag.find("price");
    if (auto* label = price ? price->getComponent<RichTextLabel>() : nullptr)
        label->setText(fmt::format("{}", picture.RequiredGem()));
    else
        logWarning("Picture price tag \"{}\" has no \"price\" label", priceTag->name);
}

// Rows that are not lines or have no image choices are passed over entirely, their backgrounds
// included. Everything goes through addResourceOnce, as several choices may name the same
// template, character or part.
std::vector<ChapterResource> PictureChoiceMaker::requiredResources(
    const std::vector<ActionList>& rows) {
    std::vector<ChapterResource> needed;
    bool anyPlayerChoice = false;
    for (const ActionList& row : rows) {
        const DialogActionType* line = row.action.line();
        if (!line || line->image_choice.empty()) continue;
        for (const ImageChoice& choice : line->image_choice) {
            if (!isPlayerChoice(*line, choice)) {
                addResourceOnce(needed, ChapterResourceType::ButtonPrefab,
                                fmt::format("{}{}", choicePrefabPrefix, choice.choice_obj_id));
                // A template needs nothing more; the candidate parts below concern only choices
                // that dress the player.
                continue;
            }
            anyPlayerChoice = true;
            addResourceOnce(needed, ChapterResourceType::Character,
                            fmt::format("{}{}", prefabPrefix_PlayerCharacter, choice.choice_obj_id));
            addCandidate(needed, choice);
        }
        for (ChapterResource& background : backgroundResources({row}))
            addResourceOnce(needed, background.Type, background.Name);
    }
    // The player's look depends on the book and chapter, not on the single choice, so it is added
    // once after the loop, and only if some choice dresses the player.
    if (anyPlayerChoice) {
        int book = 0, chapter = 0;
        bookAndChapter(book, chapter);
        for (ChapterResource& part : CharacterStage::playerChosenResources(book, chapter))
            addResourceOnce(needed, part.Type, part.Name);
    }
    return needed;
}

}  // namespace sl

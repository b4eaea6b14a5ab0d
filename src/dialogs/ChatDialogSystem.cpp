/*
 * Presents spoken lines with characters, speech bubbles and choices that persist from line to
 * line. DoDialogAction first sends off what the new line does not use, then shows its character,
 * bubble and choices. Two maps, characters by resource name and bubbles by title, decide whether
 * an element enters or is reused. Entrances finish later through tweens, so their callbacks carry
 * lineSerial_ and check it before touching the line held in current_.
 */
#include "dialogs/ChatDialogSystem.h"

#include <fmt/format.h>

#include "dialogs/CharacterStage.h"
#include "dialogs/DialogRouter.h"
#include "dialogs/RowResources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"
#include "story/interpreter/IChapterResources.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxPool.h"
#include "text/boxes/MessageBoxTemplates.h"
#include "text/markup/MessageBoxText.h"

namespace sl {
namespace {

// HideDialog passes this for both ids. hideUnusedElement compares it like an ordinary name, so
// elements under any other name are sent off.
constexpr std::string_view keepAll = "all";
constexpr double tapDelayAfterReveal = 0.5;
constexpr double bubbleFadeIn = 0.2;

// Clears the placement left from an earlier use, since character nodes and pooled boxes come back
// again.
void resetLocalPlacement(Node& node) {
    node.setLocalPosition({0, 0});
    node.setLocalRotation(0);
    node.setLocalScale({1, 1});
}

}  // namespace

TweenManager& ChatDialogSystem::tweens() const {
    return engine().service<TweenManager>();
}

void ChatDialogSystem::onDestroy() {
    // Drops the pointers only; no node is destroyed and no box goes back to the pool here.
    onScreenMessageBox_.clear();
    onScreenCharacter_.clear();
    onScreenChoiceButton_.clear();
}

// An empty name means the line has no character. Otherwise it is a prefix and the id: char_id 7
// gives the prefix followed by "7", with type_id 0 choosing the player prefix.
std::string ChatDialogSystem::getCharacterPrefabName(const DialogActionType& line) {
    if (line.char_id <= 0) return {};
    return fmt::format("{}{}",
                       line.type_id == 0 ? prefabPrefix_PlayerCharacter : prefabPrefix_NPCCharacter,
                       line.char_id);
}

std::string ChatDialogSystem::getDialogTitle(const DialogActionType& line) const {
    DialogController* controller = DialogController::instanceOrNull();
    // A written title wins. The saved player name is loaded only for type_id 0 with an empty title
    // and a controller to give book and chapter.
    if (line.type_id != 0 || !line.title.empty() || !controller) return line.title;
    return GamePlayerStore::loadPlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY,
                                           controller->BookID(), controller->ChapterID());
}

MessageBox* ChatDialogSystem::onScreenMessageBox(std::string_view title) const {
    auto it = onScreenMessageBox_.find(title);
    return it == onScreenMessageBox_.end() ? nullptr : it->second;
}

Node* ChatDialogSystem::onScreenCharacter(std::string_view name) const {
    auto it = onScreenCharacter_.find(name);
    return it == onScreenCharacter_.end() ? nullptr : it->second;
}

void ChatDialogSystem::DoDialogAction(const DialogActionType& line) {
    DialogController* controller = DialogController::instanceOrNull();
    Dialog* previous = controller ? controller->PreviousDialog() : nullptr;
    // The forwarders of this presenter hand over to it; any other presenter goes.
    if (previous && !DialogRouter::standsFor(previous, *this)) previous->HideDialog();

    DisableTap();
    stopLineTimer();
    // Raised before anything is shown, so callbacks of the preceding line are already out of date
    // when this one starts.
    ++lineSerial_;
    // Kept as a copy because the reveal and entrance callbacks read it after this call has
    // returned.
    current_ = line;
    std::string character = getCharacterPrefabName(line);
    std::string title = getDialogTitle(line);
    // Comes before the show steps: the same speaker's bubble and character survive it and are
    // found again in the maps, while the old choice buttons leave before new ones are made.
    hideUnusedElement(title, character);
    setIsActive(true);

    if (!character.empty()) showCharacter(line, character);
    if (!line.content.empty()) showBubble(title, line);
    if (!line.text_choice.empty()) layoutTextChoices(line);
    startLineTimer(line.timer);
}

void ChatDialogSystem::HideDialog() {
    hideUnusedElement(keepAll, keepAll);
    current_.reset();
    // With current_ emptied, a late callback must fail its serial check before it reads the line.
    ++lineSerial_;
    DisableTap();
    setIsActive(false);
}

// --- characters ---

void ChatDialogSystem::showCharacter(const DialogActionType& line, const std::string& name) {
    // A character already on stage skips the entrance and takes the line's end look at once.
    if (Node* onStage = onScreenCharacter(name)) {
        characterDoAction(*onStage, line);
        return;
    }
    // A name that failed once is not looked up again, which also keeps the warning to one per
    // name.
    if (missingCharacters_.contains(name)) return;
    DialogController* controller = DialogController::instanceOrNull();
    IChapterResources* resources = controller ? controller->chapterResources() : nullptr;
    const std::any* found =
        resources ? resources->GetResource(ChapterResourceType::Character, name) : nullptr;
    // The cast gives null when the resource holds another type, and the stored pointer may itself
    // be null, so both levels are tested.
    Node* const* character = found ? std::any_cast<Node*>(found) : nullptr;
    if (!character || !*character) {
        logWarning("Character not found! {}", name);
        missingCharacters_.insert(name);
        return;
    }
    enterCharacter(**character, line, name);
}

Vec2 ChatDialogSystem::characterStart(bool left) const {
    if (left) return characterStartPosition_Left.value_or(animateStartPosition_Left);
    return characterStartPosition_Right.value_or(animateStartPosition_Right);
}

void ChatDialogSystem::enterCharacter(Node& character, const DialogActionType& line,
                                      const std::string& name) {
    bool left = isLeftSide(line);
    // Registered before the entrance ends, so a quick next line finds the character here and does
    // not bring it in twice.
    onScreenCharacter_[name] = &character;
    // The same node may still be sliding out from sendCharacterOff, whose last step switches it
    // off.
    tweens().kill(&character);
    character.setParent(&characterParent(), false);
    resetLocalPlacement(character);
    character.setLocalPosition(characterStart(left));
    character.setLocalScale({0, 0});
    character.setActive(true);
    // The start look is worn during the entrance; the end look follows in characterDoAction when
    // the entrance is over.
    CharacterStage::changeLook(character, line.start_emotion_id, line.start_char_bg_id);
    if (DialogController* controller = DialogController::instanceOrNull())
        CharacterStage::dressForBook(character, controller->BookID(), controller->ChapterID());
    // Done after the look and clothes are set, because the sizes are taken from the sprites then
    // in place.
    CharacterStage::sizePicturesToSprites(character);

    Node* target = left ? CharacterPositionTransform_Left : CharacterPositionTransform_Right;
    Vec2 to = target ? target->position() : node().position();
    tweens().move(character, to, animationLength).setEase(Ease::outCubic);
    // Only the line that brought the character on applies its end state.
    DialogActionType endState = line;
    std::uint64_t serial = lineSerial_;
    // A right-side character grows to -1 in x and so stands mirrored, facing the other way from
    // one on the left.
    tweens()
        .scale(character, Vec2{left ? 1.0f : -1.0f, 1.0f}, animationLength)
        .setEase(Ease::outCubic)
        .onComplete([this, &character, endState = std::move(endState), serial] {
            if (isCurrentLine(serial)) characterDoAction(character, endState);
        });
}

void ChatDialogSystem::characterDoAction(Node& character, const DialogActionType& line) {
    CharacterStage::changeLook(character, line.end_emotion_id, line.end_char_bg_id);
    if (line.dialog_effect_id == 1)
        tweens().shakePosition(character, 0.5, Vec2{characterShakeStrength, characterShakeStrength},
                               20, 90, false, false);
}

void ChatDialogSystem::sendCharacterOff(Node& character) {
    tweens().kill(&character);
    // The side comes from where the character stands now, as the line that placed it is gone: a
    // local x of 0 or less leaves to the left.
    Vec2 exit = characterStart(character.localPosition().x <= 0);
    // The node is switched off and not destroyed, because it comes from the chapter resources and
    // can enter again.
    tweens().moveLocal(character, exit, animationLength).onComplete([&character] {
        character.setActive(false);
    });
}

// --- bubbles ---

void ChatDialogSystem::showBubble(const std::string& title, const DialogActionType& line) {
    // The same title reuses its bubble: the new text replaces the old one without another
    // entrance.
    if (MessageBox* box = onScreenMessageBox(title)) {
        revealInBubble(*box, title);
        placeChoiceParent(*box, box->node().position());
        box->node().setAsLastSibling();
        return;
    }
    MessageBox* box = BoxPool ? BoxPool->GetMessageBox() : nullptr;
    if (!box) {
        logWarning("ChatDialogSystem: no free speech bubble for \"{}\"; the line shows none",
                   title);
        return;
    }
    enterBubble(*box, title, line);
}

void ChatDialogSystem::enterBubble(MessageBox& box, const std::string& title,
                                   const DialogActionType& line) {
    bool left = isLeftSide(line);
    Node& bubble = box.node();
    // Listed before it arrives, so a second line of this speaker writes into this bubble and does
    // not take another from the pool.
    onScreenMessageBox_[title] = &box;
    bubble.setParent(&node(), false);
    resetLocalPlacement(bubble);
    bubble.setLocalScale({0, 0});
    bubble.setActive(true);
    if (auto* generic = dynamic_cast<GenericMessageBox*>(&box)) {
        generic->SetDirection(left);
        generic->SetTitle(title);
        tintNamePlate(*generic, left);
    }
    bubble.setLocalPosition(left ? animateStartPosition_Left : animateStartPosition_Right);
    AlphaGroup* group = bubble.getComponent<AlphaGroup>();
    // The bubble travels at alpha 0 and is faded in on arrival. A box without an AlphaGroup is
    // visible all the way.
    if (group) {
        tweens().kill(group);
        group->setAlpha(0);
    }
    tweens().kill(&bubble);

    // The holder sets both the final place and the final scale; without one the bubble ends at the
    // presenter's own position at scale 1.
    Node* holder = left ? MessageBoxHolderTrasnform_Left : MessageBoxHolderTrasnform_Right;
    Vec2 to = holder ? holder->position() : node().position();
    Vec2 scale = holder ? holder->localScale() : Vec2{1, 1};
    std::uint64_t serial = lineSerial_;
    tweens().scale(bubble, scale, animationLength).setEase(Ease::outCubic);
    tweens()
        .move(bubble, to, animationLength)
        .setEase(Ease::outCubic)
        .onComplete([this, &box, group, title, to, serial] {
            // Fades in before the serial check: a bubble taken over by a later line while moving
            // would otherwise stay at alpha 0.
            if (group) fade(tweens(), *group, 1, bubbleFadeIn);
            // A later line of the same speaker may already have shown its own text here.
            if (!isCurrentLine(serial)) return;
            revealInBubble(box, title);
            placeChoiceParent(box, to);
            box.node().setAsLastSibling();
        });
}

// Left and right speakers wear name plates of their own colour.
void ChatDialogSystem::tintNamePlate(GenericMessageBox& box, bool left) {
    if (!box.titleText) return;
    if (auto* plate = box.titleText->node().getComponent<Image>())
        plate->setColor(left ? leftPlateColor : rightPlateColor);
}

void ChatDialogSystem::revealInBubble(MessageBox& box, const std::string& title) {
    std::uint64_t serial = lineSerial_;
    // Needs current_ to be set, which holds in both callers. With choices on the line the tap
    // stays off, so the player has to pick one.
    box.Show(current_->content, title, [this, serial] {
        if (isCurrentLine(serial) && current_->text_choice.empty()) EnableTap(tapDelayAfterReveal);
    });
}

void ChatDialogSystem::placeChoiceParent(MessageBox& box, Vec2 bubbleWorldPosition) {
    if (!TextButtonParentTransform) return;
    Node& parent = *TextButtonParentTransform;
    // Placed in world space first, then shifted in local space by the offset and the bubble's
    // height. With a local y of 3, an offset of -1 and a height of 2, the choices start at 0.
    parent.setPosition(bubbleWorldPosition);
    Vec2 local = parent.localPosition() + TextButtonPositionOffset;
    if (auto* generic = dynamic_cast<GenericMessageBox*>(&box)) local.y -= generic->Height();
    parent.setLocalPosition(local);
}

void ChatDialogSystem::sendBubbleOff(MessageBox& box) {
    auto* generic = dynamic_cast<GenericMessageBox*>(&box);
    // A box that is not a GenericMessageBox has no side to ask for and leaves to the left.
    Vec2 exit =
        (generic && !generic->IsLeft()) ? animateStartPosition_Right : animateStartPosition_Left;
    Node& bubble = box.node();
    tweens().kill(&bubble);
    // The box goes back to the pool only after its exit, so it cannot be handed out again while
    // still sliding away.
    MessageBoxPool* pool = BoxPool;
    tweens().moveLocal(bubble, exit, animationLength).onComplete([&box, pool] {
        box.node().setActive(false);
        if (pool) pool->ReturnMessageBox(&box);
    });
}

void ChatDialogSystem::hideUnusedElement(std::string_view messageBoxID,
                                         std::string_view characterID) {
    for (auto it = onScreenCharacter_.begin(); it != onScreenCharacter_.end();) {
        if (it->first == characterID) {
            ++it;
            continue;
        }
        sendCharacterOff(*it->second);
        // Erased at once, though the exit is still running: from here on the character counts as
        // gone and would enter anew.
        it = onScreenCharacter_.erase(it);
    }
    for (auto it = onScreenMessageBox_.begin(); it != onScreenMessageBox_.end();) {
        if (it->first == messageBoxID) {
            ++it;
            continue;
        }
        sendBubbleOff(*it->second);
        it = onScreenMessageBox_.erase(it);
    }
    std::vector<TextChoiceButton*> buttons;
    // The list is emptied before the buttons are sent off. Choices belong to one line, so they go
    // whatever ids are kept.
    buttons.swap(onScreenChoiceButton_);
    for (TextChoiceButton* button : buttons) sendChoiceOff(*button);
}

bool ChatDialogSystem::isRevealing() const {
    for (const auto& [title, box] : onScreenMessageBox_) {
        auto* generic = dynamic_cast<const GenericMessageBox*>(box);
        if (generic && generic->contentText && generic->contentText->isRevealing()) return true;
    }
    return false;
}

// --- resources ---

std::vector<ChapterResource> ChatDialogSystem::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    std::vector<ChapterResource> needed;
    for (const ActionList& row : rows)
        if (const DialogActionType* line = row.action.line())
            addResourceOnce(needed, ChapterResourceType::Character, getCharacterPrefabName(*line));
    for (ChapterResource& background : backgroundResources(rows))
        needed.push_back(std::move(background));
    // Without a controller, the player's choices are looked up for book 0 and chapter 0.
    DialogController* controller = DialogController::instanceOrNull();
    int book = controller ? controller->BookID() : 0;
    int chapter = controller ? controller->ChapterID() : 0;
    for (ChapterResource& part : CharacterStage::playerChosenResources(book, chapter))
        needed.push_back(std::move(part));
    // Lines without a character yield an empty name from getCharacterPrefabName; those entries
    // must not be requested.
    std::erase_if(needed, [](const ChapterResource& r) { return r.Name.empty(); });
    return needed;
}

}  // namespace sl

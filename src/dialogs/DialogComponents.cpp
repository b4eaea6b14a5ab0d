/*
 * Turns the component entries of dialog templates into live components, with one maker function
 * for each name put in the registry. A maker with settings reads them into a plain struct and
 * returns an error before it adds its component when they cannot be read. Plain values are set at
 * once, while paths to other nodes go into a callback on the node's TemplateLinks and are resolved
 * when the links run. Until then the component's references are not set, so a maker must not use
 * them. The callbacks hold the settings by value, because the maker's own copy is gone by the time
 * they run.
 */
#include "dialogs/DialogComponents.h"

#include "dialogs/AsideDialog.h"
#include "dialogs/BackgroundDialog.h"
#include "dialogs/ChatDialog.h"
#include "dialogs/ChatDialogSystem.h"
#include "dialogs/ComponentSettings.h"
#include "dialogs/DialogTapArea.h"
#include "dialogs/NodePath.h"
#include "dialogs/RowTypeComponents.h"
#include "dialogs/TemplateLinks.h"
#include "dialogs/choices/InteractiveChoiceButton.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/package/BuiltInResources.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxPool.h"
#include "text/boxes/MessageBoxTemplates.h"
#include "text/markup/MessageBoxText.h"

namespace sl {
namespace {

using ComponentSettings::dialogType;
using ComponentSettings::link;
using ComponentSettings::vec;

// The number defaults repeat those of ChatDialogSystem, and makeChatSystem copies them over
// unconditionally, so for a chat system built from a template the defaults here win. The lists
// start empty, which leaves the component's own vectors in force.
struct ChatSystemSettings {
    std::string messageBoxHolderLeft, messageBoxHolderRight, characterPositionLeft,
        characterPositionRight;
    std::string textButtonParent, boxPool, characterParent;
    std::vector<float> textButtonPositionOffset, animateStartPositionLeft,
        animateStartPositionRight;
    std::vector<float> characterStartPositionLeft, characterStartPositionRight;
    float characterShakeStrength = 10;
    float animationLength = 0.3f, textChoiceAnimationLength = 0.25f, textChoiceEnableTime = 0.3f;
    float textChoiceSpacing = 150;
    std::string textChoiceButton, textChoiceButtonGem, textChoiceButtonPercentage,
        textChoiceButtonGemPercentage;
    // Pairs each template key with the member it fills, for spec.read. The keys are the spelling
    // templates use, so renaming one cuts off the templates that still have the old key.
    template <class V>
    static void describe(V& v) {
        v("messageBoxHolderLeft", &ChatSystemSettings::messageBoxHolderLeft);
        v("messageBoxHolderRight", &ChatSystemSettings::messageBoxHolderRight);
        v("characterPositionLeft", &ChatSystemSettings::characterPositionLeft);
        v("characterPositionRight", &ChatSystemSettings::characterPositionRight);
        v("textButtonParent", &ChatSystemSettings::textButtonParent);
        v("boxPool", &ChatSystemSettings::boxPool);
        v("characterParent", &ChatSystemSettings::characterParent);
        v("characterStartPositionLeft", &ChatSystemSettings::characterStartPositionLeft);
        v("characterStartPositionRight", &ChatSystemSettings::characterStartPositionRight);
        v("characterShakeStrength", &ChatSystemSettings::characterShakeStrength);
        v("textButtonPositionOffset", &ChatSystemSettings::textButtonPositionOffset);
        v("animateStartPositionLeft", &ChatSystemSettings::animateStartPositionLeft);
        v("animateStartPositionRight", &ChatSystemSettings::animateStartPositionRight);
        v("animationLength", &ChatSystemSettings::animationLength);
        v("textChoiceAnimationLength", &ChatSystemSettings::textChoiceAnimationLength);
        v("textChoiceEnableTime", &ChatSystemSettings::textChoiceEnableTime);
        v("textChoiceSpacing", &ChatSystemSettings::textChoiceSpacing);
        v("textChoiceButton", &ChatSystemSettings::textChoiceButton);
        v("textChoiceButtonGem", &ChatSystemSettings::textChoiceButtonGem);
        v("textChoiceButtonPercentage", &ChatSystemSettings::textChoiceButtonPercentage);
        v("textChoiceButtonGemPercentage", &ChatSystemSettings::textChoiceButtonGemPercentage);
    }
};

// Fixes the name under which failures are logged, so a choice template that cannot be loaded is
// reported as the chat system's.
std::shared_ptr<const TemplateDocument> builtInTemplate(const std::string& name) {
    return ComponentSettings::builtInTemplate(name, "ChatDialogSystem");
}

// Copies the plain values and loads the four choice templates at once, then leaves the six nodes
// and the pool to the links callback. A template name that is empty or cannot be loaded leaves
// that choice template null and does not fail the component.
Status makeChatSystem(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ChatSystemSettings>();
    if (!s) return Error{s.error()};
    // Fetched before the component is added, so that the links are on the node first. The order
    // matters to presenters that expect their references when they wake, as the aside does.
    TemplateLinks& links = TemplateLinks::on(node);
    auto& chat = node.addComponent<ChatDialogSystem>();
    // A list that does not hold exactly two numbers keeps the component's value: [0, 120] replaces
    // the offset, while an empty list or [120] leaves it at (0, 85).
    chat.TextButtonPositionOffset = vec(s->textButtonPositionOffset, chat.TextButtonPositionOffset);
    chat.animateStartPosition_Left =
        vec(s->animateStartPositionLeft, chat.animateStartPosition_Left);
    chat.animateStartPosition_Right =
        vec(s->animateStartPositionRight, chat.animateStartPosition_Right);
    // Assigned only when two numbers were given, because an unset optional has a meaning of its
    // own: characters then use the bubbles' start positions. Without the size check, vec would
    // store its fallback and the optional would be set every time.
    if (s->characterStartPositionLeft.size() == 2)
        chat.characterStartPosition_Left = vec(s->characterStartPositionLeft, {});
    if (s->characterStartPositionRight.size() == 2)
        chat.characterStartPosition_Right = vec(s->characterStartPositionRight, {});
    chat.characterShakeStrength = s->characterShakeStrength;
    chat.animationLength = s->animationLength;
    chat.textChoiceAnimationLength = s->textChoiceAnimationLength;
    chat.textChoiceEnableTime = s->textChoiceEnableTime;
    chat.textChoiceSpacing = s->textChoiceSpacing;
    auto& t = chat.choiceTemplates;
    t.TextChoiceButton = builtInTemplate(s->textChoiceButton);
    t.TextChoiceButton_Gem = builtInTemplate(s->textChoiceButtonGem);
    t.TextChoiceButton_Percentage = builtInTemplate(s->textChoiceButtonPercentage);
    t.TextChoiceButton_Gem_Percentage = builtInTemplate(s->textChoiceButtonGemPercentage);
    // The choice templates were loaded from the shared built-in resources, and their context
    // points at the same ones.
    t.context.assets = &BuiltInResources::shared();
    // The chat system and its node are held by reference, so the callback must not run once the
    // node is gone.
    links.add([&chat, &node, s = *s] {
        const char* what = "ChatDialogSystem";
        chat.MessageBoxHolderTrasnform_Left = link(node, s.messageBoxHolderLeft, what);
        chat.MessageBoxHolderTrasnform_Right = link(node, s.messageBoxHolderRight, what);
        chat.CharacterPositionTransform_Left = link(node, s.characterPositionLeft, what);
        chat.CharacterPositionTransform_Right = link(node, s.characterPositionRight, what);
        chat.TextButtonParentTransform = link(node, s.textButtonParent, what);
        chat.CharacterParentTransform = link(node, s.characterParent, what);
        chat.BoxPool = resolveComponent<MessageBoxPool>(node, s.boxPool, what);
    });
    return success();
}

// Shared by three presenters that each use a part: dialogType serves all three, chatSystem is for
// ChatDialog, and messageBox and animationDuration are for AsideDialog.
struct PresenterSettings {
    std::string dialogType;
    std::string chatSystem;
    std::string messageBox;
    float animationDuration = 0.3f;
    template <class V>
    static void describe(V& v) {
        v("dialogType", &PresenterSettings::dialogType);
        v("chatSystem", &PresenterSettings::chatSystem);
        v("messageBox", &PresenterSettings::messageBox);
        v("animationDuration", &PresenterSettings::animationDuration);
    }
};

// Does the steps the three presenters have in common and hands the settings back through
// `settings`, for the links the maker adds itself. Unreadable settings and an unknown dialog type
// both return before addComponent, so a failure leaves no half-configured presenter on the node.
template <class D>
Result<D*> makePresenter(Node& node, const ComponentSpec& spec, PresenterSettings& settings) {
    auto s = spec.read<PresenterSettings>();
    if (!s) return Error{s.error()};
    settings = *s;
    auto type = dialogType(s->dialogType);
    if (!type) return Error{type.error()};
    // Called for its order, not its result: the links have to be on the node before the presenter,
    // so that what the makers add to them afterwards is resolved before the presenter wakes.
    TemplateLinks::on(node);
    auto& presenter = node.addComponent<D>();
    presenter.setRespondingDialogType(*type);
    return &presenter;
}

// Adds a forwarder for one dialog type. Several forwarders with different types can name the same
// chatSystem, which is how one presenter comes to serve them all.
Status makeChatDialog(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    PresenterSettings s;
    auto made = makePresenter<ChatDialog>(node, spec, s);
    if (!made) return Error{made.error()};
    ChatDialog* forwarder = *made;
    TemplateLinks::on(node).add([forwarder, &node, s] {
        // Any presenter that serves several types: speech or phone chat.
        forwarder->chatSystem = resolveComponent<Dialog>(node, s.chatSystem, "ChatDialog");
    });
    return success();
}

// The duration needs no other node and is set straight away; the box has to wait for the links.
Status makeAside(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    PresenterSettings s;
    auto made = makePresenter<AsideDialog>(node, spec, s);
    if (!made) return Error{made.error()};
    AsideDialog* aside = *made;
    aside->animationDuration = s.animationDuration;
    // The box is linked before the presenter wakes, which switches it off.
    TemplateLinks::on(node).add([aside, &node, s] {
        aside->MessageBox = resolveComponent<GenericMessageBox>(node, s.messageBox, "AsideDialog");
    });
    return success();
}

// Needs no links, since dialogType is the one setting that applies, and makePresenter has already
// used it. What remains is to turn its result into a Status.
Status makeBackground(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    PresenterSettings s;
    auto made = makePresenter<BackgroundDialog>(node, spec, s);
    return made ? success() : Status{Error{made.error()}};
}

// Takes no settings and adds no Button, so the template has to list the Button on the same node as
// a component of its own.
Status makeTapArea(Node& node, const ComponentSpec&, const TemplateContext&) {
    node.addComponent<DialogTapArea>();
    return success();
}

// Read by both choice makers. A template that gives no maxHeight still sets it on a text choice,
// to the 0 here.
struct ChoiceSettings {
    std::string content, gemLabel, percentageText, timerImage;
    float maxHeight = 0;
    template <class V>
    static void describe(V& v) {
        v("content", &ChoiceSettings::content);
        v("gemLabel", &ChoiceSettings::gemLabel);
        v("percentageText", &ChoiceSettings::percentageText);
        v("timerImage", &ChoiceSettings::timerImage);
        v("maxHeight", &ChoiceSettings::maxHeight);
    }
};

RichTextLabel* labelAt(Node& node, const std::string& path, std::string_view what) {
    return resolveComponent<RichTextLabel>(node, path, what);
}

// The height limit is set at once, the three labels and the timer image when the links run, with
// paths that start at the button's own node.
Status makeTextChoice(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ChoiceSettings>();
    if (!s) return Error{s.error()};
    TemplateLinks& links = TemplateLinks::on(node);
    auto& button = node.addComponent<TextChoiceButton>();
    button.maxHeight = s->maxHeight;
    links.add([&button, &node, s = *s] {
        const char* what = "TextChoiceButton";
        button.contentText = labelAt(node, s.content, what);
        button.gemLabel = labelAt(node, s.gemLabel, what);
        button.percentageText = labelAt(node, s.percentageText, what);
        button.TimerDisplayImage = resolveComponent<Image>(node, s.timerImage, what);
    });
    return success();
}

// Reads the same struct as the text choice but links gemLabel alone, so content, percentageText,
// timerImage and maxHeight have no effect on this button.
Status makeInteractiveChoice(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ChoiceSettings>();
    if (!s) return Error{s.error()};
    TemplateLinks& links = TemplateLinks::on(node);
    auto& button = node.addComponent<InteractiveChoiceButton>();
    links.add([&button, &node, s = *s] {
        button.gemLabel = labelAt(node, s.gemLabel, "InteractiveChoiceButton");
    });
    return success();
}

// With no settings at all, a pool asks for four speech bubbles 860 wide, with text at size 40 and
// the tail down.
struct PoolSettings {
    std::string prefab = "speech";
    int size = 4;
    float width = 860;
    float fontSize = 40;
    bool tailUp = false;
    template <class V>
    static void describe(V& v) {
        v("prefab", &PoolSettings::prefab);
        v("size", &PoolSettings::size);
        v("width", &PoolSettings::width);
        v("fontSize", &PoolSettings::fontSize);
        v("tailUp", &PoolSettings::tailUp);
    }
};

// The speech bubble turned upside down, for speakers standing above it: the tail points up at
// the speaker (left on the left, mirrored for the right), the name plate moves to the other
// top corner and the text clears the tail. Only the body art is flipped, never the text.
void turnTailUp(GenericMessageBox& box, float width) {
    constexpr float tail = 44;  // the tail's share of the body art, in units
    Node* background = box.node().find("background");
    Node* body = background ? background->find("body") : nullptr;
    // Checked before anything is changed, so a box without this art keeps its usual layout and is
    // not left half turned.
    if (!background || !body) return;
    // The scale applies to whatever hangs below the background node, so text placed there would be
    // drawn upside down too. The flip also reverses the way the body extends from its pivot, which
    // is why the pivot is set along with it.
    background->setLocalScale({1, -1});
    body->setPivot({0.5f, 0});
    // The text moves by 44 - 8 = 36 units. The positions for both sides are shifted, so the text
    // clears the tail whichever side the box is used for, and the label that already exists is
    // then moved to the left one.
    box.contentTextPosition_Left.y -= tail - 8;
    box.contentTextPosition_Right.y -= tail - 8;
    if (box.contentText) box.contentText->node().setLocalPosition(box.contentTextPosition_Left);
    if (box.titleText) {
        Node& plate = box.titleText->node();
        // Only x changes: at the default width of 860 the plate goes to 860 / 2 - 190 = 240, and
        // at 960 to 290, so it keeps its distance from the edge.
        plate.setLocalPosition({width / 2 - 190, plate.localPosition().y});
    }
}

// Builds no bubble itself: it gives the pool its size and a function that makes one bubble under a
// given parent.
Status makePool(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<PoolSettings>();
    if (!s) return Error{s.error()};
    // An unknown kind has to be refused here, because the code below treats whatever is not "chat"
    // as speech: a misspelt "caht" would quietly give speech bubbles.
    if (s->prefab != "speech" && s->prefab != "chat")
        return Error{"prefab \"" + s->prefab + "\" is no bubble kind"};
    auto& pool = node.addComponent<MessageBoxPool>();
    pool.PoolSize = s->size;
    bool chat = s->prefab == "chat";
    // Chat bubbles stack a push apart, so they hold less text before it is set smaller.
    BubbleLook look{.width = s->width, .fontSize = s->fontSize, .maxTextHeight = chat ? 170.0f : 400.0f};
    bool tailUp = s->tailUp;
    // The look and both flags are captured by value, since the pool keeps this function after the
    // maker has returned. Chat bubbles return first, so tailUp has no effect on them.
    pool.PoolingPrefab = [look, chat, tailUp](Node& parent) -> MessageBox* {
        if (chat) return &buildChatBubble(parent, look);
        GenericMessageBox& box = buildSpeechBubble(parent, look);
        if (tailUp) turnTailUp(box, look.width);
        return &box;
    };
    return success();
}

struct NarrationSettings {
    float width = 960;
    template <class V>
    static void describe(V& v) {
        v("width", &NarrationSettings::width);
    }
};

// Adds no component of its own to the node. The box is built at once and not through the links, so
// that a path such as the aside's messageBox can find it when the links run.
Status makeNarrationBox(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<NarrationSettings>();
    if (!s) return Error{s.error()};
    buildNarrationBox(node, s->width);
    return success();
}

struct ButtonSettings {
    bool interactable = true;
    template <class V>
    static void describe(V& v) {
        v("interactable", &ButtonSettings::interactable);
    }
};

// Takes effect only where the registry had no Button yet. The button can be pressed unless the
// template sets interactable to false.
Status makeButton(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ButtonSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<Button>().setInteractable(s->interactable);
    return success();
}

// An empty family, or a colour of fewer than three numbers, leaves the label's own value alone.
// The other settings are applied even when the template omits them, so these defaults replace the
// label's.
struct LabelSettings {
    std::string text, family, align = "left", valign = "top";
    float fontSize = 36;
    std::vector<float> color;
    bool bold = false, italic = false, wordWrap = true;
    template <class V>
    static void describe(V& v) {
        v("text", &LabelSettings::text);
        v("family", &LabelSettings::family);
        v("align", &LabelSettings::align);
        v("valign", &LabelSettings::valign);
        v("fontSize", &LabelSettings::fontSize);
        v("color", &LabelSettings::color);
        v("bold", &LabelSettings::bold);
        v("italic", &LabelSettings::italic);
        v("wordWrap", &LabelSettings::wordWrap);
    }
};

Status makeLabel(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<LabelSettings>();
    if (!s) return Error{s.error()};
    // An unknown word is no error: "centre" falls through to left, and a misspelt valign likewise
    // ends up as top.
    HorizontalAlign h = s->align == "center"  ? HorizontalAlign::center
                        : s->align == "right" ? HorizontalAlign::right
                                              : HorizontalAlign::left;
    VerticalAlign v = s->valign == "middle"   ? VerticalAlign::middle
                      : s->valign == "bottom" ? VerticalAlign::bottom
                                              : VerticalAlign::top;
    auto& label = node.addComponent<RichTextLabel>();
    if (!s->family.empty()) label.setFontFamily(s->family);
    label.setFontSize(s->fontSize);
    // [1, 0.5, 0] gives an opaque colour with alpha 1, and [1, 0.5, 0, 0.4] keeps its 0.4. Numbers
    // past the fourth are ignored, and [1, 0.5] sets no colour.
    if (s->color.size() >= 3)
        label.setColor(
            {s->color[0], s->color[1], s->color[2], s->color.size() > 3 ? s->color[3] : 1.0f});
    label.setBold(s->bold);
    label.setItalic(s->italic);
    label.setWordWrap(s->wordWrap);
    label.setAlignment(h, v);
    label.setText(s->text);
    return success();
}

}  // namespace

// The names must match the ones templates write. The two checks at the end see the registry as it
// stands at that moment, so a platform with its own Button or RichTextLabel has to register it
// before this call for them to notice.
void registerDialogComponents(ComponentRegistry& registry) {
    registry.add("ChatDialogSystem", makeChatSystem);
    registry.add("ChatDialog", makeChatDialog);
    registry.add("AsideDialog", makeAside);
    registry.add("BackgroundDialog", makeBackground);
    registry.add("DialogTapArea", makeTapArea);
    registry.add("TextChoiceButton", makeTextChoice);
    registry.add("InteractiveChoiceButton", makeInteractiveChoice);
    registry.add("MessageBoxPool", makePool);
    registry.add("NarrationBox", makeNarrationBox);
    registerRowTypeComponents(registry);
    // Platform pieces the dialog templates use, unless the platform registers its own.
    if (!registry.contains("Button")) registry.add("Button", makeButton);
    if (!registry.contains("RichTextLabel")) registry.add("RichTextLabel", makeLabel);
}

}  // namespace sl

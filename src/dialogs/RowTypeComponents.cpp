/*
 * Builds the presenters and their helper components from template settings. The presenters' make
 * functions read one shared settings struct, add the component, and set the plain values and
 * built-in templates they use at once. Node paths wait in a callback queued on the node's
 * TemplateLinks, which runs when the node wakes, because the nodes they name need not exist while
 * the component is being made. Settings that cannot be read, or a bad dialog type, return an error
 * before the component is added. registerRowTypeComponents ties each make function to the name
 * templates use.
 */
#include "dialogs/RowTypeComponents.h"

#include "dialogs/ComponentSettings.h"
#include "dialogs/NodePath.h"
#include "dialogs/TemplateLinks.h"
#include "dialogs/im/IMDialogSystem.h"
#include "dialogs/imagechoice/ImageChoiceDialog.h"
#include "dialogs/interactive/CGInteractiveDialog.h"
#include "dialogs/interactive/InteractiveDialog.h"
#include "dialogs/interactive/InteractiveRows.h"
#include "dialogs/notices/CompleteDialog.h"
#include "dialogs/notices/NameField.h"
#include "dialogs/notices/NameKeyboard.h"
#include "dialogs/notices/RelationshipDialog.h"
#include "dialogs/notices/TextfieldDialog.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/input/HitShape2D.h"
#include "platform/package/BuiltInResources.h"
#include "platform/render/AlphaGroup.h"
#include "platform/richtext/RichTextLabel.h"
#include "text/boxes/MessageBoxPool.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl {
namespace {

using ComponentSettings::builtInTemplate;
using ComponentSettings::link;
using ComponentSettings::vec;

// The settings every presenter here may carry; each reads the ones it needs.
struct RowSettings {
    // Converted in makeRowPresenter; a value that does not convert fails the whole component.
    std::string dialogType;
    // node paths
    std::string backdrop, submitButton, gemBadge, gemLabel, contentText, messageBoxHolderLeft,
        messageBoxHolderRight, textButtonParent, boxPool, hotspotParent, banner, label, box,
        field, prompt, randomButton, confirmButton, keyboard, background, title, content,
        replayButton, continueButton, frame, hotspots, pictures;
    // built-in templates
    std::string buttonPrefab, priceTag, textChoiceButton, textChoiceButtonGem, textChoiceButtonPercentage,
        textChoiceButtonGemPercentage;
    std::string placeholder;
    // Number lists that stand for Vec2 values. They are converted with vec, which is also handed
    // the presenter's current value to fall back on.
    std::vector<float> animateStartPositionLeft, animateStartPositionRight, characterFrame;
    // Below 0 means not set, so that 0 stays usable as a real duration; see duration().
    float animationDuration = -1;
    // This and the numbers below have no "not set" value. They are assigned to the presenter as
    // they stand, so the defaults here replace the presenter's own.
    float showDuration = 6;
    float characterScale = 55;
    float animationLength = 0.3f, textChoiceAnimationLength = 0.25f, textChoiceSpacing = 140;
    float pushDistance = 300, bubbleGap = 90, recycleAbove = 1000;

    template <class V>
    static void describe(V& v) {
        using S = RowSettings;
        // Pairs the key a template writes with the member it fills. A new setting needs both the
        // member and a line here. Since the struct is shared, a key meant for another presenter is
        // accepted here too but has no effect on this one.
        v("dialogType", &S::dialogType);
        v("backdrop", &S::backdrop);
        v("submitButton", &S::submitButton);
        v("gemBadge", &S::gemBadge);
        v("gemLabel", &S::gemLabel);
        v("contentText", &S::contentText);
        v("messageBoxHolderLeft", &S::messageBoxHolderLeft);
        v("messageBoxHolderRight", &S::messageBoxHolderRight);
        v("textButtonParent", &S::textButtonParent);
        v("boxPool", &S::boxPool);
        v("hotspotParent", &S::hotspotParent);
        v("banner", &S::banner);
        v("label", &S::label);
        v("box", &S::box);
        v("field", &S::field);
        v("prompt", &S::prompt);
        v("randomButton", &S::randomButton);
        v("confirmButton", &S::confirmButton);
        v("keyboard", &S::keyboard);
        v("background", &S::background);
        v("title", &S::title);
        v("content", &S::content);
        v("replayButton", &S::replayButton);
        v("continueButton", &S::continueButton);
        v("frame", &S::frame);
        v("hotspots", &S::hotspots);
        v("pictures", &S::pictures);
        v("buttonPrefab", &S::buttonPrefab);
        v("priceTag", &S::priceTag);
        v("textChoiceButton", &S::textChoiceButton);
        v("textChoiceButtonGem", &S::textChoiceButtonGem);
        v("textChoiceButtonPercentage", &S::textChoiceButtonPercentage);
        v("textChoiceButtonGemPercentage", &S::textChoiceButtonGemPercentage);
        v("placeholder", &S::placeholder);
        v("animateStartPositionLeft", &S::animateStartPositionLeft);
        v("animateStartPositionRight", &S::animateStartPositionRight);
        v("characterFrame", &S::characterFrame);
        v("animationDuration", &S::animationDuration);
        v("showDuration", &S::showDuration);
        v("characterScale", &S::characterScale);
        v("animationLength", &S::animationLength);
        v("textChoiceAnimationLength", &S::textChoiceAnimationLength);
        v("textChoiceSpacing", &S::textChoiceSpacing);
        v("pushDistance", &S::pushDistance);
        v("bubbleGap", &S::bubbleGap);
        v("recycleAbove", &S::recycleAbove);
    }
    // The given duration, or the presenter's own default.
    double duration(double fallback) const {
        // With a fallback of 0.5, a setting of 0 gives 0 and the default of -1 gives 0.5.
        return animationDuration >= 0 ? animationDuration : fallback;
    }
};

// Finds the component a path setting names. An empty path is an optional part left out and gives
// null silently; a path that leads nowhere, or to a node without a C, is logged and also gives
// null. The linked fields can therefore be null.
template <class C>
C* at(Node& node, const std::string& path, std::string_view what) {
    return path.empty() ? nullptr : resolveComponent<C>(node, path, what);
}

// Adds the presenter with its dialog type; the settings' node links run when the node wakes.
template <class D>
Result<D*> makeRowPresenter(Node& node, const RowSettings& s) {
    auto type = ComponentSettings::dialogType(s.dialogType);
    // Checked before the node is touched, so a failure leaves neither a presenter nor a links
    // component behind.
    if (!type) return Error{type.error()};
    // Makes sure the node has its links component before the presenter is added, so it stands
    // ahead of the presenter in the order of adding. The make functions fetch the same one again
    // to queue their callback.
    TemplateLinks::on(node);
    auto& presenter = node.addComponent<D>();
    presenter.setRespondingDialogType(*type);
    return &presenter;
}

// Adds a listener next to those the button already has, so it must run once per button. The action
// stays with the button, and what it captures must live as long as the button can be pressed.
void onClick(Node& node, const std::string& path, std::string_view what,
             std::function<void()> action) {
    if (Button* button = at<Button>(node, path, what)) button->onClick.add(std::move(action));
}

// The picture settings that ImageChoiceDialog and CGInteractiveDialog have in common. None of them
// is a node path, so they can be set straight away, without waiting for the node to wake.
void setPictures(PictureChoiceMaker& pictures, const RowSettings& s, std::string_view what) {
    pictures.characterScale = s.characterScale;
    // The maker's current frame is passed along as the fallback for a template that gives none.
    pictures.characterFrame = vec(s.characterFrame, pictures.characterFrame);
    pictures.priceTag = builtInTemplate(s.priceTag, what);
    // The price tag is a built-in template, so the context it is created with points at the
    // built-in resources.
    pictures.priceTagContext.assets = &BuiltInResources::shared();
}

// The pattern the other presenters follow: read, add, set the values, queue the links.
Status makeImageChoice(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<ImageChoiceDialog>(node, *s);
    if (!made) return Error{made.error()};
    ImageChoiceDialog* d = *made;
    // The presenter's own default is read and written in one step, so it survives unless the
    // template sets a duration.
    d->animationDuration = s->duration(d->animationDuration);
    setPictures(d->pictures, *s, "ImageChoiceDialog");
    // The settings are captured by value because the local s is gone by the time the node wakes.
    // The presenter and the node are captured by address and must still exist then.
    TemplateLinks::on(node).add([d, &node, s = *s] {
        const char* what = "ImageChoiceDialog";
        // Some settings are named differently from the fields they fill: backdrop goes to
        // dialogBackground, gemBadge to gemChoiceSubmitCanvas.
        d->dialogBackground = at<AlphaGroup>(node, s.backdrop, what);
        d->submitButton = at<Button>(node, s.submitButton, what);
        d->gemChoiceSubmitCanvas = at<AlphaGroup>(node, s.gemBadge, what);
        d->gemLabel = at<RichTextLabel>(node, s.gemLabel, what);
        d->contentText = at<MessageBoxText>(node, s.contentText, what);
    });
    return success();
}

// Has no animationDuration: the phone chat takes its timing from animationLength and
// textChoiceAnimationLength instead.
Status makeIM(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<IMDialogSystem>(node, *s);
    if (!made) return Error{made.error()};
    IMDialogSystem* d = *made;
    // Each side falls back on its own start position, so a template may set just one of them.
    d->animateStartPosition_Left = vec(s->animateStartPositionLeft, d->animateStartPosition_Left);
    d->animateStartPosition_Right =
        vec(s->animateStartPositionRight, d->animateStartPosition_Right);
    d->animationLength = s->animationLength;
    d->textChoiceAnimationLength = s->textChoiceAnimationLength;
    d->textChoiceSpacing = s->textChoiceSpacing;
    d->pushDistance = s->pushDistance;
    d->bubbleGap = s->bubbleGap;
    d->recycleAbove = s->recycleAbove;
    // One template for each mix of gem and percentage: neither, gem, percentage, or both. All four
    // share the one context set below.
    auto& t = d->choiceTemplates;
    const char* what = "IMDialogSystem";
    t.TextChoiceButton = builtInTemplate(s->textChoiceButton, what);
    t.TextChoiceButton_Gem = builtInTemplate(s->textChoiceButtonGem, what);
    t.TextChoiceButton_Percentage = builtInTemplate(s->textChoiceButtonPercentage, what);
    t.TextChoiceButton_Gem_Percentage = builtInTemplate(s->textChoiceButtonGemPercentage, what);
    t.context.assets = &BuiltInResources::shared();
    // Capturing what copies only a pointer, which stays valid because it points at a string
    // literal.
    TemplateLinks::on(node).add([d, &node, s = *s, what] {
        // The two holders and the button parent are linked as plain nodes, while the pool and the
        // frame need a certain component on the node they name.
        d->MessageBoxHolderTrasnform_Left = link(node, s.messageBoxHolderLeft, what);
        d->MessageBoxHolderTrasnform_Right = link(node, s.messageBoxHolderRight, what);
        d->TextButtonParentTransform = link(node, s.textButtonParent, what);
        d->BoxPool = at<MessageBoxPool>(node, s.boxPool, what);
        d->phoneFrame = at<AlphaGroup>(node, s.frame, what);
    });
    return success();
}

// The hotspot buttons are made from buttonPrefab, with buttonContext pointing at the built-in
// resources the template comes from. Only their parent is a node path.
Status makeInteractive(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<InteractiveDialog>(node, *s);
    if (!made) return Error{made.error()};
    InteractiveDialog* d = *made;
    d->animationDuration = s->duration(d->animationDuration);
    d->ButtonPrefab = builtInTemplate(s->buttonPrefab, "InteractiveDialog");
    d->buttonContext.assets = &BuiltInResources::shared();
    TemplateLinks::on(node).add([d, &node, s = *s] {
        d->hotspotParent = link(node, s.hotspotParent, "InteractiveDialog");
    });
    return success();
}

// Shares its picture settings with ImageChoiceDialog but links only the content text; a backdrop
// or submitButton given here is read and ignored.
Status makeCG(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<CGInteractiveDialog>(node, *s);
    if (!made) return Error{made.error()};
    CGInteractiveDialog* d = *made;
    d->animationDuration = s->duration(d->animationDuration);
    setPictures(d->pictures, *s, "CGInteractiveDialog");
    TemplateLinks::on(node).add([d, &node, s = *s] {
        d->contentText = at<MessageBoxText>(node, s.contentText, "CGInteractiveDialog");
    });
    return success();
}

// Works through two other presenters, so apart from the dialog type its settings are just the
// paths to them. An animationDuration given here has no effect; it belongs on those two.
Status makeInteractiveRows(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<InteractiveRows>(node, *s);
    if (!made) return Error{made.error()};
    InteractiveRows* d = *made;
    TemplateLinks::on(node).add([d, &node, s = *s] {
        const char* what = "InteractiveRows";
        // Looked up by type when the node wakes: the named nodes must carry their
        // InteractiveDialog and CGInteractiveDialog by then, or the field is null and the miss is
        // logged.
        d->hotspots = at<InteractiveDialog>(node, s.hotspots, what);
        d->pictures = at<CGInteractiveDialog>(node, s.pictures, what);
    });
    return success();
}

Status makeRelationship(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<RelationshipDialog>(node, *s);
    if (!made) return Error{made.error()};
    RelationshipDialog* d = *made;
    d->animationDuration = s->duration(d->animationDuration);
    // Not passed through a fallback as the line above is: a template without the setting gives 6,
    // whatever the presenter's own default.
    d->showDuration = s->showDuration;
    TemplateLinks::on(node).add([d, &node, s = *s] {
        const char* what = "RelationshipDialog";
        // The banner is linked as a node, so it needs no component of its own, but the label must
        // be a RichTextLabel.
        d->MessageBoxRect = link(node, s.banner, what);
        d->MessageText = at<RichTextLabel>(node, s.label, what);
    });
    return success();
}

// Links the input box, then connects its buttons and on-screen keys. NameField is a component of
// its own, which the template has to place on the node that field names.
Status makeTextfield(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<TextfieldDialog>(node, *s);
    if (!made) return Error{made.error()};
    TextfieldDialog* d = *made;
    d->animationDuration = s->duration(d->animationDuration);
    TemplateLinks::on(node).add([d, &node, s = *s] {
        const char* what = "TextfieldDialog";
        d->messageBoxRect = link(node, s.box, what);
        d->textField = at<NameField>(node, s.field, what);
        d->MessageTitle = at<RichTextLabel>(node, s.prompt, what);
        // The listeners are added inside the link callback, which runs once, so one press calls
        // the presenter once.
        onClick(node, s.randomButton, what, [d] { d->FillWithRandomValue(); });
        onClick(node, s.confirmButton, what, [d] { d->SubmitData(); });
        Node* keys = link(node, s.keyboard, what);
        // Must come after textField is linked, since the keys are built to work on that field.
        // Without a keyboard node or a field no keys are built.
        if (keys && d->textField) buildNameKeyboard(*keys, *d->textField);
    });
    return success();
}

// Not a presenter, so it has no dialog type and is added directly rather than through
// makeRowPresenter.
Status makeNameField(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto& field = node.addComponent<NameField>();
    field.placeholder = s->placeholder;
    TemplateLinks::on(node).add([&field, &node, s = *s] {
        field.label = at<RichTextLabel>(node, s.label, "NameField");
        // Comes after the label is linked, so the field starts out empty with its label already in
        // place, and the reset goes through the call that does not notify.
        field.setTextWithoutNotify("");
    });
    return success();
}

// The chapter-end presenter: two alpha groups, two texts and two buttons, all optional as paths.
Status makeComplete(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RowSettings>();
    if (!s) return Error{s.error()};
    auto made = makeRowPresenter<CompleteDialog>(node, *s);
    if (!made) return Error{made.error()};
    CompleteDialog* d = *made;
    d->animationDuration = s->duration(d->animationDuration);
    TemplateLinks::on(node).add([d, &node, s = *s] {
        const char* what = "CompleteDialog";
        // box fills messageBox and background fills dialogBackground. Both must name nodes with an
        // AlphaGroup.
        d->messageBox = at<AlphaGroup>(node, s.box, what);
        d->dialogBackground = at<AlphaGroup>(node, s.background, what);
        d->titleText = at<MessageBoxText>(node, s.title, what);
        d->contentText = at<MessageBoxText>(node, s.content, what);
        // A template can leave out either button by giving no path; no listener is added for it
        // and nothing is logged.
        onClick(node, s.replayButton, what, [d] { d->resetChapterBtn(); });
        onClick(node, s.continueButton, what, [d] { d->nextChapterBtn(); });
    });
    return success();
}

struct HitCircleSettings {
    // The default of 0.5 makes a circle one world unit across.
    float radius = 0.5f;
    template <class V>
    static void describe(V& v) {
        v("radius", &HitCircleSettings::radius);
    }
};

// There are no node paths to resolve, so the shape is complete as soon as it is added and no link
// is queued.
Status makeHitCircle(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<HitCircleSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<HitCircle2D>(s->radius);
    return success();
}

// Ignores its spec, as a story text has no settings of its own.
Status makeStoryText(Node& node, const ComponentSpec&, const TemplateContext&) {
    auto& text = node.addComponent<MessageBoxText>();
    // The text is set up by the engine's shared TextProcessorLibrary, so that service must be
    // there, and an engine must be current, when the template is built.
    Engine::current().service<TextProcessorLibrary>().configureStoryText(text);
    return success();
}

}  // namespace

void registerRowTypeComponents(ComponentRegistry& registry) {
    // The strings are the component names that templates write, so changing one breaks the
    // templates that use it.
    registry.add("ImageChoiceDialog", makeImageChoice);
    registry.add("IMDialogSystem", makeIM);
    registry.add("InteractiveDialog", makeInteractive);
    registry.add("CGInteractiveDialog", makeCG);
    registry.add("InteractiveRows", makeInteractiveRows);
    registry.add("RelationshipDialog", makeRelationship);
    registry.add("TextfieldDialog", makeTextfield);
    registry.add("NameField", makeNameField);
    registry.add("CompleteDialog", makeComplete);
    registry.add("StoryText", makeStoryText);
    // The hit shape of hotspots, unless the platform registers its own.
    if (!registry.contains("HitCircle2D")) registry.add("HitCircle2D", makeHitCircle);
}

}  // namespace sl

/*
 * Builds a dialog layer inside an engine while its panel is switched off, then switches the panel
 * on once everything is connected. A test calls play() to hand a JSON script to the controller and
 * enter a row, moves time on with runSeconds() or untilTapAllowed(), taps, and reads row() or the
 * public pointers. Those pointers do not own the nodes and components they refer to.
 * GamePlayerStore is shared by the whole process and points at this stage's preferences while it
 * lives, so two stages must not overlap.
 */
#pragma once
// A small gameplay stage for presenter tests on the fixed-step clock: the interpreter, the
// speech presenter with its forwarders, narration, background-only lines, the bubble pool,
// the tap area and the choice templates, characters as plain nodes in the chapter resources,
// and a preference store in a fresh temporary folder. Taps go through the input service.
#include <unistd.h>

#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "dialogs/AsideDialog.h"
#include "dialogs/BackgroundDialog.h"
#include "dialogs/ChatDialog.h"
#include "dialogs/ChatDialogSystem.h"
#include "dialogs/DialogComponents.h"
#include "dialogs/DialogTapArea.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/input/Input.h"
#include "platform/package/BuiltInResources.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/template/RenderComponents.h"
#include "story/data/GamePlayerStore.h"
#include "story/interpreter/DialogController.h"
#include "story/interpreter/IChapterResources.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxPool.h"
#include "text/boxes/MessageBoxTemplates.h"
#include "text/markup/MessageBoxText.h"

namespace sl::dialogtest {

class MapResources : public IChapterResources {
  public:
    // The pointer leads into the map and stays valid while other entries are added, but not once
    // its own entry is erased. An unknown type and name give null.
    const std::any* GetResource(ChapterResourceType type, std::string_view name) override {
        auto it = content.find({type, std::string(name)});
        return it == content.end() ? nullptr : &it->second;
    }
    // Copies are made by the test's makers, by type and name.
    std::unique_ptr<Node> CopyResource(ChapterResourceType type, std::string_view name) override {
        auto it = makers.find({type, std::string(name)});
        if (it == makers.end()) return nullptr;
        std::unique_ptr<Node> copy = it->second();
        // Copies are handed out switched off, so whoever asks for one can place it before its
        // components wake.
        copy->setActive(false);
        return copy;
    }
    std::map<std::pair<ChapterResourceType, std::string>, std::any> content;
    std::map<std::pair<ChapterResourceType, std::string>, std::function<std::unique_ptr<Node>()>>
        makers;
};

class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does so
        // for folders made within one process.
        path_ =
            std::filesystem::temp_directory_path() /
            ("storyloom-dialogs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are used again, so a folder left by an earlier run is emptied first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code does not throw, which matters in a destructor: a folder
        // that cannot be removed is simply left.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Gives the interpreter the script, lets a frame pass and enters the row (the first when -1).
inline void playScript(Engine& engine, DialogController& controller, std::string_view scriptJson,
                       int desID) {
    auto script = ChapterScript::parse(scriptJson, "test");
    // ASSERT needs a function that returns void. On a script that does not parse it leaves only
    // this function, so no row is entered and the caller goes on.
    ASSERT_TRUE(script) << script.error();
    controller.setChapterScript(std::make_shared<ChapterScript>(std::move(*script)));
    engine.runFrame();
    // An id is not a position: -1 enters the row at index 0, which in the choice tests has the id
    // 1.
    if (desID >= 0)
        controller.GoToActionByID(desID);
    else
        controller.GoToActionByIndex(0);
}

// A template that cannot be loaded comes back as null, without a message at this point.
inline std::shared_ptr<const TemplateDocument> choiceTemplate(const char* name) {
    auto document = BuiltInResources::shared().loadTemplate(std::string("Dialogs/") + name);
    return document ? *document : nullptr;
}

class DialogStage {
  public:
    DialogStage() : prefs(folder.path()) {
        registerRenderComponents();
        registerDialogComponents();
        GamePlayerStore::setPreferenceStore(&prefs);
        engine.service<Renderer>();
        input = &engine.service<Input>();
        Scene& scene = engine.scenes().activeScene();
        Node& canvas = scene.createNode("Canvas");
        canvas.addComponent<Canvas>();
        // Built switched off, so that every component wakes with its settings in place.
        Node& panel = canvas.createChild("DialogPanel");
        panel.setActive(false);
        buildSpeech(panel);
        buildAside(panel);
        background = &panel.createChild("background_dialog").addComponent<BackgroundDialog>();
        background->setRespondingDialogType(Utils::DIALOG_TYPE::background_dialog);
        buildTapArea(panel);
        choices = &panel.createChild("Choices");
        // chat is set by buildSpeech(), so this has to come after it.
        chat->TextButtonParentTransform = choices;

        Node& offstage = scene.createNode("Resources");
        for (const char* name : {"char_1", "char_2", "myChar_1"}) {
            Node& character = offstage.createChild(name);
            character.setActive(false);
            character.setSize({400, 600});
            // Stored as a Node*, the exact type that character() casts back to. The names follow
            // the "char_" plus id form, so a line with char_id 1 finds char_1.
            resources.content[{ChapterResourceType::Character, name}] = &character;
        }
        controller = &scene.createNode("DialogController").addComponent<DialogController>();
        controller->setAvailableDialogs({left, right, title, aside, background});
        controller->setChapterResources(&resources);
        // Last, so that the components wake with the controller, its dialogs and its resources
        // already in place.
        panel.setActive(true);
    }
    // The body runs before the members are destroyed, so the store lets go of prefs while it still
    // exists.
    ~DialogStage() { GamePlayerStore::setPreferenceStore(nullptr); }

    void play(std::string_view scriptJson, int desID = -1) {
        playScript(engine, *controller, scriptJson, desID);
    }
    int row() const { return controller->GetCurrectDesID(); }
    // Adding 0.5 before the cut rounds to the nearest frame: 4.05 s gives 243. Without it a
    // product just below a whole number would lose a frame.
    void runSeconds(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // A tap on the dialog layer near the top of the screen (away from bubbles and buttons),
    // handled in the next frame.
    void tap(int count = 1) {
        // With a count above 1 all taps fall into the same frame, which tests what repeated taps
        // do before the stage can react.
        for (int i = 0; i < count; ++i) input->tap({270, 20});
        engine.runFrame();
    }
    void tapChoice(int index) {
        TextChoiceButton* button = chat->choiceButtonAt(index);
        ASSERT_NE(button, nullptr);
        input->tapNode(button->node());
        // Handles the tap before returning, so the caller can check the new row at once.
        engine.runFrame();
    }
    // Runs until the line takes taps (at most `limit` seconds); the seconds it took, or -1.
    double untilTapAllowed(TapDialog& presenter, double limit = 20) {
        double start = engine.clock().time();
        while (engine.clock().time() - start < limit) {
            // A time of -1 means taps are off, so the time must be positive as well as reached. If
            // taps are already allowed the result is 0, which callers can tell apart from a real
            // wait.
            if (presenter.allowTapTime() > 0 && engine.clock().time() >= presenter.allowTapTime())
                return engine.clock().time() - start;
            engine.runFrame();
        }
        return -1;
    }
    Node* character(const char* name) {
        // A name without a Node* in the map makes any_cast throw, which fails the test.
        return std::any_cast<Node*>(resources.content[{ChapterResourceType::Character, name}]);
    }

    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    // Must stay above prefs: members are made in this order, and prefs needs the folder's path. It
    // is also removed only after prefs has gone.
    TempFolder folder;
    PreferenceStore prefs;
    MapResources resources;
    Input* input = nullptr;
    DialogController* controller = nullptr;
    ChatDialogSystem* chat = nullptr;
    ChatDialog* left = nullptr;
    ChatDialog* right = nullptr;
    ChatDialog* title = nullptr;
    AsideDialog* aside = nullptr;
    BackgroundDialog* background = nullptr;
    MessageBoxPool* pool = nullptr;
    DialogTapArea* tapArea = nullptr;
    Node* choices = nullptr;

  private:
    void buildSpeech(Node& panel) {
        Node& poolNode = panel.createChild("BoxPool");
        pool = &poolNode.addComponent<MessageBoxPool>();
        // Set while the panel is off, so the pool has its size and its way of making bubbles when
        // it wakes.
        pool->PoolSize = 3;
        pool->PoolingPrefab = [](Node& parent) -> MessageBox* {
            return &buildSpeechBubble(parent);
        };
        Node& chatNode = panel.createChild("ChatDialogSystem");
        chat = &chatNode.addComponent<ChatDialogSystem>();
        chat->BoxPool = pool;
        // Without random changes, shares that add up to 100 appear as authored and tests can
        // compare exact texts.
        chat->jitter = [] { return 0.0; };
        auto place = [&](const char* name, Vec2 at) {
            Node& n = panel.createChild(name);
            n.setLocalPosition(at);
            return &n;
        };
        chat->MessageBoxHolderTrasnform_Left = place("BubbleLeft", {-40, -300});
        chat->MessageBoxHolderTrasnform_Right = place("BubbleRight", {40, -300});
        chat->CharacterPositionTransform_Left = place("CharacterLeft", {-200, -960});
        chat->CharacterPositionTransform_Right = place("CharacterRight", {200, -960});
        // One template for each mix of price and percentage, since a choice may have either, both
        // or neither.
        auto& t = chat->choiceTemplates;
        t.TextChoiceButton = choiceTemplate("TextChoiceButton");
        t.TextChoiceButton_Gem = choiceTemplate("TextChoiceButton_Gem");
        t.TextChoiceButton_Percentage = choiceTemplate("TextChoiceButton_Percentage");
        t.TextChoiceButton_Gem_Percentage = choiceTemplate("TextChoiceButton_Gem_Percentage");
        t.context.assets = &BuiltInResources::shared();
        // The three speech types share one ChatDialogSystem. Buttons and the time from which taps
        // are allowed are therefore read from chat, whichever of them received the line.
        auto forwarder = [&](const char* name, Utils::DIALOG_TYPE type) {
            auto& d = panel.createChild(name).addComponent<ChatDialog>();
            d.setRespondingDialogType(type);
            d.chatSystem = chat;
            return &d;
        };
        left = forwarder("left_dialog", Utils::DIALOG_TYPE::left_dialog);
        right = forwarder("right_dialog", Utils::DIALOG_TYPE::right_dialog);
        title = forwarder("title_dialog", Utils::DIALOG_TYPE::title_dialog);
    }
    void buildAside(Node& panel) {
        Node& node = panel.createChild("aside_dialog");
        GenericMessageBox& box = buildNarrationBox(node);
        aside = &node.addComponent<AsideDialog>();
        aside->MessageBox = &box;
        aside->setRespondingDialogType(Utils::DIALOG_TYPE::aside_dialog);
    }
    void buildTapArea(Node& panel) {
        Node& node = panel.createChild("TapArea");
        node.setSize({4000, 4000});
        auto& image = node.addComponent<Image>();
        image.setColor(Color::clear());
        // The image has no picture, so it is drawn as a plain colour, and that colour is clear.
        // The result is an unseen surface, larger than the screen, that takes the taps which hit
        // nothing else.
        image.setDrawEmptyAsColor(true);
        node.addComponent<Button>();
        tapArea = &node.addComponent<DialogTapArea>();
    }
};

}  // namespace sl::dialogtest

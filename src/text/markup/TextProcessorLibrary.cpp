/*
 * Builds four shared text processors from a JSON settings text and hands them to story labels.
 * Construction loads an empty JSON object first, so a complete set exists before the settings file
 * is tried, and a file that loads replaces that set. loadFile reads the text and passes it to
 * loadJson, the one place where the assets are made. Labels get the list and the default through
 * configureStoryText, which finds the default by its tag word.
 */
#include "text/markup/TextProcessorLibrary.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/richtext/FontLibrary.h"
#include "text/markup/MessageBoxText.h"

namespace sl {
namespace {

// The initial values in these structs are the built-in settings: loading "{}" names no key, so
// they are what the processors get.
struct TypewriterSettings {
    std::string tag = "type";
    float defaultSpeed = 40;
    template <class V>
    static void describe(V& v) {
        v("tag", &TypewriterSettings::tag);
        v("defaultSpeed", &TypewriterSettings::defaultSpeed);
    }
};

struct PauseSettings {
    std::string tag = "delay";
    float defaultTime = 1;
    template <class V>
    static void describe(V& v) {
        v("tag", &PauseSettings::tag);
        v("defaultTime", &PauseSettings::defaultTime);
    }
};

struct EraseSettings {
    std::string tag = "erase";
    float defaultShowSpeed = 40;
    float defaultDeleteSpeed = 80;
    template <class V>
    static void describe(V& v) {
        v("tag", &EraseSettings::tag);
        v("defaultShowSpeed", &EraseSettings::defaultShowSpeed);
        v("defaultDeleteSpeed", &EraseSettings::defaultDeleteSpeed);
    }
};

struct InstantSettings {
    std::string tag = "instant";
    template <class V>
    static void describe(V& v) {
        v("tag", &InstantSettings::tag);
    }
};

struct ProcessorSettings {
    TypewriterSettings typewriter;
    PauseSettings pause;
    EraseSettings typeAndErase;
    InstantSettings instant;
    std::string storyTextDefault = "type";
    template <class V>
    static void describe(V& v) {
        v("typewriter", &ProcessorSettings::typewriter);
        v("pause", &ProcessorSettings::pause);
        v("typeAndErase", &ProcessorSettings::typeAndErase);
        v("instant", &ProcessorSettings::instant);
        v("storyTextDefault", &ProcessorSettings::storyTextDefault);
    }
};

}  // namespace

TextProcessorLibrary::TextProcessorLibrary() {
    (void)loadJson("{}");
}

// The delegated constructor has filled the four pointers by the time the file is read, so a failed
// load still leaves usable processors behind.
TextProcessorLibrary::TextProcessorLibrary(Engine&) : TextProcessorLibrary() {
    if (Status s = loadFile(defaultPath()); !s)
        logError("Text processors: {}; using the built-in tag words", s.error());
}

Status TextProcessorLibrary::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot read " + path};
    std::stringstream buffer;
    buffer << in.rdbuf();
    Status s = loadJson(buffer.str());
    if (!s) return Error{path + ": " + s.error()};
    return s;
}

// New assets are built in locals and moved into the members after the parse has succeeded, which
// keeps the old set intact on error. Code that holds a pointer from an earlier load keeps that
// older asset, because the members are replaced and the assets are not edited.
Status TextProcessorLibrary::loadJson(std::string_view json) {
    Result<ProcessorSettings> read = json::read<ProcessorSettings>(json);
    if (!read) return Error{read.error()};
    const ProcessorSettings& s = *read;
    auto rollout = std::make_shared<RolloutCharacterProcessor>();
    rollout->RespondingTag = s.typewriter.tag;
    // Speeds and times are copied unchecked; textarg::speed and textarg::seconds bound them when a
    // segment runs.
    rollout->defaultSpeed = s.typewriter.defaultSpeed;
    auto delay = std::make_shared<DelayProcessor>();
    delay->RespondingTag = s.pause.tag;
    delay->defaultTime = s.pause.defaultTime;
    auto deleted = std::make_shared<DeletedTextProcessor>();
    deleted->RespondingTag = s.typeAndErase.tag;
    deleted->defaultShowSheed = s.typeAndErase.defaultShowSpeed;
    deleted->defaultDeleteSpeed = s.typeAndErase.defaultDeleteSpeed;
    auto dummy = std::make_shared<DummyProcessor>();
    dummy->RespondingTag = s.instant.tag;
    rollout_ = std::move(rollout);
    delay_ = std::move(delay);
    deleted_ = std::move(deleted);
    dummy_ = std::move(dummy);
    storyDefaultTag_ = s.storyTextDefault;
    return success();
}

std::vector<std::shared_ptr<const TextProcessor>> TextProcessorLibrary::all() const {
    return {rollout_, delay_, deleted_, dummy_};
}

// If two processors share a tag word, the first in the order of all() wins. With the built-in
// settings "type" matches rollout_.
std::shared_ptr<const TextProcessor> TextProcessorLibrary::storyDefault() const {
    for (const auto& p : all())
        if (p->RespondingTag == storyDefaultTag_) return p;
    return nullptr;  // "" or an unknown word: text outside tags appears at once
}

std::string TextProcessorLibrary::defaultPath() {
    return FontLibrary::assetFolder() + "/Text/text_processors.json";
}

void TextProcessorLibrary::configureStoryText(MessageBoxText& text) const {
    text.textProcessors = all();
    text.defaultProcessor = storyDefault();
}

}  // namespace sl

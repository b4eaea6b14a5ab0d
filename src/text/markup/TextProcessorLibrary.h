#pragma once
// The shared text-processor assets, made once from assets/Text/text_processors.json (their
// tag words and speeds) and handed to every story label. A missing or broken file is logged
// once and the built-in words and speeds (the same as the file's) are used.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "text/markup/TextProcessors.h"

namespace sl {

class MessageBoxText;

class TextProcessorLibrary : public EngineService {
  public:
    // Reads the settings file of the build's assets.
    explicit TextProcessorLibrary(Engine&);
    // The built-in settings, for tests and tools.
    TextProcessorLibrary();

    // Replaces the assets with those of a settings text; on error nothing changes.
    Status loadJson(std::string_view json);
    Status loadFile(const std::string& path);

    const std::shared_ptr<const RolloutCharacterProcessor>& rollout() const { return rollout_; }
    const std::shared_ptr<const DelayProcessor>& delay() const { return delay_; }
    const std::shared_ptr<const DeletedTextProcessor>& deletedText() const { return deleted_; }
    const std::shared_ptr<const DummyProcessor>& dummy() const { return dummy_; }

    // All four, in the order a label looks them up.
    std::vector<std::shared_ptr<const TextProcessor>> all() const;
    // The processor for text outside every tag on story labels (the typewriter by default).
    std::shared_ptr<const TextProcessor> storyDefault() const;
    // Gives a label every processor and the story default.
    void configureStoryText(MessageBoxText& text) const;

    static std::string defaultPath();

  private:
    std::shared_ptr<const RolloutCharacterProcessor> rollout_;
    std::shared_ptr<const DelayProcessor> delay_;
    std::shared_ptr<const DeletedTextProcessor> deleted_;
    std::shared_ptr<const DummyProcessor> dummy_;
    std::string storyDefaultTag_;
};

}  // namespace sl

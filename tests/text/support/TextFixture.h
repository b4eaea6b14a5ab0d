/*
 * Sets up an engine whose clock advances by a sixtieth of a second per frame, so that text timing
 * can be counted in frames. The constructor installs the font folder and the processor library
 * before it adds the components that show text.
 */
#pragma once
// A fixed-step engine with one story label: a rich-text label and its MessageBoxText.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/richtext/support/TestFonts.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl::test {

class TextFixture : public ::testing::Test {
  protected:
    TextFixture() {
        engine.service<FontLibrary>().setFolder(fontFolder());
        engine.setService(std::make_unique<TextProcessorLibrary>());
        node = &engine.scenes().activeScene().createNode("text");
        node->setSize({700, 300});
        label = &node->addComponent<RichTextLabel>();
        label->setFontSize(32);
        text = &node->addComponent<MessageBoxText>();
        text->textProcessors = processors().all();
    }
    TextProcessorLibrary& processors() { return engine.service<TextProcessorLibrary>(); }

    // Frames until the callback comes (at most `limit`); -1 when it never does.
    int framesUntil(const bool& flag, int limit = 2000) {
        for (int frame = 0; frame <= limit; ++frame) {
            if (flag) return frame;
            engine.runFrame();
        }
        return -1;
    }

    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    // The three pointers do not own; their objects belong to the engine's scene.
    Node* node = nullptr;
    RichTextLabel* label = nullptr;
    MessageBoxText* text = nullptr;
};

}  // namespace sl::test

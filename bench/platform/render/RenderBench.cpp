// One frame of a typical story screen in the software renderer at 540×960: a full-screen
// background through the story camera, a layered character, two nine-sliced speech bubbles
// (one mirrored), a narration box and three choice buttons.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Canvas.h"
#include "platform/render/CoverEffect.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace sl {
namespace {

const std::string source = STORYLOOM_SOURCE_DIR;

Sprite art(Renderer& r, const std::string& file, Borders border = {}) {
    Sprite s(r.loadTexture(source + "/" + file));
    s.border = border;
    return s;
}

Image& uiImage(Node& parent, const char* name, Sprite sprite, Vec2 at, Vec2 size) {
    Node& n = parent.createChild(name);
    n.setLocalPosition(at);
    n.setSize(size);
    Image& image = n.addComponent<Image>(std::move(sprite));
    image.setType(ImageType::sliced);
    return image;
}

enum Part { world = 1, ui = 2, all = 3 };

void buildStoryScreen(Engine& engine, Renderer& r, int parts = all) {
    Scene& scene = engine.scenes().activeScene();
    Node& camera = scene.createNode("StoryCamera");
    camera.addComponent<Camera2D>();
    camera.addComponent<CoverEffect>();
    scene.createNode("background")
        .addComponent<Image>(art(r, "books/book_1/images/backgrounds/bg_cafe.png"));
    Node& character = scene.createNode("char_1");
    character.setLocalPosition({0, -1.5f});
    for (const char* layer : {"hair_back", "body", "emotion_0", "hair"}) {
        Node& part = character.createChild(layer);
        part.addComponent<Image>(
            art(r, std::string("books/book_1/images/characters/char_1/char_1_") + layer + ".png"));
    }

    if (!(parts & world)) {
        scene.find("background")->setActive(false);
        character.setActive(false);
    }
    if (!(parts & ui)) return;
    Node& canvas = scene.createNode("Canvas");
    canvas.addComponent<Canvas>();
    const Borders speech{92, 84, 52, 52}, narration{60, 60, 60, 60}, plate{36, 30, 36, 30};
    uiImage(canvas, "narration", art(r, "assets/UI/narration_box.png", narration), {0, 700},
            {960, 240});
    uiImage(canvas, "left bubble", art(r, "assets/UI/speech_bubble.png", speech), {-60, 300},
            {860, 300});
    uiImage(canvas, "right bubble", art(r, "assets/UI/speech_bubble.png", speech), {60, -50},
            {860, 300})
        .node()
        .setLocalScale({-1, 1});
    for (int i = 0; i < 3; ++i)
        uiImage(canvas, "choice", art(r, "assets/UI/choice_button.png", plate),
                {0, -450.0f - 170.0f * i}, {800, 140});
}

// What moves from one frame to the next: every frame is drawn (a frame that would equal the
// last is skipped, which would measure nothing).
enum Motion { text, zoom, roll, wipe, entrance };

void moveFor(Engine& engine, Motion motion, int frame) {
    Scene& scene = engine.scenes().activeScene();
    Node& camera = *scene.find("StoryCamera");
    const float t = static_cast<float>(frame % 60) / 60;  // a second's move, over and over
    switch (motion) {
        case text:  // a line revealed: only the narration box's text changes; here its tint
            scene.find("Canvas/narration")->getComponent<Image>()->setAlpha(frame % 2 ? 1 : 0.99f);
            break;
        case zoom:
            camera.getComponent<Camera2D>()->setOrthographicSize(5.12f / (1 + 0.3f * t));
            break;
        case roll:
            camera.setLocalRotation(4 * t);
            break;
        case wipe:
            camera.getComponent<CoverEffect>()->setCutoff(t);
            break;
        case entrance:
            scene.find("char_1")->setLocalScale({0.8f + 0.2f * t, 0.8f + 0.2f * t});
            break;
    }
}

// One story frame at 540×960 in the software renderer, with one thing moving.
void BM_StoryFrame(benchmark::State& state) {
    Engine engine{Clock::fixedStep()};
    Renderer& renderer = engine.service<Renderer>();
    buildStoryScreen(engine, renderer);
    const auto motion = static_cast<Motion>(state.range(0));
    int frame = 0;
    moveFor(engine, motion, frame++);
    engine.runFrame();
    for (auto _ : state) {
        moveFor(engine, motion, frame++);
        renderer.renderFrame();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoryFrame)
    ->ArgName("text0_zoom1_roll2_wipe3_entrance4")
    ->DenseRange(text, entrance)
    ->Unit(benchmark::kMillisecond);

// A line revealed, in parts, to see where the time goes: 1 = background and character, 2 = UI.
void BM_StoryFramePart(benchmark::State& state) {
    Engine engine{Clock::fixedStep()};
    Renderer& renderer = engine.service<Renderer>();
    const int parts = static_cast<int>(state.range(0));
    buildStoryScreen(engine, renderer, parts);
    engine.runFrame();
    Node& camera = *engine.scenes().activeScene().find("StoryCamera");
    int frame = 0;
    for (auto _ : state) {
        // The camera's clear colour: a change that every part's frame is drawn again for.
        const float shade = ++frame % 2 ? 0.0f : 0.01f;
        camera.getComponent<Camera2D>()->setBackgroundColor({shade, shade, shade, 1});
        renderer.renderFrame();
    }
}
BENCHMARK(BM_StoryFramePart)->Arg(world)->Arg(ui)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();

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

void BM_StoryFrameSoftware540x960(benchmark::State& state) {
    Engine engine{Clock::fixedStep()};
    Renderer& renderer = engine.service<Renderer>();
    buildStoryScreen(engine, renderer);
    engine.runFrame();
    for (auto _ : state) renderer.renderFrame();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoryFrameSoftware540x960)->Unit(benchmark::kMillisecond);

// The same frame through a camera rolled by 4° (a row's camera move).
void BM_StoryFrameRolledCamera(benchmark::State& state) {
    Engine engine{Clock::fixedStep()};
    Renderer& renderer = engine.service<Renderer>();
    buildStoryScreen(engine, renderer);
    engine.scenes().activeScene().find("StoryCamera")->setLocalRotation(4);
    engine.runFrame();
    for (auto _ : state) renderer.renderFrame();
}
BENCHMARK(BM_StoryFrameRolledCamera)->Unit(benchmark::kMillisecond);

// The same frame in parts, to see where the time goes: 1 = background and character, 2 = UI.
void BM_StoryFramePart(benchmark::State& state) {
    Engine engine{Clock::fixedStep()};
    Renderer& renderer = engine.service<Renderer>();
    buildStoryScreen(engine, renderer, static_cast<int>(state.range(0)));
    engine.runFrame();
    for (auto _ : state) renderer.renderFrame();
}
BENCHMARK(BM_StoryFramePart)->Arg(world)->Arg(ui)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();

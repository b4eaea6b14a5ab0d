/*
 * Gives character tests a place to run. Building a CharacterFixture creates the engine and a
 * PreferenceStore inside a TempFolder, then points GamePlayerStore at that store, so what store()
 * saves for book 1, chapter 1 goes through the temporary preferences. The destructor takes the
 * pointer away again before the store is destroyed. FakeCharacterResources answers from two maps
 * that a test fills, and the remaining helpers make nodes and textures or read their state.
 */
#pragma once
// A headless engine with a scene and a story camera, the player's story data in a temporary
// preference store, and builders for small characters made in code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "characters/CharacterResourceSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "story/data/GamePlayerStore.h"

namespace sl::test {

class TempFolder {
  public:
    // The process id keeps test runs side by side apart, and the counter keeps folders of one
    // process apart: the second folder of process 4242 ends in "4242-2". Ids are reused, so
    // leftovers under the same name are removed first.
    TempFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("storyloom-characters-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Pictures and face templates by name, counting the look-ups.
class FakeCharacterResources : public CharacterResourceSource {
  public:
    // std::less<> lets find() take a string_view without building a std::string first.
    std::map<std::string, Sprite, std::less<>> dresses;
    std::map<std::string, CharacterPartTemplate, std::less<>> parts;

    // An unknown name gives an empty Sprite, so a test for a missing picture just leaves the name
    // out.
    Sprite findDress(std::string_view name) override {
        auto it = dresses.find(name);
        return it == dresses.end() ? Sprite{} : it->second;
    }
    CharacterPartTemplate findCharacterPart(std::string_view name) override {
        auto it = parts.find(name);
        return it == parts.end() ? CharacterPartTemplate{} : it->second;
    }
};

class CharacterFixture : public testing::Test {
  protected:
    static constexpr int book = 1;
    static constexpr int chapter = 1;
    static constexpr int framesPerFade = 12;  // 0.2 s at the fixed 1/60 s step

    CharacterFixture() : prefs(folder.path()) { GamePlayerStore::setPreferenceStore(&prefs); }
    ~CharacterFixture() override { GamePlayerStore::setPreferenceStore(nullptr); }

    Engine engine{Clock::fixedStep()};
    // Bound from engine, so it has to stay declared below it.
    Renderer& renderer = engine.service<Renderer>();
    // Declared before prefs: the folder exists when the store is built on it and is removed only
    // after the store is gone.
    TempFolder folder;
    PreferenceStore prefs;

    Scene& scene() { return engine.scenes().activeScene(); }
    Node& makeCamera(float halfHeight = Camera2D::defaultOrthographicSize) {
        Node& n = scene().createNode("Main Camera");
        n.addComponent<Camera2D>().setOrthographicSize(halfHeight);
        return n;
    }
    TextureRef solid(std::uint32_t rgba, int w = 4, int h = 4, std::string name = {}) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, rgba);
        return renderer.createTexture(w, h, pixels, std::move(name));
    }
    // A variant node with an alpha group (at the alpha its state implies) and a picture.
    static Node& variant(Node& parent, const std::string& name, bool on, bool withGroup = true) {
        Node& n = parent.createChild(name);
        n.setActive(on);
        if (withGroup) n.addComponent<AlphaGroup>(on ? 1.0f : 0.0f);
        return n;
    }
    // A node without a group counts as fully opaque, so variant(..., false) reads 1 here even when
    // the node is off.
    static float alphaOf(const Node& n) {
        const AlphaGroup* g = n.getComponent<AlphaGroup>();
        return g ? g->alpha() : 1.0f;
    }
    static bool on(const Node& n) { return n.activeSelf(); }
    void store(std::string_view key, std::string_view value) {
        GamePlayerStore::savePlayerData(key, value, book, chapter);
    }
};

}  // namespace sl::test

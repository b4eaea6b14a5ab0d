#pragma once
// Authoring plays inside the test: the engine on the fixed-step clock with headless drawing,
// silent sound and input, one PlaySession, and its transcript kept line by line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/play/PlaySession.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace sl::e2e {

inline std::string builtPackage(const char* name) {
    return std::string(STORYLOOM_BUILD_DIR) + "/packages/" + name;
}

struct TranscriptRow {
    int desID = 0;
    std::string type, title, text;
};

class Play {
  public:
    // `dataFolder` empty: a fresh one per play; a folder shared by plays carries the player's
    // decisions from one chapter to the next.
    explicit Play(PlaySettings settings, std::filesystem::path dataFolder = {}) {
        engine.setService(std::make_unique<Renderer>(engine, 540, 960));
        engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::silent));
        engine.service<Input>();
        session = std::make_unique<PlaySession>(engine, std::move(settings),
                                                std::move(dataFolder), true);
        session->setTranscriptSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Opens and plays to the end; the exit code.
    int run() {
        if (Status opened = session->open(); !opened) {
            error = opened.error();
            return session->exitCode();
        }
        return session->run();
    }
    std::vector<TranscriptRow> rows() const {
        std::vector<TranscriptRow> out;
        for (const std::string& line : lines) {
            std::vector<std::string> f;
            std::size_t start = 0;
            for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos;
                 start = tab + 1)
                f.push_back(line.substr(start, tab - start));
            f.push_back(line.substr(start));
            EXPECT_EQ(f.size(), 4u) << line;
            f.resize(4);
            out.push_back({std::stoi(f[0]), f[1], f[2], f[3]});
        }
        return out;
    }
    std::vector<int> desIDs() const {
        std::vector<int> ids;
        for (const TranscriptRow& row : rows()) ids.push_back(row.desID);
        return ids;
    }

    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    std::unique_ptr<PlaySession> session;
    std::vector<std::string> lines;
    std::string error;
};

}  // namespace sl::e2e

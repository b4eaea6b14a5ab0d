#pragma once
// What builds for the team carry: the version label, nodes that exist only against the
// staging server, nodes that show up now and then, a frame counter and a screenshot key.
#include <functional>
#include <random>
#include <string>

#include "platform/core/Component.h"

namespace sl {

class RichTextLabel;

// The server addresses the aids compare with (settings; the values are the team's).
struct ServerAddresses {
    static inline std::string stagingGameServer = "staging.storyloom.test:8080";
    static inline std::string stagingContent = "https://staging.storyloom.test/content/";
    static inline std::string productionContent = "https://content.storyloom.test/content/";
    static inline std::string inHouseContent = "http://127.0.0.1:8080/content/";
};

// The application version and language, the configuration's patch version once it is known,
// and which servers this build talks to when it is the staging one.
class VersionInfoText : public Component {
  public:
    RichTextLabel* label = nullptr;  // the node's own when unset
    static std::string text();

  protected:
    void awake() override;
    void update() override;
};

// Removes its node unless the game talks to the staging server.
class DebugObject : public Component {
  protected:
    void awake() override;
};

// Removes its node when `percentage` is at least a draw from 1 to 100.
class DestoryOnRandom : public Component {
  public:
    int percentage = 98;
    std::function<int()> draw;  // 1..100, uniform by default

  protected:
    void awake() override;
};

// The frames per second, smoothed.
class ShowFPS : public Component {
  public:
    RichTextLabel* fpsText = nullptr;  // the node's own when unset
    float deltaTime = 0;

  protected:
    void awake() override;
    void update() override;
};

// Writes a screenshot "N.png" (N counting from `number`) when the S key goes down; survives
// scene changes.
class ScreenCapturer : public Component {
  public:
    int number = 1;

  protected:
    void awake() override;
    void update() override;
};

}  // namespace sl

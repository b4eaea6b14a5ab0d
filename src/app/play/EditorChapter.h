#pragma once
// The chapter controller's authoring start: plays the script the interpreter already holds,
// with its resources gathered from the presenters and loaded from a package file, from the
// resume row stored for the chapter (its first row when none is stored). The start reveals
// the covered screen over 0.25 s and then enters the row.
#include <memory>

#include "platform/core/Component.h"

namespace sl {

class CameraEffect;
class ChapterResourcesLoader;
class DialogController;
class Package;

class EditorChapter : public Component {
  public:
    static constexpr double revealDuration = 0.25;

    // Scene settings.
    DialogController* dialogController = nullptr;
    ChapterResourcesLoader* resourcesLoader = nullptr;
    std::shared_ptr<Package> package;

    void LoadEditorChapter();
    void StartGame(int desID = 0);

    bool chapterLoaded() const { return chapterLoaded_; }
    // The first row has been entered.
    bool started() const { return started_; }

  private:
    Routine startGame(int desID);

    bool chapterLoaded_ = false;
    bool started_ = false;
};

// The stored resume row of a chapter: 0 when none is stored or it is no number.
int storedResumeRow(int bookID, int chapterID);

}  // namespace sl

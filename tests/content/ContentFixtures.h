/*
 * Helpers for tests of package loading. writePackage() turns lists of names and texts into a
 * package file on disk, FakePresenter answers a request for rows with a predictable list of
 * resources, and BundleEvents listens on the shared EventCenter from its constructor to its
 * destructor. A test writes its package first and makes the recorder before loading starts, so
 * that no event is missed; afterwards it reads the counters and the recorded events.
 */
#pragma once
// Packages made on the spot, a presenter that asks for what its rows name, and a recorder of
// the package events.
#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/package/PackageWriter.h"
#include "platform/package/TestFiles.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "story/interpreter/Dialog.h"

namespace sl::test {

// Can be filled by position, as loadMaster() does with {{}, {}, texts}, so the order of the
// members matters.
struct PackageContents {
    std::vector<std::string> pictures;
    std::vector<std::pair<std::string, std::string>> templates;  // name, document
    std::vector<std::pair<std::string, std::string>> texts;      // name, text
};

inline std::filesystem::path writePackage(const std::filesystem::path& file,
                                          const std::string& name, const PackageContents& contents,
                                          std::uint32_t version = 1) {
    PackageWriter w(name, version);
    // A name such as "bg" becomes the entry images/bg.png. The pictures all hold the same tiny
    // PNG, so only their names tell them apart.
    for (const auto& p : contents.pictures)
        (void)w.add(AssetKind::image, p, "images/" + p + ".png", tinyPng());
    for (const auto& [n, doc] : contents.templates)
        (void)w.add(AssetKind::nodeTemplate, n, "templates/" + n + ".json", bytesOf(doc));
    for (const auto& [n, text] : contents.texts)
        (void)w.add(AssetKind::text, n, "text/" + n + ".json", bytesOf(text));
    std::filesystem::create_directories(file.parent_path());
    // A failed write throws, which ends the calling test at once instead of letting it run on
    // without its package.
    if (Status s = w.write(file); !s) throw std::runtime_error(s.error());
    return file;
}

// Asks for the background of each of its rows and for "char_" + char_id of each line.
class FakePresenter : public Dialog {
  public:
    explicit FakePresenter(Utils::DIALOG_TYPE type) { setRespondingDialogType(type); }
    int asked = 0;
    std::vector<int> rowsSeen;
    void HideDialog() override {}
    void DoDialogAction(const DialogActionType&) override {}
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override {
        ++asked;
        std::vector<ChapterResource> needed;
        for (const ActionList& row : rows) {
            rowsSeen.push_back(row.des_id);
            if (row.action.background.changesPicture())
                needed.emplace_back(ChapterResourceType::BackgroundImage,
                                    row.action.background.bg_image);
            // line() is used without a check, so each row passed in must have a dialog line.
            needed.emplace_back(ChapterResourceType::Character,
                                "char_" + std::to_string(row.action.line()->char_id));
            // Asked for again with each row: three rows name "door_bell" three times, and repeats
            // are not removed here.
            needed.emplace_back(ChapterResourceType::Audio, "door_bell");
            needed.emplace_back(ChapterResourceType::MessageBox, "");
        }
        return needed;
    }
};

// Every package event raised while it lives.
class BundleEvents {
  public:
    struct Seen {
        std::string event;
        const void* sender;
        std::string name;  // the parameter for Downloaded and DownloadError
        float progress;    // the parameter for Downloading
    };
    BundleEvents() {
        for (std::string_view e :
             {EventNames::AssetBundleDownloaded, EventNames::AssetBundleDownloading,
              EventNames::AssetBundleDownloadError})
            EventCenter::instance().AddObserver(e, handlerFor(e));
    }
    ~BundleEvents() {
        for (std::string_view e :
             {EventNames::AssetBundleDownloaded, EventNames::AssetBundleDownloading,
              EventNames::AssetBundleDownloadError})
            EventCenter::instance().RemoveObserver(e, handlerFor(e));
    }
    std::vector<Seen> seen;
    int count(std::string_view event) const {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                              [&](const Seen& s) { return s.event == event; }));
    }

  private:
    // The destructor builds new handlers instead of keeping the first ones, so adding and removing
    // must agree on the same this and the same id for an event. The three ids keep the handlers of
    // one recorder apart.
    EventHandler handlerFor(std::string_view event) {
        int id = event == EventNames::AssetBundleDownloaded    ? 1
                 : event == EventNames::AssetBundleDownloading ? 2
                                                               : 3;
        return EventHandler::bind(
            this, id, [this, event = std::string(event)](const void* sender, const std::any& p) {
                Seen s{event, sender, {}, -1};
                // The pointer form of any_cast gives null for another type instead of throwing, so
                // a string parameter fills only name and leaves progress at -1, while a float does
                // the reverse. The type must match exactly: a double would fill neither.
                if (auto* n = std::any_cast<std::string>(&p)) s.name = *n;
                if (auto* f = std::any_cast<float>(&p)) s.progress = *f;
                seen.push_back(s);
            });
    }
};

}  // namespace sl::test

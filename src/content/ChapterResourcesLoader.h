#pragma once
// Everything a chapter's rows will show, gathered from the script and the presenters and
// loaded from the book's package in one pass before the first row plays, then served by type
// and name. What a resource's content holds:
//   Character, ButtonPrefab   Node*: the template instantiated under the loader's node, inactive
//   BackgroundImage, Dress    Sprite
//   CharacterPart             std::shared_ptr<const TemplateDocument> (not instantiated)
//   Audio, MessageBox         nothing (not loaded here)
// Pictures are read in the same pass but kept compressed (see PictureCache): while the chapter
// plays, those of the rows reachable next are decoded on worker threads ahead of the row that
// shows them, and PrepareRow makes a row's pictures ready before its screen is revealed.
#include <any>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/package/Package.h"
#include "content/RowPictures.h"
#include "platform/render/Sprite.h"
#include "story/ChapterScript.h"
#include "story/interpreter/ChapterResource.h"
#include "story/interpreter/Dialog.h"
#include "story/interpreter/IChapterResources.h"

namespace sl {

class DialogController;

class ChapterResourcesLoader : public Component, public IChapterResources {
  public:
    ~ChapterResourcesLoader() override;

    // The live loader, or null.
    static ChapterResourcesLoader* instance() { return instance_; }
    // The live loader; made on a node "ChapterResourcesManager" of the active scene when none.
    static ChapterResourcesLoader& Instance();

    // Presenters asked for their needs, searched in order (a scene setting).
    std::vector<Dialog*> DialogObjects;
    // Lists only grow, and what GetResource hands out stays where it is while the loader lives.
    std::map<ChapterResourceType, std::deque<ChapterResource>> Resources;
    // The book package to load from; set by the chapter controller before loading.
    std::shared_ptr<Package> ResourcesBundle;

    // Gathers and loads; does nothing for no script. Later calls load only what is new. Given
    // the row the chapter starts at, its pictures are read first and decoded while the rest
    // loads (PrepareRow then waits for what is left of that).
    void LoadRequiredResources(const ChapterScript* script,
                               std::optional<int> startDesID = std::nullopt);
    // The content, or null: silently when no resource of the type was asked for, with the
    // error "Resourse Not Found! Type:…Name:…" when the name is unknown or not loaded.
    const std::any* GetResource(ChapterResourceType type, std::string_view name) override;
    // Makes the pictures of the row with this des_id (the first row when none has it) ready
    // now: before a chapter's first row is shown. Those of the rows after it are decoded once
    // it has been entered and drawn (or the story went elsewhere), so that the workers do not
    // slow its first frames. Rows entered later get theirs decoded ahead without waiting.
    void PrepareRow(int desID);
    // How many rows ahead of the current one (along default links and choices) are decoded.
    static constexpr int lookAheadRows = 8;

    // Instantiates the template of a loaded Character or ButtonPrefab again.
    std::unique_ptr<Node> CopyResource(ChapterResourceType type, std::string_view name) override;
    // The dress-up resources the rows' key-value actions name (the book and chapter are unused).
    static std::vector<ChapterResource> GetGeneralResource(const std::vector<ActionList>& rows,
                                                           int bookID = 0, int chapterID = 0);
    // What one row needs: its dress-up and what the presenter of its line asks for. The lint
    // asks the same, so the game and the lint keep one rule.
    static std::vector<ChapterResource> RowResources(const std::vector<Dialog*>& presenters,
                                                     const ActionList& row);

  protected:
    void awake() override;
    void update() override;

  private:
    using ResourceKey = std::pair<ChapterResourceType, std::string>;
    void mapRowPictures(const std::vector<ActionList>& rows);
    void mapTemplatePictures(ChapterResource& r, const TemplateDocument& doc);
    void lookAheadFrom(int index);
    // Whether fetching ahead still waits for the prepared row to be shown.
    bool aheadHeld(const DialogController& controller);
    std::vector<ChapterResource> gatherNeeds(const std::vector<ActionList>& rows);
    void addNeeds(std::vector<ChapterResource> needed);
    // startNeeds: what the starting row shows, whose pictures are read and decoded first.
    void loadMissing(const std::vector<ChapterResource>& startNeeds);
    void loadPictures(std::vector<ChapterResource*>& pictures,
                      const std::vector<std::shared_ptr<const TemplateDocument>>& templates,
                      const std::set<std::string, std::less<>>& first);

    static inline ChapterResourcesLoader* instance_ = nullptr;
    std::vector<TextureRef> templatePictures_;
    // The pictures each loaded resource draws.
    std::map<ResourceKey, std::vector<TextureRef>> resourcePictures_;
    const ChapterScript* script_ = nullptr;
    RowPictures rowPictures_;
    int aheadOf_ = -1;  // the row whose successors were last fetched ahead
    struct AheadHold {
        unsigned entries;  // the interpreter's row entries when the row was prepared
        int index;         // and its row then
        bool entered;
    };
    std::optional<AheadHold> hold_;
    // The templates of the instantiated resources, for copies.
    std::map<ResourceKey, std::shared_ptr<const TemplateDocument>> templates_;
};

}  // namespace sl

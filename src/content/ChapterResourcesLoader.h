#pragma once
// Everything a chapter's rows will show, gathered from the script and the presenters and
// loaded from the book's package in one pass before the first row plays, then served by type
// and name. What a resource's content holds:
//   Character, ButtonPrefab   Node*: the template instantiated under the loader's node, inactive
//   BackgroundImage, Dress    Sprite
//   CharacterPart             std::shared_ptr<const TemplateDocument> (not instantiated)
//   Audio, MessageBox         nothing (not loaded here)
// Pictures are decoded on worker threads, all at once; pictures the templates name are
// loaded in the same pass and kept while the loader lives, so dressing up never waits.
#include <any>
#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/package/Package.h"
#include "platform/render/Sprite.h"
#include "story/ChapterScript.h"
#include "story/interpreter/ChapterResource.h"
#include "story/interpreter/Dialog.h"
#include "story/interpreter/IChapterResources.h"

namespace sl {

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

    // Gathers and loads; does nothing for no script. Later calls load only what is new.
    void LoadRequiredResources(const ChapterScript* script);
    // The content, or null: silently when no resource of the type was asked for, with the
    // error "Resourse Not Found! Type:…Name:…" when the name is unknown or not loaded.
    const std::any* GetResource(ChapterResourceType type, std::string_view name) override;
    // The dress-up resources the rows' key-value actions name (the book and chapter are unused).
    static std::vector<ChapterResource> GetGeneralResource(const std::vector<ActionList>& rows,
                                                           int bookID = 0, int chapterID = 0);

  protected:
    void awake() override;

  private:
    std::vector<ChapterResource> gatherNeeds(const std::vector<ActionList>& rows);
    void addNeeds(std::vector<ChapterResource> needed);
    void loadMissing();
    void loadPictures(std::vector<ChapterResource*>& pictures,
                      const std::vector<std::shared_ptr<const TemplateDocument>>& templates);

    static inline ChapterResourcesLoader* instance_ = nullptr;
    std::vector<TextureRef> templatePictures_;
};

}  // namespace sl

/*
 * Gathers what a chapter's rows need, loads it from the package and has the pictures of coming
 * rows decoded ahead. LoadRequiredResources merges the needs into Resources, fills their Content
 * through loadMissing and then builds rowPictures_ from resourcePictures_, so the mapping must
 * follow the loading. PrepareRow readies one row and sets a hold, which update consults before it
 * looks further ahead. The presenters and the package must be set before loading.
 */
#include "content/ChapterResourcesLoader.h"

#include <algorithm>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/template/Instantiate.h"
#include "platform/template/PictureCache.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

bool isTemplate(ChapterResourceType t) {
    return t == ChapterResourceType::Character || t == ChapterResourceType::ButtonPrefab ||
           t == ChapterResourceType::CharacterPart;
}

bool isPicture(ChapterResourceType t) {
    return t == ChapterResourceType::BackgroundImage || t == ChapterResourceType::Dress;
}

void logNotFound(const std::string& name) {
    logError("Object not found! ObjectName : {}", name);
}

// Null entries are skipped and the first presenter of the type wins, so the order of the list
// matters when two answer to the same type.
Dialog* presenterFor(const std::vector<Dialog*>& presenters, int32_t type) {
    auto it = std::find_if(presenters.begin(), presenters.end(), [&](Dialog* d) {
        return d && static_cast<int32_t>(d->RespondingDialogType()) == type;
    });
    return it == presenters.end() ? nullptr : *it;
}

}  // namespace

ChapterResourcesLoader::~ChapterResourcesLoader() {
    // A surplus loader that awake turned away is not instance_, so its end leaves the live one
    // registered.
    if (instance_ == this) instance_ = nullptr;
}

ChapterResourcesLoader& ChapterResourcesLoader::Instance() {
    if (instance_) return *instance_;
    Node& node = Engine::current().scenes().activeScene().createNode("ChapterResourcesManager");
    return node.addComponent<ChapterResourcesLoader>();
}

void ChapterResourcesLoader::awake() {
    if (instance_ && instance_ != this) {
        logWarning("ChapterResourcesLoader: a loader is already alive; this one on {} goes",
                   node().path());
        destroy();
        return;
    }
    instance_ = this;
}

// Keys match by substring, so a longer data_key that contains one of these names counts too. A
// hair value "h1" gives the Dress names "h1" and "h1_back", while a face value gives a
// CharacterPart. Repeated needs stay in the result; addNeeds drops them later.
std::vector<ChapterResource> ChapterResourcesLoader::GetGeneralResource(
    const std::vector<ActionList>& rows, int /*bookID*/, int /*chapterID*/) {
    static constexpr std::string_view dressKeys[] = {
        "CHOOSE_CHAR_EVENT_OUTFIT_KEY", "CHOOSE_CHAR_OUTFIT_KEY", "CHOOSE_CHAR_HEADDRESS_KEY",
        "CHOOSE_CHAR_NECKLACE_KEY"};
    std::vector<ChapterResource> needed;
    for (const ActionList& row : rows) {
        for (const KeyDataActionType& kv : row.action.key_data) {
            for (std::string_view key : dressKeys)
                if (kv.data_key.find(key) != std::string::npos)
                    needed.emplace_back(ChapterResourceType::Dress, kv.data_value);
            if (kv.data_key.find("CHOOSE_CHAR_HAIR_KEY") != std::string::npos) {
                needed.emplace_back(ChapterResourceType::Dress, kv.data_value);
                needed.emplace_back(ChapterResourceType::Dress, kv.data_value + "_back");
            }
            if (kv.data_key.find("CHOOSE_CHAR_FACE_KEY") != std::string::npos)
                needed.emplace_back(ChapterResourceType::CharacterPart, kv.data_value);
        }
    }
    std::erase_if(needed, [](const ChapterResource& r) { return r.Name.empty(); });
    return needed;
}

// Grouping lets a presenter see all the rows of its type in one call: line types 0, 2, 0 make a
// group 0 of two rows and a group 2 of one. Dress-up needs are taken from all rows, even those
// without a line. A type that has no presenter adds nothing.
std::vector<ChapterResource> ChapterResourcesLoader::gatherNeeds(
    const std::vector<ActionList>& rows) {
    // Rows grouped by their line's type, groups in order of first appearance.
    std::vector<std::pair<int32_t, std::vector<ActionList>>> groups;
    for (const ActionList& row : rows) {
        const DialogActionType* line = row.action.line();
        if (!line) continue;  // a row without a line is the script's error
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == line->type_id; });
        if (it == groups.end()) it = groups.insert(groups.end(), {line->type_id, {}});
        it->second.push_back(row);
    }
    std::vector<ChapterResource> needed = GetGeneralResource(rows);
    for (const auto& [type, group] : groups) {
        Dialog* presenter = presenterFor(DialogObjects, type);
        if (!presenter) continue;
        for (ChapterResource& r : presenter->GetRequiredResource(group))
            if (!r.Name.empty()) needed.push_back(std::move(r));
    }
    return needed;
}

std::vector<ChapterResource> ChapterResourcesLoader::RowResources(
    const std::vector<Dialog*>& presenters, const ActionList& row) {
    std::vector<ActionList> one{row};
    std::vector<ChapterResource> needed = GetGeneralResource(one);
    if (const DialogActionType* line = row.action.line())
        if (Dialog* presenter = presenterFor(presenters, line->type_id))
            for (ChapterResource& r : presenter->GetRequiredResource(one))
                if (!r.Name.empty()) needed.push_back(std::move(r));
    return needed;
}

// Rebuilt in full on each load, because the row indexes belong to one script. A need that has no
// entry in resourcePictures_, such as a picture that failed to load, adds nothing to its row.
void ChapterResourcesLoader::mapRowPictures(const std::vector<ActionList>& rows) {
    rowPictures_.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<TextureRef> pictures;
        for (const ChapterResource& need : RowResources(DialogObjects, rows[i])) {
            auto it = resourcePictures_.find({need.Type, need.Name});
            if (it != resourcePictures_.end())
                pictures.insert(pictures.end(), it->second.begin(), it->second.end());
        }
        rowPictures_.setRow(i, std::move(pictures));
    }
}

// A known entry is kept along with its Content, which is how a later load skips what is already
// there. Appending to a deque does not move its elements, so pointers handed out by GetResource
// stay valid; a vector would break that.
void ChapterResourcesLoader::addNeeds(std::vector<ChapterResource> needed) {
    for (ChapterResource& r : needed) {
        std::deque<ChapterResource>& list = Resources[r.Type];
        bool known = std::any_of(list.begin(), list.end(),
                                 [&](const ChapterResource& k) { return k.Name == r.Name; });
        if (!known) list.push_back(std::move(r));
    }
}

void ChapterResourcesLoader::LoadRequiredResources(const ChapterScript* script,
                                                   std::optional<int> startDesID) {
    if (!script) return;
    const std::vector<ActionList>& rows = script->Script().actionList;
    addNeeds(gatherNeeds(rows));
    std::vector<ChapterResource> startNeeds;
    // A des_id that no row has gives a negative index, which max turns into 0, the first row.
    if (startDesID && !rows.empty())
        startNeeds = RowResources(
            DialogObjects, rows[std::max(script->GetActionIndexbyDesID(*startDesID), 0)]);
    loadMissing(startNeeds);
    // Only the pointer is kept, so the script must stay alive for as long as PrepareRow or update
    // may run.
    script_ = script;
    mapRowPictures(script->Script().actionList);
    // Forgets the last row looked ahead from, so that the same index in a newly loaded script is
    // fetched again.
    aheadOf_ = -1;
}

void ChapterResourcesLoader::PrepareRow(int desID) {
    if (!script_) return;
    const int index = std::max(script_->GetActionIndexbyDesID(desID), 0);
    engine().service<PictureCache>().makeReady(rowPictures_.of(static_cast<std::size_t>(index)));
    aheadOf_ = -1;
    const DialogController* controller = DialogController::instanceOrNull();
    // Without a controller nothing would report that the row was entered, so there is nothing to
    // wait for.
    if (!controller) {
        lookAheadFrom(index);
        return;
    }
    // Records the entry count and row index as they are before the prepared row is entered;
    // aheadHeld detects the entry by comparing against them.
    hold_ = AheadHold{controller->rowEntries(), controller->CurrentActionIndex(), false};
}

// Changes the hold as well as testing it, so it must run once per update. Say the hold was taken
// at 4 entries and index 2. While both stay the same it returns true. When the count becomes 5,
// the first call marks the hold entered and still returns true, and the next one drops it and
// returns false. If the index changes without a new entry, the hold is dropped at once.
bool ChapterResourcesLoader::aheadHeld(const DialogController& controller) {
    if (!hold_) return false;
    if (controller.rowEntries() != hold_->entries) {
        // Entered: the frame now running draws it; the workers start after it.
        if (!hold_->entered) return hold_->entered = true;
    } else if (controller.CurrentActionIndex() == hold_->index) {
        return true;
    }
    hold_.reset();
    return false;
}

void ChapterResourcesLoader::update() {
    const DialogController* controller = DialogController::instanceOrNull();
    // Row indexes of another script would not match rowPictures_, so nothing is fetched while the
    // controller plays one.
    if (!script_ || !controller || controller->chapterScript() != script_) return;
    if (aheadHeld(*controller)) return;
    lookAheadFrom(controller->CurrentActionIndex());
}

void ChapterResourcesLoader::lookAheadFrom(int index) {
    // update comes here every frame once no hold is left; this test limits the prefetch to once
    // per change of row.
    if (index == aheadOf_) return;
    aheadOf_ = index;
    engine().service<PictureCache>().prefetch(rowPictures_.ahead(*script_, index, lookAheadRows));
}

// Works in two phases: it first sorts the unloaded entries into pictures and parsed templates,
// then reads all pictures together and only after that fills in the templates. Entries that fail
// keep an empty Content, so a later load tries them again.
void ChapterResourcesLoader::loadMissing(const std::vector<ChapterResource>& startNeeds) {
    auto startsWith = [&](const ChapterResource& r) {
        return std::any_of(startNeeds.begin(), startNeeds.end(), [&](const ChapterResource& n) {
            return n.Type == r.Type && n.Name == r.Name;
        });
    };
    // Holds picture names only: for a template of the starting row its sprite names go in, not its
    // own name.
    std::set<std::string, std::less<>> first;
    std::vector<ChapterResource*> pictures;
    std::vector<std::pair<ChapterResource*, std::shared_ptr<const TemplateDocument>>> templates;
    for (auto& [type, list] : Resources) {
        if (!isPicture(type) && !isTemplate(type)) continue;
        for (ChapterResource& r : list) {
            if (r.IsLoaded()) continue;
            if (!ResourcesBundle) {
                logNotFound(r.Name);
            } else if (isPicture(type)) {
                if (ResourcesBundle->contains(AssetKind::image, r.Name)) {
                    pictures.push_back(&r);
                    if (startsWith(r)) first.insert(r.Name);
                } else {
                    logNotFound(r.Name);
                }
            } else if (auto doc = ResourcesBundle->loadTemplate(r.Name)) {
                if (startsWith(r)) first.insert((*doc)->spriteNames.begin(), (*doc)->spriteNames.end());
                templates.emplace_back(&r, std::move(*doc));
            } else {
                // A template that is in the package but cannot be loaded gets its own error before
                // the general one.
                if (ResourcesBundle->contains(AssetKind::nodeTemplate, r.Name))
                    logError("{}", doc.error());
                logNotFound(r.Name);
            }
        }
    }
    std::vector<std::shared_ptr<const TemplateDocument>> docs;
    for (auto& [r, doc] : templates) docs.push_back(doc);
    // Must come before the loop below, because mapTemplatePictures looks the sprites up in the
    // cache that this call fills.
    loadPictures(pictures, docs, first);

    for (auto& [r, doc] : templates) {
        mapTemplatePictures(*r, *doc);
        // Parts are kept as documents and never enter templates_, so CopyResource returns null for
        // them.
        if (r->Type == ChapterResourceType::CharacterPart) {
            r->Content = doc;
            continue;
        }
        templates_[{r->Type, r->Name}] = doc;
        std::unique_ptr<Node> made = instantiate(*doc, {ResourcesBundle.get(), nullptr});
        // Made inactive before it joins the tree, so it is never active under the loader. The
        // loader's node owns it, and Content holds a plain pointer.
        made->setActive(false);
        Node& placed = node().addChild(std::move(made));
        placed.setPosition({0, 0});
        placed.setRotation(0);
        r->Content = &placed;
    }
}

// The names list starts with one name per entry of pictures, in the same order, followed by
// template sprites not yet seen. Index i below pictures.size() therefore belongs to pictures[i]:
// with 3 pictures and 2 further sprites, textures 3 and 4 are the sprites'. A name wanted both as
// a background and as a dress is listed twice, which keeps the positions matched.
void ChapterResourcesLoader::loadPictures(
    std::vector<ChapterResource*>& pictures,
    const std::vector<std::shared_ptr<const TemplateDocument>>& templates,
    const std::set<std::string, std::less<>>& first) {
    std::vector<std::string> names;
    for (ChapterResource* r : pictures) names.push_back(r->Name);
    std::set<std::string, std::less<>> seen(names.begin(), names.end());
    for (const auto& doc : templates)
        for (const std::string& sprite : doc->spriteNames)
            if (seen.insert(sprite).second) names.push_back(sprite);
    if (names.empty()) return;
    PictureCache& cache = engine().service<PictureCache>();
    // The starting row's pictures go to the workers before the rest is read.
    std::vector<std::string> firstNames;
    for (const std::string& name : names)
        if (first.contains(name)) firstNames.push_back(name);
    cache.prefetch(cache.preload(*ResourcesBundle, firstNames));
    // Asks for the first names again along with the rest, so that the result lines up with names.
    std::vector<TextureRef> textures = cache.preload(*ResourcesBundle, names);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (textures[i]) {
            pictures[i]->Content = Sprite(textures[i]);
            resourcePictures_[{pictures[i]->Type, pictures[i]->Name}] = {textures[i]};
        } else {
            logNotFound(pictures[i]->Name);
        }
    }
    for (std::size_t i = pictures.size(); i < textures.size(); ++i)
        if (textures[i]) templatePictures_.push_back(textures[i]);
}

void ChapterResourcesLoader::mapTemplatePictures(ChapterResource& r, const TemplateDocument& doc) {
    std::vector<TextureRef>& drawn = resourcePictures_[{r.Type, r.Name}];
    PictureCache& cache = engine().service<PictureCache>();
    for (const std::string& sprite : doc.spriteNames)
        if (TextureRef t = cache.find(*ResourcesBundle, sprite)) drawn.push_back(std::move(t));
}

const std::any* ChapterResourcesLoader::GetResource(ChapterResourceType type,
                                                    std::string_view name) {
    auto it = Resources.find(type);
    if (it == Resources.end()) return nullptr;
    // addNeeds keeps names unique within a type, so the search can stop at the first match; one
    // that is not loaded falls through to the error.
    for (const ChapterResource& r : it->second) {
        if (r.Name != name) continue;
        if (r.IsLoaded()) return &r.Content;
        break;
    }
    logError("Resourse Not Found! Type:{}Name:{}", chapterResourceTypeName(type), name);
    return nullptr;
}

// The caller owns the copy, which comes inactive and without a parent. A name whose template was
// never loaded gives null without a log entry.
std::unique_ptr<Node> ChapterResourcesLoader::CopyResource(ChapterResourceType type,
                                                           std::string_view name) {
    auto it = templates_.find(std::pair{type, std::string(name)});
    if (it == templates_.end()) return nullptr;
    std::unique_ptr<Node> copy = instantiate(*it->second, {ResourcesBundle.get(), nullptr});
    copy->setActive(false);
    return copy;
}

}  // namespace sl

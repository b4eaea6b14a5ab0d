// What a chapter's rows name that the package (or, for sounds, the app) must hold. The names
// come from the presenters and the chapter resources themselves, as the game gathers them.
#include <fmt/format.h>

#include <optional>
#include <set>

#include "story/audio/BuiltInClips.h"
#include "story/interpreter/DialogController.h"
#include "story/script/ChapterScript.h"
#include "tools/lint/LintCheck.h"
#include "tools/lint/PresenterStage.h"

namespace sl::tools::checks {
namespace {

// Once per name: the first row that names it carries the problem.
class Missing {
  public:
    Missing(const ChapterLintInput& in, std::vector<ScriptProblem>& out) : in_(in), out_(out) {}

    void need(AssetKind kind, const std::string& name, int row, json::Path where,
              std::string_view what) {
        if (name.empty() || in_.package.contains(kind, name) || !seen_.emplace(kind, name).second)
            return;
        report(row, std::move(where),
               fmt::format("{} \"{}\" is not in the package {}", what, name, in_.package.name()));
    }
    void report(int row, json::Path where, std::string text) {
        out_.push_back(
            {Diagnostic::Kind::error, row, rows()[row].des_id, std::move(where), std::move(text)});
    }
    const std::vector<ActionList>& rows() const { return in_.script.Script().actionList; }

  private:
    const ChapterLintInput& in_;
    std::vector<ScriptProblem>& out_;
    std::set<std::pair<AssetKind, std::string>> seen_;
};

// Where in the row the author names the resource, for the diagnostic's place: the background,
// the dress-up value it is made from, the picture choice whose object it is, the speaker.
json::Path placeOf(const ActionList& row, const ChapterResource& need) {
    if (need.Type == ChapterResourceType::BackgroundImage)
        return {"action", "background", "bg_image"};
    for (const KeyDataActionType& kv : row.action.key_data)
        if (!kv.data_value.empty() && need.Name.starts_with(kv.data_value))
            return {"action", "key_data"};
    const DialogActionType* line = row.action.line();
    if (line && !line->image_choice.empty()) {
        for (size_t c = 0; c < line->image_choice.size(); ++c)
            if (need.Name.ends_with("_" + std::to_string(line->image_choice[c].choice_obj_id)))
                return {"action", "dialog", size_t{0}, "image_choice", c, "choice_obj_id"};
        return {"action", "dialog", size_t{0}, "image_choice"};
    }
    if (need.Type == ChapterResourceType::Character)
        return {"action", "dialog", size_t{0}, "char_id"};
    return {};
}

// The package asset a resource is loaded from and how the author knows it; none for what the
// chapter's resources do not load from the package.
std::optional<std::pair<AssetKind, std::string_view>> assetOf(ChapterResourceType type) {
    using T = ChapterResourceType;
    switch (type) {
        case T::Character:
            return std::pair{AssetKind::nodeTemplate, "the character template"};
        case T::ButtonPrefab:
            return std::pair{AssetKind::nodeTemplate, "the choice template"};
        case T::CharacterPart:
            return std::pair{AssetKind::nodeTemplate, "the character part"};
        case T::BackgroundImage:
            return std::pair{AssetKind::image, "the background picture"};
        case T::Dress:
            return std::pair{AssetKind::image, "the outfit picture"};
        case T::Audio:
        case T::MessageBox:
            break;
    }
    return std::nullopt;
}

}  // namespace

// Asked of the presenters themselves, as the game's chapter resources ask them.
void presenterResources(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    if (!in.stage) return;
    Missing missing(in, out);
    for (size_t i = 0; i < missing.rows().size(); ++i) {
        const ActionList& row = missing.rows()[i];
        for (const ChapterResource& need : in.stage->resourcesOf(row))
            if (auto asset = assetOf(need.Type))
                missing.need(asset->first, need.Name, static_cast<int>(i), placeOf(row, need),
                             asset->second);
    }
}

void soundsAndMusic(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    Missing missing(in, out);
    std::set<std::string> reported;
    auto need = [&](int row, const std::string& clip, json::Path where, std::string_view what) {
        if (builtInClipFile(clip) || !reported.insert(clip).second) return;
        missing.report(row, std::move(where),
                       fmt::format("{} \"{}\" is not among the app's sounds", what, clip));
    };
    for (size_t i = 0; i < missing.rows().size(); ++i) {
        const Action& action = missing.rows()[i].action;
        int row = static_cast<int>(i);
        if (!action.audio.audio_name.empty())
            need(row, "Sounds/SFX/" + action.audio.audio_name, {"action", "audio", "audio_name"},
                 "the sound");
        // Music 0 is the format's default, which every row without music carries.
        if (action.music.music_id > 0)
            need(row,
                 fmt::format("Sounds/Music/{}{}", DialogController::musicPrefix,
                             action.music.music_id),
                 {"action", "music", "music_id"}, "the music");
    }
}

}  // namespace sl::tools::checks

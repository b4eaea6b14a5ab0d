// What a chapter's rows name that the package (or, for sounds, the app) must hold. Names are
// made by the same code that gathers them for play: the presenters' and the loader's.
#include <fmt/format.h>

#include <set>

#include "content/ChapterResourcesLoader.h"
#include "dialogs/ChatDialogSystem.h"
#include "story/audio/BuiltInClips.h"
#include "story/interpreter/DialogController.h"
#include "story/script/ChapterScript.h"
#include "tools/lint/LintCheck.h"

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
        out_.push_back({Diagnostic::Kind::error, row, rows()[row].des_id, std::move(where),
                        std::move(text)});
    }
    const std::vector<ActionList>& rows() const { return in_.script.Script().actionList; }

  private:
    const ChapterLintInput& in_;
    std::vector<ScriptProblem>& out_;
    std::set<std::pair<AssetKind, std::string>> seen_;
};

json::Path inLine(std::string_view field) {
    return {"action", "dialog", size_t{0}, std::string(field)};
}

bool showsSpeaker(Utils::DIALOG_TYPE type) {
    using T = Utils::DIALOG_TYPE;
    return type == T::left_dialog || type == T::right_dialog || type == T::title_dialog;
}

}  // namespace

void characterTemplates(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    Missing missing(in, out);
    for (size_t i = 0; i < missing.rows().size(); ++i) {
        const DialogActionType* line = missing.rows()[i].action.line();
        if (!line || !showsSpeaker(line->dialogType())) continue;
        missing.need(AssetKind::nodeTemplate, ChatDialogSystem::getCharacterPrefabName(*line),
                     static_cast<int>(i), inLine("char_id"), "the character template");
    }
}

void backgroundPictures(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    Missing missing(in, out);
    for (size_t i = 0; i < missing.rows().size(); ++i) {
        const BackgroundActionType& bg = missing.rows()[i].action.background;
        if (!bg.changesPicture()) continue;
        missing.need(AssetKind::image, bg.bg_image, static_cast<int>(i),
                     {"action", "background", "bg_image"}, "the background picture");
    }
}

void imageChoiceTemplates(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    Missing missing(in, out);
    for (size_t i = 0; i < missing.rows().size(); ++i) {
        const DialogActionType* line = missing.rows()[i].action.line();
        if (!line || line->dialogType() != Utils::DIALOG_TYPE::image_choice_dialog) continue;
        for (size_t c = 0; c < line->image_choice.size(); ++c) {
            const ImageChoice& choice = line->image_choice[c];
            bool player = line->is_my_char && choice.is_player;
            missing.need(AssetKind::nodeTemplate,
                         fmt::format("{}{}", player ? "myChar_" : "image_choice_",
                                     choice.choice_obj_id),
                         static_cast<int>(i),
                         {"action", "dialog", size_t{0}, "image_choice", c, "choice_obj_id"},
                         player ? "the player's character template" : "the choice template");
        }
    }
}

void dressUpParts(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    Missing missing(in, out);
    for (size_t i = 0; i < missing.rows().size(); ++i) {
        std::vector<ActionList> one{missing.rows()[i]};
        for (const ChapterResource& r : ChapterResourcesLoader::GetGeneralResource(one, 0, 0)) {
            bool part = r.Type == ChapterResourceType::CharacterPart;
            missing.need(part ? AssetKind::nodeTemplate : AssetKind::image, r.Name,
                         static_cast<int>(i), {"action", "key_data"},
                         part ? "the character part" : "the outfit picture");
        }
    }
}

void soundsAndMusic(const ChapterLintInput& in, std::vector<ScriptProblem>& out) {
    Missing missing(in, out);
    std::set<std::string> reported;
    auto need = [&](int row, const std::string& clip, json::Path where, std::string_view what) {
        if (builtInClipFile(clip) || !reported.insert(clip).second) return;
        missing.report(row, std::move(where), fmt::format("{} \"{}\" is not among the app's sounds",
                                                          what, clip));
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

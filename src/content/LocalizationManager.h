#pragma once
// Every player-visible system text by key, in the current language. The table comes from the
// built-in resources ("Language/language_" + code) until the "master" package is loaded; the
// first lookup after that reads "language_" + code from "master" and keeps it for the run.
// A key the table lacks answers "Localized text not found". A table that cannot be found or
// read is logged ("Cannot find file!") and the table in use is kept.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Singleton.h"

namespace sl {

class BuiltInResources;

class LocalizationManager : public PersistentSingleton<LocalizationManager> {
  public:
    static constexpr std::string_view missingTextString = "Localized text not found";

    // The manager; made on a persistent node "LocalizationManager" when there is none.
    static LocalizationManager& Instance();
    // Where the current language code comes from (the game data's language); "en" until set.
    static void setLanguageCodeSource(std::function<std::string()> source);
    static std::string currentLanguageCode();

    std::string GetLocalizedValue(std::string_view key);
    bool GetLocalizedValueExist(std::string_view key);
    bool GetIsReady() const { return isReady_; }
    bool loadedAssetBundle() const { return loadedAssetBundle_; }
    std::size_t entryCount() const { return localizedText_.size(); }

    // Loads the table: from "master" when it is loaded, else from the built-in resources.
    void initLocalizationData();
    // The built-in resources to read (the app's by default).
    void setBuiltInResources(BuiltInResources* resources) { builtIn_ = resources; }

  protected:
    void awake() override;

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    void checkMaster();
    bool readTable(std::string_view text, std::string_view from);

    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> localizedText_;
    bool isReady_ = false;
    bool loadedAssetBundle_ = false;
    BuiltInResources* builtIn_ = nullptr;
};

}  // namespace sl

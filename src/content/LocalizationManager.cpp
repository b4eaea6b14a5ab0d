/*
 * Keeps one key-to-text table in localizedText_ and answers lookups from it. awake loads the first
 * table once the object has claimed the singleton place. Both getters go through checkMaster
 * first, so a plain lookup can load a second table and replace the whole map before it searches.
 * The language code is asked for at load time, so a change of language shows up only with the next
 * initLocalizationData.
 */
#include "content/LocalizationManager.h"

#include "content/AssetBundleManager.h"
#include "content/LocalizationData.h"
#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/package/BuiltInResources.h"

namespace sl {
namespace {

// A function-local static is built on first use, so a source can be set before any manager exists.
std::function<std::string()>& languageSource() {
    static std::function<std::string()> source;
    return source;
}

std::shared_ptr<Package> loadedMaster() {
    AssetBundleManager* bundles = AssetBundleManager::instance();
    return bundles ? bundles->GetLoadedBundle("master") : nullptr;
}

}  // namespace

void LocalizationManager::setLanguageCodeSource(std::function<std::string()> source) {
    languageSource() = std::move(source);
}

// Falls back to "en" in two cases: no source is set, or the source returns an empty code.
std::string LocalizationManager::currentLanguageCode() {
    std::string code = languageSource() ? languageSource()() : std::string();
    return code.empty() ? "en" : code;
}

LocalizationManager& LocalizationManager::Instance() {
    if (LocalizationManager* manager = instance()) return *manager;
    Node& node = Engine::current().scenes().persistentScene().createNode("LocalizationManager");
    return node.addComponent<LocalizationManager>();
}

void LocalizationManager::awake() {
    if (!claimInstance()) return;
    initLocalizationData();
}

bool LocalizationManager::readTable(std::string_view text, std::string_view from) {
    auto table = json::read<LocalizationData>(text);
    if (!table) {
        logError("Cannot find file! {} cannot be read: {}", from, table.error());
        return false;
    }
    // Built aside, so a text that fails to parse leaves localizedText_ untouched.
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> fresh;
    for (LocalizationItem& item : table->items) {
        // The key is copied and not moved because the warning still needs it.
        if (!fresh.emplace(item.key, std::move(item.value)).second)
            logWarning("Localization: key \"{}\" is listed twice in {}; the first text is kept",
                       item.key, from);
    }
    localizedText_ = std::move(fresh);
    return true;
}

void LocalizationManager::initLocalizationData() {
    const std::string code = currentLanguageCode();
    logInfo("Localization language: {}", code);
    std::shared_ptr<Package> master = loadedMaster();
    Result<std::string> text = Error{""};
    std::string from;
    if (master) {
        // Set before the read: a failed read must not make checkMaster try again on every lookup.
        loadedAssetBundle_ = true;  // "master" is read once, whatever it holds
        from = "master/language_" + code;
        text = master->loadText("language_" + code);
    } else {
        BuiltInResources& builtIn = builtIn_ ? *builtIn_ : BuiltInResources::shared();
        from = "Language/language_" + code;
        text = builtIn.loadText(from);
    }
    if (!text) {
        logError("Cannot find file! {}: {}", from, text.error());
        return;
    }
    if (!readTable(*text, from)) return;
    logInfo("Data loaded, dictionary contains: {} entries", localizedText_.size());
    // A later load that fails returns before this line, so readiness once reached stays true with
    // the older table.
    isReady_ = true;
}

void LocalizationManager::checkMaster() {
    if (!loadedAssetBundle_ && loadedMaster()) initLocalizationData();
}

std::string LocalizationManager::GetLocalizedValue(std::string_view key) {
    checkMaster();
    auto it = localizedText_.find(key);
    return it == localizedText_.end() ? std::string(missingTextString) : it->second;
}

bool LocalizationManager::GetLocalizedValueExist(std::string_view key) {
    checkMaster();
    return localizedText_.contains(key);
}

}  // namespace sl

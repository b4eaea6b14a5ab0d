#pragma once
// Where story text finds the player's name for "<myname>". The chapter interpreter installs
// a lookup while it exists (it reads the name stored for its current book and chapter); with
// nothing installed there is no interpreter, and the placeholder stays an ordinary tag.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Engine.h"

namespace sl {

class PlayerNameSource : public EngineService {
public:
    using Lookup = std::function<std::string()>;

    // `owner` is the installing component; its destruction uninstalls the lookup.
    void install(const void* owner, Lookup lookup);
    void uninstall(const void* owner);
    // The stored name ("" when none is stored), or nothing when no interpreter exists.
    std::optional<std::string> playerName() const;

    void onDestroyed(const void* nodeOrComponent) override { uninstall(nodeOrComponent); }

    static constexpr std::string_view placeholder = "<myname>";
    // Replaces every placeholder in the text when an interpreter exists.
    static std::string substitute(std::string content);

private:
    const void* owner_ = nullptr;
    Lookup lookup_;
};

}  // namespace sl

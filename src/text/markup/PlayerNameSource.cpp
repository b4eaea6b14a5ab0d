/*
 * Keeps one lookup at a time and uses it to replace the placeholder in text; a second install
 * takes the place of the first.
 */
#include "text/markup/PlayerNameSource.h"

namespace sl {

void PlayerNameSource::install(const void* owner, Lookup lookup) {
    owner_ = owner;
    lookup_ = std::move(lookup);
}

void PlayerNameSource::uninstall(const void* owner) {
    // An earlier owner may be destroyed after a new one has installed, so a pointer other than the
    // current owner changes nothing.
    if (owner != owner_ || !owner_) return;
    owner_ = nullptr;
    lookup_ = nullptr;
}

std::optional<std::string> PlayerNameSource::playerName() const {
    if (!lookup_) return std::nullopt;
    return lookup_();
}

std::string PlayerNameSource::substitute(std::string content) {
    if (!Engine::exists() || content.find(placeholder) == std::string::npos) return content;
    const auto* source = Engine::current().findService<PlayerNameSource>();
    std::optional<std::string> name = source ? source->playerName() : std::nullopt;
    // An empty name still replaces the placeholder; a missing service or lookup leaves it in the
    // text.
    if (!name) return content;
    std::string out;
    out.reserve(content.size());
    std::size_t from = 0;
    for (std::size_t at; (at = content.find(placeholder, from)) != std::string::npos;
         from = at + placeholder.size()) {
        out.append(content, from, at - from);
        out.append(*name);
    }
    out.append(content, from);
    return out;
}

}  // namespace sl

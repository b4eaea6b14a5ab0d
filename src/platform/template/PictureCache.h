#pragma once
// The pictures of asset sources (a package, the built-in resources), keyed by source and name,
// so that every template instance and every chapter resource that names the same picture
// shares one texture. A picture is kept as its compressed bytes; its texture knows its size
// from the file header and holds pixels only while they fit a memory budget: decoded on worker
// threads ahead of need (prefetch), or when first drawn, and the least recently shown let go
// first when room is needed. A frame never waits for a decode, except where frames must repeat
// exactly (a fixed-step clock: headless runs and tests), whose draws decode what they miss.
// The cache does not keep textures alive: whoever uses one holds it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/template/AssetSource.h"
#include "platform/template/PictureDecoders.h"

namespace sl {

class PictureCache final : public EngineService, public TextureFeeder {
  public:
    static constexpr std::size_t defaultBudget = std::size_t{44} << 20;

    explicit PictureCache(Engine& engine);
    ~PictureCache() override;

    // The texture, or null when the source has no such picture or it cannot be read (logged
    // once per picture). Its pixels may not be in memory yet.
    TextureRef texture(AssetSource& source, std::string_view name);
    // texture() for many names; the answer holds one texture (or null) per name.
    std::vector<TextureRef> preload(AssetSource& source, const std::vector<std::string>& names);
    TextureRef find(const AssetSource& source, std::string_view name) const;

    // Decodes these on the workers, nearest need first, as far as the budget allows.
    void prefetch(const std::vector<TextureRef>& textures);
    // Waits until these are in memory, or found undecodable or too large for the budget (each
    // logged once): for the pictures of a screen about to be revealed.
    void makeReady(const std::vector<TextureRef>& textures);

    // Bytes of decoded pixels kept at most, the renderer's copies of them for drawing included
    // (pictures on screen are never let go).
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t budget() const { return budget_; }
    std::size_t residentBytes() const;
    // Pictures given to the workers and not yet collected.
    std::size_t decoding() const { return decoders_.pending(); }
    // Times a picture was drawn before its pixels were in memory, so the one shown before (or
    // nothing) stood in its place: how often fetching ahead fell short.
    std::size_t latePictures() const { return late_; }
    // Whether a draw of a picture not in memory decodes it on the spot (default: the clock
    // is fixed-step).
    void setDrawsWait(bool wait) { drawsWait_ = wait; }

    void runPhase(FramePhase phase) override;
    void wanted(const Texture& texture) override;

  private:
    enum class State { idle, queued, failed };
    struct Entry {
        std::weak_ptr<Texture> texture;
        PictureDecoders::Bytes bytes;
        State state = State::idle;
        std::uint64_t rank = 0;  // how soon it is needed (see rankOf)
        bool refusalLogged = false;
        bool late = false;  // drawn before it was in memory, since it last came in
    };
    static std::string keyOf(const AssetSource& source, std::string_view name);
    TextureRef load(AssetSource& source, const std::string& name);
    std::uint64_t rankOf(const Entry& entry, const Texture& texture) const;
    std::uint64_t frameNow() const;
    // What the pictures hold, `besides` left out, and those that may go to make room for a
    // need of `rank` (none on screen), least needed first.
    struct Holding {
        std::size_t used = 0;
        std::vector<std::pair<std::uint64_t, TextureRef>> movable;
    };
    Holding holding(const Texture* besides, std::uint64_t rank) const;
    // What a picture holds or is about to (queued for the workers), and what all of them do.
    static std::size_t bytesHeld(const Entry& entry, const Texture& texture);
    std::size_t bytesHeld() const;
    // How many of the movable must go, first first, for `need` more bytes to fit (all when
    // they cannot); h.used is what stays.
    std::size_t letGo(Holding& h, std::size_t need) const;
    // Makes room for `texture` among pictures needed later than `rank`; false when it cannot.
    bool makeRoom(const Texture& texture, std::uint64_t rank, bool evict);
    // Copies made while drawing ask no room: the frame after them, the least recently shown
    // pictures go until the budget holds again (or only those on screen are left).
    void trim();
    // True when it is, or will be, in memory: queued for the workers unless toWorkers is false
    // (the caller decodes it), or refused for the budget (logged once when logRefusal).
    bool request(Entry& entry, const Texture& texture, std::uint64_t rank, bool logRefusal,
                 bool toWorkers = true);
    void install(Entry& entry, const std::string& key, DecodedPicture picture);
    void collect(bool wait);
    void prune();

    Engine& engine_;
    std::size_t budget_ = defaultBudget;
    bool drawsWait_;
    std::unordered_map<std::string, Entry> entries_;
    std::size_t entriesAfterPrune_ = 0;
    std::size_t late_ = 0;
    PictureDecoders decoders_;
};

}  // namespace sl

/*
 * Hands out textures by source and name, keeps their file bytes, and fills in the pixels when a
 * texture is wanted or fetched ahead, all within a memory budget. A request raises the picture's
 * rank, evicts lower-ranked pictures that are off screen and queues the bytes for the decoders;
 * collect then takes finished surfaces and installs them. Entries refer to textures weakly, so
 * callers must hold the references they were given. runPhase collects, trims and prunes in the
 * routines phase.
 */
#include "platform/template/PictureCache.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/template/PictureSize.h"

namespace sl {
namespace {

// Ranks order needs: a frame's number times this, plus the place within the frame (pictures
// drawn in a frame come before those fetched ahead in it, nearest first).
constexpr std::uint64_t ranksPerFrame = 1024;
// For frame 5 a drawn picture ranks 5 * 1024 + 1023 = 6143, one made ready 6142 and the nearest
// fetched ahead 6141. Frame 6 starts at 6144, so a later frame outranks everything from an earlier
// one.
constexpr std::uint64_t drawnRank = ranksPerFrame - 1;
constexpr std::uint64_t readyRank = ranksPerFrame - 2;
constexpr std::uint64_t nearestAheadRank = ranksPerFrame - 3;

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

}  // namespace

// With a fixed-step clock, wanted() gets the pixels before it returns; otherwise it only queues
// them and the frame goes on.
PictureCache::PictureCache(Engine& engine)
    : engine_(engine), drawsWait_(engine.clock().isFixedStep()) {
    engine_.joinPhase(FramePhase::routines, *this);
}

PictureCache::~PictureCache() {
    engine_.leavePhase(*this);
    // Textures that outlive the cache draw nothing rather than call it.
    for (auto& [key, entry] : entries_)
        if (TextureRef t = entry.texture.lock()) t->release();
}

std::string PictureCache::keyOf(const AssetSource& source, std::string_view name) {
    return std::string(source.sourceName()) + "/" + std::string(name);
}

TextureRef PictureCache::find(const AssetSource& source, std::string_view name) const {
    auto it = entries_.find(keyOf(source, name));
    return it == entries_.end() ? nullptr : it->second.texture.lock();
}

TextureRef PictureCache::texture(AssetSource& source, std::string_view name) {
    // An entry whose texture has died gives null here too, so the bytes are read again and the
    // entry is replaced.
    if (TextureRef known = find(source, name)) return known;
    return load(source, std::string(name));
}

std::vector<TextureRef> PictureCache::preload(AssetSource& source,
                                              const std::vector<std::string>& names) {
    std::vector<TextureRef> result;
    result.reserve(names.size());
    for (const std::string& name : names) result.push_back(texture(source, name));
    return result;
}

TextureRef PictureCache::load(AssetSource& source, const std::string& name) {
    auto loaded = source.loadImageBytes(name);  // packages are read on this thread only
    if (!loaded) {
        logError("Picture \"{}\" of {}: {}", name, source.sourceName(), loaded.error());
        return nullptr;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*loaded));
    const std::string key = keyOf(source, name);
    std::optional<PictureSize> size = readPictureSize(*bytes);
    DecodedPicture decoded;
    if (!size) {
        // A header this reader does not know: decoded now to learn the size.
        decoded = decodePicture(*bytes);
        if (!decoded.surface) {
            logError("Picture \"{}\" of {} could not be decoded: {}", name, source.sourceName(),
                     decoded.error);
            return nullptr;
        }
        size = PictureSize{decoded.surface->w, decoded.surface->h};
    }
    TextureRef made = engine_.service<Renderer>().fedTexture(size->width, size->height, key, *this);
    if (!made) {
        // The surface is null when the header gave the size, which SDL_FreeSurface accepts.
        SDL_FreeSurface(decoded.surface);
        return nullptr;
    }
    Entry& entry = entries_[key];
    // A whole new Entry also drops the rank, state and flags left by an earlier texture under this
    // key.
    entry = Entry{made, std::move(bytes)};
    if (decoded.surface) install(entry, key, std::move(decoded));
    return made;
}

std::uint64_t PictureCache::frameNow() const {
    const Renderer* renderer = engine_.findService<Renderer>();
    return renderer ? renderer->frameIndex() : 0;
}

std::uint64_t PictureCache::rankOf(const Entry& entry, const Texture& texture) const {
    const std::uint64_t drawn =
        texture.lastDrawn() ? texture.lastDrawn() * ranksPerFrame + drawnRank : 0;
    // The higher rank wins, so a picture last drawn long ago but just fetched ahead is not the
    // first to go. A lastDrawn of 0 means it was never drawn.
    return std::max(entry.rank, drawn);
}

std::size_t PictureCache::residentBytes() const {
    std::size_t used = 0;
    for (const auto& [key, entry] : entries_)
        if (TextureRef t = entry.texture.lock(); t && t->resident())
            used += t->heldBytes();
    return used;
}

std::size_t PictureCache::bytesHeld(const Entry& entry, const Texture& texture) {
    if (texture.resident()) return texture.heldBytes();
    // A queued picture counts at full size before its pixels arrive, so the same room is not
    // promised twice.
    return entry.state == State::queued ? texture.pixelBytes() : 0;  // on its way in
}

std::size_t PictureCache::bytesHeld() const {
    std::size_t used = 0;
    for (const auto& [key, entry] : entries_)
        if (TextureRef t = entry.texture.lock()) used += bytesHeld(entry, *t);
    return used;
}

// Adds up what the pictures other than `besides` hold and lists, lowest rank first, the resident
// ones that are off screen and rank below `rank`. Queued pictures count as used but cannot be
// moved. The list holds strong references, which keep the textures alive until they are evicted.
PictureCache::Holding PictureCache::holding(const Texture* besides, std::uint64_t rank) const {
    // Pictures drawn in this frame or the one before are on screen and stay.
    const std::uint64_t onScreenSince = frameNow();
    Holding h;
    for (const auto& [key, entry] : entries_) {
        TextureRef t = entry.texture.lock();
        if (!t || t.get() == besides) continue;
        h.used += bytesHeld(entry, *t);
        if (!t->resident()) continue;
        const std::uint64_t r = rankOf(entry, *t);
        const bool onScreen = t->lastDrawn() != 0 && t->lastDrawn() >= onScreenSince;
        if (!onScreen && r < rank) h.movable.emplace_back(r, std::move(t));
    }
    std::sort(h.movable.begin(), h.movable.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return h;
}

// Evicts nothing: it lowers h.used and returns how many pictures from the front of the list have
// to go. With a budget of 100, 90 used, 30 needed and movable sizes 10, 15 and 20, the total falls
// from 120 to 110 to 95, so the count is 2.
std::size_t PictureCache::letGo(Holding& h, std::size_t need) const {
    std::size_t count = 0;
    for (; h.used + need > budget_ && count < h.movable.size(); ++count) {
        const Texture& t = *h.movable[count].second;
        h.used -= t.heldBytes();
    }
    return count;
}

bool PictureCache::makeRoom(const Texture& texture, std::uint64_t rank, bool evict) {
    const std::size_t need = texture.pixelBytes();
    if (need > budget_) return false;
    Holding h = holding(&texture, rank);
    const std::size_t count = letGo(h, need);
    // Checked before any eviction, so a picture that cannot fit costs the others nothing.
    if (h.used + need > budget_) return false;
    if (evict)
        for (std::size_t i = 0; i < count; ++i) h.movable[i].second->evict();
    return true;
}

void PictureCache::trim() {
    // Most frames are within the budget: the list of pictures that may go is made only when not.
    if (bytesHeld() <= budget_) return;
    // The highest possible rank makes every resident picture that is off screen a candidate; those
    // on screen stay even if they alone exceed the budget.
    Holding h = holding(nullptr, std::numeric_limits<std::uint64_t>::max());
    const std::size_t count = letGo(h, 0);
    for (std::size_t i = 0; i < count; ++i) h.movable[i].second->evict();
}

// True means the pixels are present or queued or, with toWorkers false, that room was made and the
// caller must decode them itself.
bool PictureCache::request(Entry& entry, const Texture& texture, std::uint64_t rank,
                           bool logRefusal, bool toWorkers) {
    entry.rank = std::max(entry.rank, rank);
    if (texture.resident() || entry.state == State::queued) return true;
    // A failed decoding is not tried again while this entry stands, because the same bytes would
    // be decoded.
    if (entry.state == State::failed) return false;
    // Room is made now rather than when the pixels arrive, so pictures being decoded never
    // stand on top of a full budget.
    if (!makeRoom(texture, rankOf(entry, texture), true)) {
        if (logRefusal && !entry.refusalLogged) {
            entry.refusalLogged = true;
            logWarning(
                "Picture \"{}\" ({:.1f} MiB) does not fit the picture budget of {:.1f} MiB "
                "beside those on screen; shown without it",
                texture.name(), mib(texture.pixelBytes()), mib(budget_));
        }
        return false;
    }
    if (!toWorkers) return true;
    // From here the picture counts against the budget, and further requests return early instead
    // of queueing it twice.
    entry.state = State::queued;
    decoders_.push(texture.name(), entry.bytes);
    return true;
}

// Takes over the surface: it goes to the texture or is freed here.
void PictureCache::install(Entry& entry, const std::string& key, DecodedPicture picture) {
    entry.state = State::idle;
    entry.late = false;
    if (!picture.surface) {
        entry.state = State::failed;
        logError("Picture \"{}\" could not be decoded: {}", key, picture.error);
        return;
    }
    TextureRef t = entry.texture.lock();
    // Room is sought again because the entry is no longer queued, so its reservation has ended,
    // and other pictures may have been drawn or fetched since.
    if (!t || t->resident() || !makeRoom(*t, rankOf(entry, *t), true)) {
        SDL_FreeSurface(picture.surface);
        return;
    }
    t->install(picture.surface, picture.opaque);
}

void PictureCache::collect(bool wait) {
    PictureDecoders::Done done;
    while (decoders_.next(done, wait)) {
        // Only the first result is waited for; the rest are taken if they are already finished.
        wait = false;
        auto it = entries_.find(done.key);
        if (it == entries_.end())
            SDL_FreeSurface(done.picture.surface);
        else
            install(it->second, done.key, std::move(done.picture));
    }
}

void PictureCache::wanted(const Texture& texture) {
    auto it = entries_.find(texture.name());
    if (it == entries_.end()) return;
    Entry& entry = it->second;
    const std::uint64_t rank = rankOf(entry, texture);
    if (!drawsWait_) {
        // install clears the flag, so a picture wanted over ten frames while it is being decoded
        // adds one to late_.
        if (!entry.late && entry.state != State::failed) {
            entry.late = true;
            ++late_;
        }
        request(entry, texture, rank, true);
        return;
    }
    // Decoded here rather than behind the pictures fetched ahead; one a worker has already
    // is waited for.
    if (entry.state == State::queued) {
        while (entry.state == State::queued && decoders_.pending() > 0) collect(true);
        return;
    }
    if (request(entry, texture, rank, true, false))
        install(entry, texture.name(), decodePicture(*entry.bytes));
}

// Ranks the list for the coming frame, nearest first: if frameNow() is 4, the first gets 6141 and
// the next 6140. That is above anything drawn in frame 4 (5119) but below what frame 5 draws
// (6143). Refusals are not logged, since nothing is missing from the screen yet.
void PictureCache::prefetch(const std::vector<TextureRef>& textures) {
    const std::uint64_t frame = (frameNow() + 1) * ranksPerFrame;
    std::uint64_t place = nearestAheadRank;
    for (const TextureRef& t : textures) {
        if (!t) continue;
        auto it = entries_.find(t->name());
        if (it == entries_.end()) continue;
        request(it->second, *t, frame + place, false);
        // Stops at 0 so that a long list does not wrap around; the pictures beyond that share the
        // lowest place.
        if (place > 0) --place;
    }
}

void PictureCache::makeReady(const std::vector<TextureRef>& textures) {
    const std::uint64_t rank = (frameNow() + 1) * ranksPerFrame + readyRank;
    // These pointers stay valid through the wait because collect neither adds nor erases entries.
    std::vector<Entry*> waiting;
    for (const TextureRef& t : textures) {
        if (!t) continue;
        auto it = entries_.find(t->name());
        if (it != entries_.end() && request(it->second, *t, rank, true))
            waiting.push_back(&it->second);
    }
    // A failed decoding also leaves the queued state, so it ends the wait as a finished one does.
    auto queued = [](const Entry* e) { return e->state == State::queued; };
    while (std::any_of(waiting.begin(), waiting.end(), queued) && decoders_.pending() > 0)
        collect(true);
}

void PictureCache::runPhase(FramePhase phase) {
    if (phase != FramePhase::routines) return;
    // Collecting comes first so that trim counts the pixels that have just arrived.
    collect(false);
    trim();
    // Waits until the map has doubled since the last prune, so the full scan stays rare: with 100
    // entries left, the next one comes at 200.
    if (entries_.size() > 64 && entries_.size() >= 2 * entriesAfterPrune_) prune();
}

void PictureCache::prune() {
    std::erase_if(entries_, [](const auto& item) {
        // A queued entry stays even without its texture, so that its result still finds it; a
        // later prune removes it.
        return item.second.texture.expired() && item.second.state != State::queued;
    });
    entriesAfterPrune_ = entries_.size();
}

}  // namespace sl

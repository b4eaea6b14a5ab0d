// Reachability in the browser: the page has no sockets, so "the network" is what the browser
// says (navigator.onLine), and a watched server is probed with a small fetch every few
// seconds; any HTTP answer means it is there. Nothing waits: the probes run between frames.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <memory>
#include <string>

#include "platform/net/Reachability.h"

namespace sl {
namespace {

std::optional<NetworkReachability>& forced() {
    static std::optional<NetworkReachability> answer;
    return answer;
}

EM_JS(int, browserOnline, (), { return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; });

struct ServerWatch {
    std::string url;
    double intervalSeconds = 3;
    double timeoutSeconds = 2;
    bool reachable = true;  // until the first probe ends
    bool probing = false;
    int generation = 0;     // a probe of an earlier watch ends without effect
};

ServerWatch& watch() {
    static ServerWatch w;
    return w;
}

void probe(void* generation);

void probeEnded(emscripten_fetch_t* fetch) {
    int generation = static_cast<int>(reinterpret_cast<std::intptr_t>(fetch->userData));
    bool answered = fetch->status != 0;
    emscripten_fetch_close(fetch);
    ServerWatch& w = watch();
    if (generation != w.generation) return;
    w.probing = false;
    w.reachable = answered;
    emscripten_async_call(&probe, reinterpret_cast<void*>(static_cast<std::intptr_t>(generation)),
                          static_cast<int>(w.intervalSeconds * 1000));
}

void probe(void* generation) {
    ServerWatch& w = watch();
    if (w.url.empty() || w.probing ||
        static_cast<int>(reinterpret_cast<std::intptr_t>(generation)) != w.generation)
        return;
    w.probing = true;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "HEAD");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &probeEnded;
    attr.onerror = &probeEnded;
    attr.timeoutMSecs = static_cast<unsigned>(w.timeoutSeconds * 1000);
    attr.userData = generation;
    emscripten_fetch(&attr, w.url.c_str());
}

}  // namespace

void forceInternetReachability(std::optional<NetworkReachability> answer) {
    forced() = answer;
}

NetworkReachability internetReachability() {
    if (forced()) return *forced();
    bool reachable = !watch().url.empty() ? watch().reachable : browserOnline() != 0;
    return reachable ? NetworkReachability::reachableViaLocalAreaNetwork
                     : NetworkReachability::notReachable;
}

void watchServerReachability(std::string_view address, double intervalSeconds,
                             double connectTimeoutSeconds) {
    ServerWatch& w = watch();
    ++w.generation;
    w.probing = false;
    w.reachable = true;
    w.url = hostAndPortOf(address) ? std::string(address) : std::string();
    w.intervalSeconds = intervalSeconds;
    w.timeoutSeconds = connectTimeoutSeconds;
    probe(reinterpret_cast<void*>(static_cast<std::intptr_t>(w.generation)));
}

void stopWatchingServerReachability() {
    ++watch().generation;
    watch().url.clear();
}

void refreshServerReachability() {
    probe(reinterpret_cast<void*>(static_cast<std::intptr_t>(watch().generation)));
}

}  // namespace sl

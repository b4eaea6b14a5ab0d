// The parts of the HTTP client that both backends share: the request shapes, progress, and
// handing finished transfers to their callbacks (or dropping them for their owners).
#include <algorithm>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientProgress.h"

namespace sl {

HttpHandle HttpClient::get(std::string url, HttpCallback done, const void* owner) {
    HttpRequest r;
    r.url = std::move(url);
    return send(std::move(r), std::move(done), owner);
}

HttpHandle HttpClient::postForm(std::string url, const HttpFields& fields, HttpCallback done,
                                const void* owner) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = formBody(fields);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return send(std::move(r), std::move(done), owner);
}

float HttpClient::progress(HttpHandle handle) const {
    auto it = transfers_.find(handle.id);
    if (it == transfers_.end()) return 0;
    const Progress& p = *it->second.progress;
    std::int64_t total = p.contentLength;
    if (total <= 0) return 0;
    double part = static_cast<double>(p.bodyBytes) / static_cast<double>(total);
    return static_cast<float>(std::min(part, 0.999));
}

void HttpClient::cancel(HttpHandle handle) {
    if (transfers_.erase(handle.id)) stopTransfer(handle.id);
}

void HttpClient::onDestroyed(const void* nodeOrComponent) {
    std::erase_if(transfers_, [&](auto& entry) {
        if (entry.second.owner != nodeOrComponent) return false;
        stopTransfer(entry.first);
        return true;
    });
}

void HttpClient::poll() {
    if (transfers_.empty()) return;
    // Callbacks may start or cancel transfers, so they run after the list is settled.
    std::vector<std::pair<HttpCallback, Result<HttpResponse>>> due;
    for (Finished& f : takeFinished()) {
        auto it = transfers_.find(f.id);
        if (it == transfers_.end()) continue;  // cancelled meanwhile
        due.emplace_back(std::move(it->second.done), std::move(f.result));
        transfers_.erase(it);
    }
    for (auto& [done, result] : due)
        if (done) done(std::move(result));
}

void HttpClient::runPhase(FramePhase phase) {
    if (phase == FramePhase::input) poll();
}

}  // namespace sl

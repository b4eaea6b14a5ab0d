// The parts of the HTTP client that both backends share: the request shapes and progress.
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

void HttpClient::runPhase(FramePhase phase) {
    if (phase == FramePhase::input) poll();
}

}  // namespace sl

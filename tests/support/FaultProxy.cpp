/*
 * Answers requests on httplib's threads while a test arms faults and reads counts from its own, so
 * the fault table and the list of seen paths share one mutex. Every GET or POST first passes
 * through faultFor(), which records the path and picks at most one fault; the handler then answers
 * by itself or asks the upstream server. The server and its thread are created and ended together,
 * while the port number outlives them.
 */
#include "support/FaultProxy.h"

#include <chrono>

#include <httplib.h>

namespace sl::testing {

FaultProxy::FaultProxy(int upstreamPort) : upstreamPort_(upstreamPort) { listen(); }

FaultProxy::~FaultProxy() { setDown(true); }

void FaultProxy::listen() {
    server_ = std::make_unique<httplib::Server>();
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        Fault fault{};
        const std::string matched = faultFor(request.path, fault);
        if (!matched.empty()) {
            switch (fault) {
                case Fault::http500:
                    response.status = 500;
                    response.set_content("internal error", "text/plain");
                    return;
                case Fault::notJson:
                    response.set_content("<html>not json</html>", "text/html");
                    return;
                case Fault::tokenError:
                    response.set_content(R"({"result_code":"401","result":"token error"})",
                                         "application/json");
                    return;
                case Fault::stall:
                    std::this_thread::sleep_for(std::chrono::duration<double>(stallSeconds_.load()));
                    break;  // then answers for real, too late
            }
        }
        httplib::Client upstream("127.0.0.1", upstreamPort_);
        upstream.set_read_timeout(30, 0);
        httplib::Result reply =
            request.method == "POST"
                ? upstream.Post(request.path, request.body,
                                request.get_header_value("Content-Type"))
                : upstream.Get(request.path);
        // No reply at all from upstream becomes a 502, which tells it apart from the 500 of an
        // injected fault.
        if (!reply) {
            response.status = 502;
            return;
        }
        response.status = reply->status;
        response.set_content(reply->body, reply->get_header_value("Content-Type"));
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    if (port_ == 0)
        port_ = server_->bind_to_any_port("127.0.0.1");
    else
        server_->bind_to_port("127.0.0.1", port_);
    // The thread holds a plain pointer to the server, so setDown() must join it before server_ is
    // reset.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string FaultProxy::faultFor(const std::string& path, Fault& fault) {
    std::lock_guard lock(mutex_);
    std::string matched;
    seen_.push_back(path);
    // The map is walked in key order, and the first matching entry with a count left wins. With
    // "account" and "get_" armed once each, two requests for get_account_api spend "account"
    // first, then "get_".
    for (auto& [part, entry] : faults_) {
        if (path.find(part) == std::string::npos) continue;
        if (entry.second > 0 && matched.empty()) {
            --entry.second;
            fault = entry.first;
            matched = part;
        }
    }
    return matched;
}

void FaultProxy::fail(const std::string& pathPart, Fault fault, int count) {
    std::lock_guard lock(mutex_);
    faults_[pathPart] = {fault, count};
}

void FaultProxy::clear() {
    std::lock_guard lock(mutex_);
    for (auto& [part, entry] : faults_) entry.second = 0;
}

void FaultProxy::setDown(bool down) {
    if (down) {
        if (!server_) return;
        // stop() makes listen_after_bind() return; without it the join would wait forever.
        server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
    } else if (!server_) {
        listen();
    }
}

int FaultProxy::requests(const std::string& pathPart) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const std::string& path : seen_) count += path.find(pathPart) != std::string::npos;
    return count;
}

}  // namespace sl::testing

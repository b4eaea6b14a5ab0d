/*
 * Keeps a set of loopback connections busy with one unfinished request each. The constructor
 * builds the request and connects every client; each tick() then sends one byte per slow client or
 * reconnects it. The class has no lock, so ticks and counter reads must not overlap.
 */
#include "SlowClients.h"

#include "LoadClient.h"

#include <sys/socket.h>
#include <unistd.h>

namespace sl::backend::bench {

SlowClients::SlowClients(int port, Kind kind, int count) : port_(port), kind_(kind) {
    const std::string body = "device_id=&app_version=0.1.0&platform_type=a&language_code=en";
    request_ = formRequest("/Quoria/get_token_api.php", body);
    // The head's length with its blank line, and so the index of the first body byte.
    headSize_ = request_.size() - body.size();
    clients_.resize(static_cast<size_t>(count));
    for (Client& c : clients_) connect(c);
}

SlowClients::~SlowClients() {
    for (Client& c : clients_)
        if (c.fd >= 0) close(c.fd);
}

void SlowClients::connect(Client& c) {
    if (c.fd >= 0) close(c.fd);
    c.fd = connectLoopback(port_);
    c.sent = 0;
    if (c.fd >= 0 && kind_ == Kind::slowBody &&
        send(c.fd, request_.data(), headSize_, MSG_NOSIGNAL) == static_cast<ssize_t>(headSize_))
        c.sent = headSize_;
}

void SlowClients::tick() {
    if (kind_ == Kind::idle) return;
    for (Client& c : clients_) {
        // The last byte is never sent: the request stays unfinished until the server gives up.
        bool alive = c.fd >= 0 && c.sent + 1 < request_.size() &&
                     send(c.fd, request_.data() + c.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
        if (alive) {
            ++c.sent;
            continue;
        }
        // Reached when the socket is missing, the send fails or would block, or only the last byte
        // is left.
        ++reconnects_;
        connect(c);
    }
}

int SlowClients::open() const {
    int n = 0;
    for (const Client& c : clients_) n += c.fd >= 0 ? 1 : 0;
    return n;
}

}  // namespace sl::backend::bench

#pragma once
// Clients that hold connections open as an attacker would: idle ones that never send, and slow
// ones that send a request one byte at a time (its head, or a whole head and then its body).
// A slow client the server closes connects again, so the pressure stays.
#include <string>
#include <vector>

namespace sl::backend::bench {

class SlowClients {
  public:
    enum class Kind { idle, slowHead, slowBody };

    SlowClients(int port, Kind kind, int count);
    ~SlowClients();
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;

    // One more byte from every slow client (idle ones send nothing).
    void tick();
    int open() const;
    int reconnects() const { return reconnects_; }

  private:
    struct Client {
        int fd = -1;
        size_t sent = 0;
    };
    void connect(Client& client);

    int port_;
    Kind kind_;
    std::string request_;
    size_t headSize_;
    std::vector<Client> clients_;
    int reconnects_ = 0;
};

}  // namespace sl::backend::bench

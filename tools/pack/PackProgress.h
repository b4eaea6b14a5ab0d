#pragma once
// How the packer shows its progress: a bar redrawn in place on a terminal, a few plain lines
// otherwise (build logs), nothing in tests.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace sl::tools {

class PackProgress {
  public:
    virtual ~PackProgress() = default;
    // A stage of `total` steps ("checking", "writing").
    virtual void stage(const std::string& name, std::size_t total) = 0;
    virtual void step(std::size_t done, const std::string& what) = 0;
    virtual void finish() = 0;
};

class SilentProgress final : public PackProgress {
  public:
    void stage(const std::string&, std::size_t) override {}
    void step(std::size_t, const std::string&) override {}
    void finish() override {}
};

// A bar on a terminal, plain lines at every quarter otherwise.
std::unique_ptr<PackProgress> progressFor(std::FILE* out, std::string label);

}  // namespace sl::tools

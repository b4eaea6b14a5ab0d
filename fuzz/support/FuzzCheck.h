#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, a check that stops the run
// with the broken promise named, and quiet logs (a reader's warnings about bad input are
// expected by the million and would only slow the run).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace sl::fuzz {

[[noreturn]] void fail(const char* file, int line, const char* condition);

// Turns the game's console log off for the rest of the run.
void quietLogs();

inline std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace sl::fuzz

// Checks a promise of the code under test; a broken one aborts, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition) \
    ((condition) ? void() : ::sl::fuzz::fail(__FILE__, __LINE__, #condition))

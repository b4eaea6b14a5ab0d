#pragma once
// A value of a parsed document, read straight from simdjson's DOM tape. The mapper walks every
// value once; simdjson's element API reaches each through the document object and re-checks
// types, which costs about as much as the parse itself. The tape layout (simdjson's
// doc/tape.md, unchanged since 0.3): one 64-bit word per value, its type in the top byte and a
// payload below; numbers keep their value in the next word; a container's word holds the index
// just past its end and, above it, its item count (saturated at 2^24 - 1); a text's payload is
// the offset in the string buffer of a 32-bit length followed by the bytes.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace sl::json::detail {

// A parsed document's two buffers.
struct Tape {
    const uint64_t* words;
    const uint8_t* strings;

    static Tape of(const simdjson::dom::document& doc) {
        return {doc.tape.get(), doc.string_buf.get()};
    }
};

// Two words, so that it travels in registers. The tape must outlive it.
class TapeValue {
  public:
    enum Type : char {
        object = '{',
        array = '[',
        text = '"',
        int64 = 'l',
        uint64 = 'u',
        decimal = 'd',
        trueValue = 't',
        falseValue = 'f',
        null = 'n',
    };

    // The top value of a document.
    static TapeValue root(const Tape& tape) { return TapeValue(tape, tape.words + 1); }

    Type type() const { return static_cast<Type>(*word_ >> 56); }
    bool isNumber() const { return type() == int64 || type() == uint64 || type() == decimal; }

    // Each of these holds only for a value of its type.
    int64_t int64Value() const { return static_cast<int64_t>(word_[1]); }
    uint64_t uint64Value() const { return word_[1]; }
    double decimalValue() const {
        double d;
        std::memcpy(&d, &word_[1], sizeof d);
        return d;
    }
    std::string_view textValue() const {
        const uint8_t* p = textStart();
        return {reinterpret_cast<const char*>(p + sizeof(uint32_t)), load<uint32_t>(p)};
    }
    // For a text: whether it is exactly `s`. Comparing in words, inline, beats a call to memcmp
    // for the short texts that keys are.
    [[gnu::always_inline]] bool textEquals(std::string_view s) const;
    // For an object or array: how many items it holds (a huge one reports 2^24 - 1).
    size_t itemCount() const { return (*word_ >> 32) & simdjson::internal::JSON_COUNT_MASK; }

    // Where the value after this one starts: past the end of a container, two words on for a
    // number, the next word for the rest. One predictable branch, as it runs for every value.
    [[gnu::always_inline]] TapeValue next() const {
        uint64_t w = *word_;
        auto type = static_cast<uint32_t>(w >> 56);
        if ((type | 0x20) == object)
            return TapeValue(*tape_, tape_->words + static_cast<uint32_t>(w));
        // 'd', 'l' and 'u' are 0, 8 and 17 past 'd'.
        uint32_t fromD = type - decimal;
        uint32_t isNumber = fromD < 32 ? (0x20101u >> fromD) & 1 : 0;
        return TapeValue(*tape_, word_ + 1 + isNumber);
    }

    // For an object or array: its first item (for an object, its first key), and the end of
    // its items (its closing word).
    TapeValue firstItem() const { return TapeValue(*tape_, word_ + 1); }
    TapeValue itemsEnd() const {
        return TapeValue(*tape_, tape_->words + static_cast<uint32_t>(*word_) - 1);
    }
    // For a key of an object: its value, and the next key (or the end of the object).
    TapeValue keyValue() const { return TapeValue(*tape_, word_ + 1); }
    [[gnu::always_inline]] TapeValue nextKey() const { return keyValue().next(); }

    bool operator==(const TapeValue& o) const { return word_ == o.word_; }

  private:
    TapeValue(const Tape& tape, const uint64_t* word) : tape_(&tape), word_(word) {}

    const uint8_t* textStart() const {
        return tape_->strings + (*word_ & simdjson::internal::JSON_VALUE_MASK);
    }
    template <class W>
    static W load(const uint8_t* p) {
        W w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    const Tape* tape_;
    const uint64_t* word_;
};

[[gnu::always_inline]] inline bool TapeValue::textEquals(std::string_view s) const {
    const uint8_t* p = textStart();
    size_t n = s.size();
    if (load<uint32_t>(p) != n) return false;
    p += sizeof(uint32_t);
    const auto* q = reinterpret_cast<const uint8_t*>(s.data());
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            if (load<uint64_t>(p + i) != load<uint64_t>(q + i)) return false;
        }
        return load<uint64_t>(p + n - 8) == load<uint64_t>(q + n - 8);
    }
    if (n >= 4) {
        return load<uint32_t>(p) == load<uint32_t>(q) &&
               load<uint32_t>(p + n - 4) == load<uint32_t>(q + n - 4);
    }
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != q[i]) return false;
    }
    return true;
}

}  // namespace sl::json::detail

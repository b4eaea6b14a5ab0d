#pragma once
// A value of a parsed document, read straight from simdjson's DOM tape. The mapper walks every
// value once; simdjson's element API reaches each through the document object and re-checks
// types, which cost about as much as the parse itself. The tape layout (simdjson's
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

    // The top value of a document simdjson has parsed.
    static TapeValue root(const simdjson::dom::document& doc) {
        return TapeValue(doc.tape.get(), doc.string_buf.get(), 1);
    }

    Type type() const { return static_cast<Type>(word() >> 56); }
    bool isNumber() const { return type() == int64 || type() == uint64 || type() == decimal; }

    // Each of these holds only for a value of its type.
    int64_t int64Value() const { return static_cast<int64_t>(words_[at_ + 1]); }
    uint64_t uint64Value() const { return words_[at_ + 1]; }
    double decimalValue() const {
        double d;
        std::memcpy(&d, &words_[at_ + 1], sizeof d);
        return d;
    }
    std::string_view textValue() const {
        const uint8_t* p = strings_ + (word() & simdjson::internal::JSON_VALUE_MASK);
        uint32_t length;
        std::memcpy(&length, p, sizeof length);
        return {reinterpret_cast<const char*>(p + sizeof length), length};
    }
    // For a text: whether it is exactly `s`. Comparing in words, inline, beats a call to memcmp
    // for the short texts that keys are.
    bool textEquals(std::string_view s) const;
    // For an object or array: how many items it holds (the tape's count; a huge container
    // reports at least 2^24 - 1).
    size_t itemCount() const { return (word() >> 32) & simdjson::internal::JSON_COUNT_MASK; }

    // Where the value after this one starts.
    TapeValue next() const {
        uint64_t w = word();
        switch (static_cast<Type>(w >> 56)) {
            case object:
            case array:
                return at(static_cast<uint32_t>(w));
            case int64:
            case uint64:
            case decimal:
                return at(at_ + 2);
            default:
                return at(at_ + 1);
        }
    }
    // For an object or array: its first item (for an object, its first key) and the end of its
    // items (the closing word).
    TapeValue firstItem() const { return at(at_ + 1); }
    TapeValue itemsEnd() const { return at(static_cast<uint32_t>(word()) - 1); }
    // For a key of an object: its value.
    TapeValue keyValue() const { return at(at_ + 1); }
    // For a key of an object: the next key, or the end of the object.
    TapeValue nextKey() const { return keyValue().next(); }

    bool operator==(const TapeValue& o) const { return at_ == o.at_; }

  private:
    TapeValue(const uint64_t* words, const uint8_t* strings, size_t at)
        : words_(words), strings_(strings), at_(at) {}
    TapeValue at(size_t index) const { return TapeValue(words_, strings_, index); }
    uint64_t word() const { return words_[at_]; }

    template <class W>
    static W load(const uint8_t* p) {
        W w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    const uint64_t* words_;
    const uint8_t* strings_;
    size_t at_;
};

inline bool TapeValue::textEquals(std::string_view s) const {
    const uint8_t* p = strings_ + (word() & simdjson::internal::JSON_VALUE_MASK);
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

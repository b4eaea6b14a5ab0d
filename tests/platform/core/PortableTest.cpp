// The portable forms must behave as the standard pieces they stand in for on the browser's
// library; on this build both exist, so each is checked against the standard one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/portable/FromChars.h"
#include "platform/core/portable/PoolResource.h"

namespace sl::portable {
namespace {

// One parse result in a form that can be compared: the end is kept as an offset, and the value is
// widened to double, which is exact for a float.
struct Parsed {
    std::ptrdiff_t used;
    std::errc ec;
    double value;
};

// Runs either form on the same range with the same starting value, so any difference comes from
// the parser. The start value also shows whether a failed parse wrote to its output.
template <class Float>
Parsed parseWith(bool fallback, const std::string& text, std::chars_format format) {
    Float v = -7;  // a failed parse leaves it as it was
    const char* first = text.data();
    auto r = fallback ? fromCharsFallback(first, first + text.size(), v, format)
                      : std::from_chars(first, first + text.size(), v, format);
    return {r.ptr - first, r.ec, static_cast<double>(v)};
}

void expectSame(const Parsed& got, const Parsed& want, const std::string& text) {
    EXPECT_EQ(got.used, want.used) << text;
    EXPECT_EQ(got.ec, want.ec) << text;
    // NaN is unequal to itself, so a plain comparison would fail even when both forms agree.
    if (std::isnan(want.value))
        EXPECT_TRUE(std::isnan(got.value)) << text;
    else
        EXPECT_EQ(got.value, want.value) << text;
}

TEST(PortableFromChars, MatchesTheStandardOneOnEveryShape) {
    const std::vector<std::string> texts = {
        "0", "-0", "12.5", "-3.25", ".5", "5.", "1e3", "1E-3", "2.5e+2", "1e", "1e+", "7x",
        "", "-", ".", "+1", " 1", "0x1p3", "inf", "-Infinity", "nan", "nan(abc)", "NaN(", "1e400",
        "1e-400", "4.9e-324", "0.1", "123456789012345678901234567890", "3.4028236e38", "1.5 2"};
    // The formats stop at different places: general reads 1e3 as 1000 and uses three characters,
    // while fixed stops before the e and gives 1.
    for (auto format : {std::chars_format::general, std::chars_format::fixed}) {
        for (const std::string& text : texts) {
            expectSame(parseWith<double>(true, text, format), parseWith<double>(false, text, format),
                       text);
            // Float needs its own pass because its limits differ: in the general format
            // 3.4028236e38 fits a double but is out of range for a float.
            expectSame(parseWith<float>(true, text, format), parseWith<float>(false, text, format),
                       text);
        }
    }
}

TEST(PortablePoolResource, ReusesFreedBlocksOfTheSameClass) {
    PoolResource pool;
    void* a = pool.allocate(24);
    pool.deallocate(a, 24);
    // The freed block must come back for a different size, which shows that reuse goes by class
    // and not by exact size.
    EXPECT_EQ(pool.allocate(32), a) << "24 and 32 bytes share a class";
    // One byte past 32 falls into the next class, and a is in use again, so this has to be another
    // block.
    void* b = pool.allocate(33);
    EXPECT_NE(b, a);
    std::memset(b, 0xAB, 64);  // the whole class is usable
    pool.deallocate(b, 33);
    EXPECT_EQ(pool.allocate(64), b);
}

TEST(PortablePoolResource, HoldsAMapThroughGrowthAndErasure) {
    // Declared before the map so that it is destroyed after it; the map gives its memory back
    // through this pool's address.
    PoolResource pool;
    using Entry = std::pair<const int, int>;
    std::unordered_map<int, int, std::hash<int>, std::equal_to<int>, PoolAllocator<Entry>> map{
        PoolAllocator<Entry>(&pool)};
    // Repeated rounds make the map allocate again after freeing. Each round inserts 1000 keys and
    // erases the 500 even ones, so key 999 survives; in the last round it holds 1998.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i) map[i] = i * round;
        for (int i = 0; i < 1000; i += 2) map.erase(i);
        ASSERT_EQ(map.size(), 500u);
        EXPECT_EQ(map.at(999), 999 * round);
        map.clear();
    }
}

}  // namespace
}  // namespace sl::portable

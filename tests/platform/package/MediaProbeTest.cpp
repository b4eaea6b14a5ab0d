/*
 * Checks that the media probes accept a small PNG and three sound headers, and refuse damaged or
 * foreign bytes with an error that names the trouble.
 */
#include <gtest/gtest.h>

#include "platform/package/MediaProbe.h"
#include "platform/package/TestFiles.h"

namespace sl {
namespace {

using namespace std::string_view_literals;

TEST(MediaProbe, ReadsThePngHeader) {
    auto info = probeImage(test::tinyPng());
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->format, "png");
    EXPECT_EQ(info->width, 2u);
    EXPECT_EQ(info->height, 3u);
}

TEST(MediaProbe, RefusesDamagedPictures) {
    std::vector<std::uint8_t> png = test::tinyPng();
    // A PNG ends in a 12-byte IEND chunk, so dropping 5 bytes cuts into that chunk and dropping 12
    // removes it whole; both must read as cut short.
    auto cut = png;
    cut.resize(png.size() - 5);
    auto flipped = png;
    flipped[45] ^= 0x40;  // inside the IDAT data
    auto noEnd = png;
    noEnd.resize(png.size() - 12);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"cut short", cut},   {"checksum", flipped},
        {"cut short", noEnd}, {"not a PNG", test::bytesOf("GIF89a....")},
        {"not a PNG", {}},    {"cut short", test::bytesOf("RIFF\xff\x00\x00\x00WEBPVP8 "sv)},
    };
    for (const auto& [expected, bytes] : cases) {
        auto info = probeImage(bytes);
        ASSERT_FALSE(info) << expected;
        EXPECT_NE(info.error().find(expected), std::string::npos) << info.error();
    }
}

TEST(MediaProbe, KnowsSoundFormats) {
    // The sv suffix keeps the bytes after an embedded zero; a plain literal would end at it.
    EXPECT_EQ(*probeAudio(test::bytesOf("OggS\0\2"sv)), "ogg");
    EXPECT_EQ(*probeAudio(test::bytesOf("RIFF\4\0\0\0WAVEfmt "sv)), "wav");
    EXPECT_EQ(*probeAudio(test::bytesOf("ID3\3")), "mp3");
    EXPECT_FALSE(probeAudio(test::tinyPng()));
}

}  // namespace
}  // namespace sl

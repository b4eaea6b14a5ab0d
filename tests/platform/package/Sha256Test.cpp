// SHA-256 and HMAC-SHA256 against the published test vectors (FIPS 180-2, RFC 4231): the
// server checks the game's proofs with its own HMAC, so both must agree to the bit.
#include <gtest/gtest.h>

#include <string>

#include "platform/package/Sha256.h"

namespace sl {
namespace {

TEST(Sha256, DigestsMatchTheStandardsVectors) {
    EXPECT_EQ(sha256Hex(std::string_view("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex(std::string_view("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, PiecesGiveTheDigestOfTheWholeAndFinishingStartsOver) {
    const std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    Sha256 h;
    h.update(std::string_view(text).substr(0, 7));
    h.update(std::string_view(text).substr(7));
    EXPECT_EQ(h.finishHex(), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    h.update(std::string_view("abc"));
    EXPECT_EQ(h.finishHex(), sha256Hex(std::string_view("abc")));
}

struct HmacCase {
    std::string key, message, hex;
};

TEST(Sha256, HmacMatchesRfc4231ForShortAndLongKeys) {
    const HmacCase cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than a block is hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const HmacCase& c : cases) EXPECT_EQ(hmacSha256Hex(c.key, c.message), c.hex) << c.message;
}

}  // namespace
}  // namespace sl

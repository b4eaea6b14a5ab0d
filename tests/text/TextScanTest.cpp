/*
 * Runs tag scanning and segment building over short strings and compares the outcome with a
 * compact text form. Each table row goes through scanTextTags, whose tags buildTextSegments then
 * combines with the processors W, A and B into segments and the display string. A flat description
 * of the segments makes the nesting and arguments of a case readable in one expected string. A
 * separate test checks the raw tag records, which the table does not show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "text/markup/TextProcessors.h"
#include "text/markup/TextScan.h"

namespace sl {
namespace {

// The tag is set while the processor is still mutable; the caller receives it as a shared pointer
// to const, the form buildTextSegments is given.
std::shared_ptr<const TextProcessor> named(const char* tag) {
    auto p = std::make_shared<DummyProcessor>();
    p->RespondingTag = tag;
    return p;
}

// Segments written as "text[A:arg,B]" with the innermost processor first.
std::string describe(const std::string& content, const std::vector<TextSegment>& segments) {
    // Segments are parted by one space and quoted, so an empty segment still shows as '' while no
    // segments at all give an empty string.
    std::string out;
    for (const TextSegment& s : segments) {
        if (!out.empty()) out += " ";
        out += "'" +
               content.substr(static_cast<std::size_t>(s.StartIndex),
                              static_cast<std::size_t>(s.Length)) +
               "'";
        // Text outside any processor gets no brackets.
        if (s.ActiveProcessors.empty()) continue;
        out += "[";
        for (std::size_t k = 0; k < s.ActiveProcessors.size(); ++k) {
            if (k) out += ",";
            out += s.ActiveProcessors[k].Processor->RespondingTag;
            // The colon appears only with an argument: <W=10> gives W:10, a bare <A> gives A.
            if (!s.ActiveProcessors[k].Arg.empty()) out += ":" + s.ActiveProcessors[k].Arg;
        }
        out += "]";
    }
    return out;
}

struct Case {
    const char* content;
    const char* segments;
    const char* display;
    int syntaxErrors;
    // GoogleTest finds this by argument-dependent lookup and names a failing case by its content
    // instead of dumping the struct's bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.content; }
};

class SegmentTable : public ::testing::TestWithParam<Case> {};

TEST_P(SegmentTable, CutsAtProcessorTags) {
    const Case& c = GetParam();
    // Tags match by exact case, so <b> and <w> stay in the text, and a </> with nothing open stays
    // too.
    std::vector<std::shared_ptr<const TextProcessor>> processors{named("W"), named("A"),
                                                                 named("B")};
    // Built before the scan, so that the syntax errors logged by the calls below are counted.
    LogRecorder log;
    std::vector<TextTag> tags;
    std::vector<TextSegment> segments;
    std::string display;
    scanTextTags(c.content, tags);
    buildTextSegments(c.content, tags, processors, segments, display);
    EXPECT_EQ(describe(c.content, segments), c.segments);
    EXPECT_EQ(display, c.display);
    EXPECT_EQ(log.count("Syntax Error"), c.syntaxErrors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentTable,
    ::testing::Values(Case{"", "", "", 0},
                      Case{"plain <b>text</b>", "'plain <b>text</b>'", "plain <b>text</b>", 0},
                      Case{"ab<W=10>cd</>ef", "'ab' 'cd'[W:10] 'ef'", "abcdef", 0},
                      Case{"<A>x<B>y</>z</>", "'x'[A] 'y'[B,A] 'z'[A]", "xyz", 0},
                      Case{"a<W=2/>b", "'a' ''[W:2] 'b'", "ab", 0},
                      Case{"a<W=2\\>b", "'a' ''[W:2] 'b'", "ab", 0},
                      Case{"a<\\>b", "'a<\\>b'", "a<\\>b", 0}, Case{"</>x", "'</>x'", "</>x", 0},
                      Case{"<W=1=2>x", "'x'[W:1]", "x", 0},
                      Case{"<W>open to the end", "'open to the end'[W]", "open to the end", 0},
                      Case{"<w>case</>", "'<w>case</>'", "<w>case</>", 0},
                      Case{"a<b<c>d", "'a<b<c>d'", "a<b<c>d", 1},
                      Case{"tail <W", "'tail <W'", "tail <W", 1}, Case{"a<>b", "'a<>b'", "a<>b", 0},
                      Case{"<=5>x", "'<=5>x'", "<=5>x", 0},
                      Case{"<W>a<b>bold</b></>", "'a<b>bold</b>'[W]", "a<b>bold</b>", 0}));

TEST(TextTags, RecordPositionsAndContents) {
    LogRecorder log;
    std::vector<TextTag> tags;
    scanTextTags("a<b<c>d<e>", tags);
    ASSERT_EQ(tags.size(), 2u);
    // A second < does not restart the tag: the record starts at index 1, spans the five characters
    // <b<c> and keeps b<c as its contents, at the price of one syntax error.
    EXPECT_EQ(tags[0], (TextTag{1, 5, "b<c"}));
    EXPECT_EQ(tags[1], (TextTag{7, 3, "e"}));
    EXPECT_EQ(log.count("Syntax Error"), 1);
}

}  // namespace
}  // namespace sl

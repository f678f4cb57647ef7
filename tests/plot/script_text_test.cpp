// Texts in many scripts: paragraph direction, font coverage, and the document title of
// vector files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plot/document_title.hpp"
#include "plot/figure.hpp"
#include "plot/font.hpp"
#include "test_files.hpp"

namespace quorvane::plot {
namespace {

using testing::read_all;
using testing::TempDir;

// Pairs a script name, used only in failure traces, with a label made of an outline number, two
// spaces and a name.
struct Label {
    const char* script;
    std::string text;
};

// One label per script the installed fonts must cover, each after an outline number.
const std::vector<Label>& labels() {
    // Built once on the first call and returned by reference, so every test walks the same eleven
    // labels in the same order.
    static const std::vector<Label> all = {
        {"Latin", "1.  Design review"},
        {"Greek", "2.  Σχεδιασμός"},
        {"Cyrillic", "3.  Проектирование"},
        {"Hebrew", "4.  תכנון ובדיקה"},
        {"Arabic", "5.  التصميم والمراجعة"},
        {"Devanagari", "6.  डिज़ाइन समीक्षा"},
        {"Thai", "7.  การออกแบบ"},
        {"Hangul", "8.  설계 검토"},
        {"CJK ideographs", "9.  设计评审 設計審查"},
        {"Kana", "10.  デザインのレビュー"},
        {"Emoji", "11.  🚀 Launch 🎉"},
    };
    return all;
}

// Each label is checked in regular and in bold at 12 pt. unknown_glyphs counts characters drawn
// without a glyph, so any nonzero count points through the trace to one script and weight.
TEST(ScriptText, EveryScriptHasItsGlyphs) {
    for (const Label& label : labels()) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(label.script) + (bold ? " bold" : ""));
            EXPECT_EQ(inspect_line(label.text, 12, bold).unknown_glyphs, 0);
        }
    }
    // The counter does see characters that no font has: noncharacters (U+FDD0, U+FDD1), which
    // no font maps, unlike private-use code points that some installed fonts cover.
    EXPECT_EQ(inspect_line("1.  \xEF\xB7\x90\xEF\xB7\x91", 12, false).unknown_glyphs, 2);
}

TEST(ScriptText, RightToLeftNamesKeepTheNumberAtTheLeft) {
    for (const Label& label : labels()) {
        SCOPED_TRACE(label.script);
        // The name starts two bytes after the first double space. For "1.  Design review", find
        // gives 2 and name is 4, so name - 2 is the first space after the number; for "10.  …"
        // they are 5 and 3.
        std::size_t name = label.text.find("  ") + 2;
        // The offsets ask for the x of the line start, of that space and of the name's first byte.
        // x comes back in the same order, and width is the width of the whole line.
        LineInspection drawn = inspect_line(label.text, 12, false, {0, name - 2, name});
        ASSERT_EQ(drawn.x.size(), 3u);
        EXPECT_DOUBLE_EQ(drawn.x[0], 0);     // the number's first digit starts the line
        EXPECT_GT(drawn.x[2], drawn.x[1]);   // the name lies right of the number
        EXPECT_LT(drawn.x[2], drawn.width);  // and inside the line
    }
    // A right-to-left name is still ordered right to left inside the label: its first
    // letter stands right of its last.
    std::string hebrew = "4.  אבג";
    // Each Hebrew letter takes two bytes, so in this ten-byte label offset 4 is the first letter
    // and size - 2 = 8 is the last.
    LineInspection h = inspect_line(hebrew, 12, false, {4, hebrew.size() - 2});
    EXPECT_GT(h.x[0], h.x[1]);
}

// line_width_pt must equal the width that drawing the line reports, to within a few ulps, or room
// reserved for a label would not match what is drawn.
TEST(ScriptText, MeasuredWidthIsTheDrawnWidth) {
    for (const Label& label : labels()) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(label.script) + (bold ? " bold" : ""));
            EXPECT_DOUBLE_EQ(line_width_pt(label.text, 12, bold),
                             inspect_line(label.text, 12, bold).width);
        }
    }
}

TEST(DocumentTitle, TextForXmlAndPdf) {
    // All five XML special characters are escaped, each into its named entity.
    EXPECT_EQ(xml_escaped(R"(R&D <"x"> 'y')"), "R&amp;D &lt;&quot;x&quot;&gt; &apos;y&apos;");
    // Control bytes other than tab and newline are removed, and so is the three-byte sequence at
    // the end; the letters, the tab and the newline stay in place.
    EXPECT_EQ(document_title_text("a\x01\tb\nc\x1F"
                                  "d\xEF\xBF\xBF"),
              "a\tb\ncd");
    EXPECT_EQ(document_title_text("ok\xFF"), "ok\xEF\xBF\xBD");  // invalid byte: U+FFFD
    // Non-ASCII punctuation and letters pass through byte for byte.
    EXPECT_EQ(document_title_text("Plan «Ω» 계획"), "Plan «Ω» 계획");
}

TEST(DocumentTitle, SvgTitleFollowsTheRootTagWhereverThePiecesSplit) {
    const std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"10pt\">\n<rect/>\n</svg>\n";
    const std::string want =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"10pt\">\n<title>A &amp; B</title>\n<rect/>\n</svg>\n";
    // Every piece size from one byte up to the whole file is tried, so the root tag, its closing
    // '>' and the entity in the title are split at every possible point. The output must not
    // depend on where the feed calls end.
    for (std::size_t piece = 1; piece <= svg.size(); ++piece) {
        // A fresh inserter for each run, because its state carries over from one feed to the next.
        SvgTitleInserter inserter("A & B");
        std::string out;
        for (std::size_t at = 0; at < svg.size(); at += piece)
            out += inserter.feed(std::string_view(svg).substr(at, piece));
        // finish returns whatever feed has not yet passed on; only with it appended must the
        // joined output equal want.
        out += inserter.finish();
        EXPECT_EQ(out, want) << "pieces of " << piece;
    }
    SvgTitleInserter none("");
    // An empty title inserts nothing, so the file comes back unchanged.
    EXPECT_EQ(none.feed(svg) + none.finish(), svg);
}

// Builds a 2 × 1 inch figure with one axis-less pane filling the page and a green square, giving
// the title tests a small real SVG to save.
Figure titled(const std::string& title) {
    Figure fig{.width = 2, .height = 1, .background = "white"};
    Pane& pane = fig.add_pane(pane_by_edges(0, 1, 0, 1));
    pane.axis_on = false;
    pane.add(Rect{.x = 0.25, .y = 0.25, .w = 0.5, .h = 0.5, .face = "#00FF00"});
    fig.document_title = title;
    return fig;
}

TEST(DocumentTitle, SavedSvgHoldsOneTitleElement) {
    TempDir dir;
    save(titled("Plan <1> & «Ω»"), dir.file("t.svg"), 72);
    std::string svg = read_all(dir.file("t.svg"));
    std::size_t root = svg.find("<svg");
    ASSERT_NE(root, std::string::npos);
    // The root tag ends at its first '>'. The title element, led by a newline, must follow at
    // once, with <, > and & escaped and the guillemets and omega kept.
    std::size_t root_end = svg.find('>', root);
    const std::string element = "\n<title>Plan &lt;1&gt; &amp; «Ω»</title>";
    EXPECT_EQ(svg.substr(root_end + 1, element.size()), element);
    // No second <title> may appear anywhere later in the file.
    EXPECT_EQ(svg.find("<title>", root_end + 1 + element.size()), std::string::npos);

    save(titled(""), dir.file("u.svg"), 72);
    // An empty document title writes no title element at all.
    EXPECT_EQ(read_all(dir.file("u.svg")).find("<title>"), std::string::npos);
}

TEST(ShapeTitles, TitledRectanglesCarryTheirTitleInSvgOnly) {
    TempDir dir;
    Figure fig{.width = 2, .height = 1, .background = "white"};
    Pane& pane = fig.add_pane(pane_by_edges(0, 1, 0, 1));
    pane.axis_on = false;
    // Partly outside the pane, so that Cairo clips it; one without a title between.
    pane.add(Rect{.x = -0.2,
                  .y = 0,
                  .w = 0.4,
                  .h = 1,
                  .face = "#6A7F99",
                  .alpha = 0.5,
                  .title = "Boxing Day <26th> & more"});
    // An untitled bar between the two titled ones; its path must get no title.
    pane.add(Rect{.x = 0.4, .y = 0, .w = 0.1, .h = 1, .face = "#336699"});
    pane.add(Rect{.x = 0.6, .y = 0, .w = 0.1, .h = 1, .face = "#FF0000", .title = "Two"});
    pane.add(Rect{.x = 0.8, .y = 0, .w = 0.1, .h = 1, .face = "none", .title = "Unfilled"});
    fig.document_title = "Plan";
    save(fig, dir.file("t.svg"), 72);
    std::string svg = read_all(dir.file("t.svg"));
    // The fill opacity that the keys in EditedWhereverThePiecesSplit carry must not reach the
    // saved file, so every keyed fill has been replaced.
    EXPECT_EQ(svg.find("0.654321"), std::string::npos) << "a stand-in colour was left";
    // The title goes inside the rectangle's path, which closes right after it, even though Cairo
    // clips that rectangle.
    std::size_t first = svg.find("<title>Boxing Day &lt;26th&gt; &amp; more</title></path>");
    ASSERT_NE(first, std::string::npos) << svg;
    std::size_t start = svg.rfind("<path", first);
    // #6A7F99 is written in percent: 0x6A = 106 and 106 / 255 = 41.5686 %, 0x7F = 127 gives
    // 49.8039 %, 0x99 = 153 gives 60 %. The alpha of 0.5 becomes the fill opacity.
    EXPECT_NE(svg.substr(start, first - start)
                  .find("fill:rgb(41.5686%,49.8039%,60%);"
                        "fill-opacity:0.5;"),
              std::string::npos);
    std::size_t second = svg.find("<title>Two</title></path>");
    ASSERT_NE(second, std::string::npos);
    // Titles keep the order in which the rectangles were added.
    EXPECT_LT(first, second);
    // The red rectangle's style, found after the last path opened before its title, has opacity 1
    // since it was given no alpha.
    EXPECT_NE(svg.find("fill:rgb(100%,0%,0%);fill-opacity:1;", svg.rfind("<path", second)),
              std::string::npos);
    // A rectangle with face none leaves its title out of the file altogether.
    EXPECT_EQ(svg.find("Unfilled"), std::string::npos);
    // The first title element in the file is the document's.
    EXPECT_EQ(svg.find("<title>Plan</title>"), svg.find("<title>"));  // the document's first

    // The same picture without titles is written as before, and PDF knows no titles.
    for (Artist& a : pane.artists)
        std::get<Rect>(a).title.clear();
    // With the shape titles cleared, the document's is the only title left.
    save(fig, dir.file("u.svg"), 72);
    std::string plain = read_all(dir.file("u.svg"));
    EXPECT_EQ(plain.find("<title>", plain.find("<title>Plan</title>") + 1), std::string::npos);
    // The PDF save only has to complete without throwing.
    save(fig, dir.file("u.pdf"), 72);
}

TEST(ShapeTitles, EditedWhereverThePiecesSplit) {
    // Shape 0 is opaque red with title A; shape 1 is blue at opacity 0.25 with title B & C.
    std::vector<ShapeTitle> shapes{{"A", {1, 0, 0, 1}}, {"B & C", {0, 0, 1, 0.25}}};
    auto key = [](std::size_t i) {
        // key(i) writes a fill style from the colour that shape_title_key(i) returns, with opacity
        // 0.654321, as percentages printed with %g.
        Color c = shape_title_key(i);
        char text[96];
        std::snprintf(text, sizeof text, "fill:rgb(%g%%,%g%%,%g%%);fill-opacity:0.654321;",
                      c.r * 100, c.g * 100, c.b * 100);
        return std::string(text);
    };
    // The first path carries shape 1's key and the rect carries shape 0's. The last path has the
    // same opacity but a plain colour.
    const std::string svg = "<svg width=\"1\">\n<path style=\" stroke:none;" + key(1) +
                            "\" d=\"M 1 1\"/>\n<rect style=\"" + key(0) +
                            "stroke:none;\"/>\n<path style=\"fill:rgb(1%,0%,97%);"
                            "fill-opacity:0.654321;\" d=\"M 2 2\"/>\n</svg>\n";
    // Keyed styles become the shape's real fill and opacity, and each self-closed keyed element is
    // reopened to hold its escaped title before an explicit end tag. The last path is unchanged.
    const std::string want =
        "<svg width=\"1\">\n<path style=\" stroke:none;fill:rgb(0%,0%,100%);fill-opacity:0.25;\" "
        "d=\"M 1 1\"><title>B &amp; C</title></path>\n<rect style=\"fill:rgb(100%,0%,0%);"
        "fill-opacity:1;stroke:none;\"><title>A</title></rect>\n<path style=\"fill:rgb(1%,0%,"
        "97%);fill-opacity:0.654321;\" d=\"M 2 2\"/>\n</svg>\n";
    // Piece sizes 1, 8, 15 and so on, up to the whole length, move the splits across the keys and
    // tags.
    for (std::size_t piece = 1; piece <= svg.size(); piece += 7) {
        // An empty document title with a list of shapes: only shape titles are inserted.
        SvgTitleInserter inserter("", &shapes);
        std::string out;
        for (std::size_t at = 0; at < svg.size(); at += piece)
            out += inserter.feed(std::string_view(svg).substr(at, piece));
        out += inserter.finish();
        EXPECT_EQ(out, want) << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace quorvane::plot

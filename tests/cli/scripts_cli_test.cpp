// The command on labels in many scripts and on document titles: a character that no font
// has still gives a picture and no extra output, and PDF and SVG files name the plan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command.hpp"

namespace {

namespace fs = std::filesystem;

using quorvane::testing::Result;
using quorvane::testing::slurp;

// The value of the Title line of pdfinfo's report, or "" when it has none.
std::string pdf_title(const std::string& report) {
    std::size_t at = report.rfind("Title:", 0) == 0 ? 0 : report.find("\nTitle:");
    if (at == std::string::npos)
        return "";
    at = report.find_first_not_of(' ', report.find(':', at) + 1);
    return report.substr(at, report.find('\n', at) - at);
}

class ScriptsCli : public ::testing::Test {
  protected:
    Result run(const std::vector<std::string>& args) {
        return quorvane::testing::run_program(QUORVANE_BIN, args, dir_, dir_);
    }
    Result tool(const std::string& program, const std::vector<std::string>& args) {
        return quorvane::testing::run_program(program, args, dir_, dir_);
    }
    void write_plan(const std::string& title, const std::string& name) {
        std::ofstream(dir_ / "plan.json", std::ios::binary)
            << R"({"title": ")" << title << R"(", "tasks": [{"name": ")" << name
            << R"(", "start": "2024-01-01", "end": "2024-02-01", "cost": 5}]})";
    }

    quorvane::testing::TempDir temp_;
    const fs::path& dir_ = temp_.path();
};

TEST_F(ScriptsCli, MissingGlyphsStillDrawQuietly) {
    // U+E000 and U+F8FF are private-use characters that no installed font has.
    write_plan("Plan \xEE\x80\x80", "4.  \xEE\x80\x80\xEF\xA3\xBF and more");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"plan.json", "out.png"}, "Chart saved to out.png\n"},
        {{"-t", "plan.json", "out.pdf"}, "Table saved to out.pdf\n"},
        {{"--burn", "plan.json", "out.svg"}, "Burn chart saved to out.svg\n"},
    };
    for (const auto& [args, line] : cases) {
        Result r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, line);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fs::exists(dir_ / args.back()));
    }
}

TEST_F(ScriptsCli, PdfAndSvgCarryTheTitle) {
    write_plan("Hafen <Plan> & \\\"Ausbau\\\" 항구", "Design");
    Result chart = run({"plan.json", "chart.pdf"});
    ASSERT_EQ(chart.status, 0) << chart.err;
    Result info = tool("/usr/bin/pdfinfo", {"chart.pdf"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(pdf_title(info.out), "Hafen <Plan> & \"Ausbau\" 항구") << info.out;

    Result table = run({"-t", "plan.json", "table.svg"});
    ASSERT_EQ(table.status, 0) << table.err;
    std::string svg = slurp(dir_ / "table.svg");
    std::size_t root_end = svg.find('>', svg.find("<svg"));
    const std::string element = "\n<title>Hafen &lt;Plan&gt; &amp; &quot;Ausbau&quot; 항구</title>";
    EXPECT_EQ(svg.substr(root_end + 1, element.size()), element);
    // Still an SVG document that a renderer reads.
    Result rendered = tool("/usr/bin/rsvg-convert", {"-o", "table.png", "table.svg"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    EXPECT_EQ(rendered.err, "");

    // Without a title the PDF has none either.
    write_plan("", "Design");
    ASSERT_EQ(run({"plan.json", "bare.pdf"}).status, 0);
    Result bare = tool("/usr/bin/pdfinfo", {"bare.pdf"});
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(pdf_title(bare.out), "") << bare.out;
}

}  // namespace

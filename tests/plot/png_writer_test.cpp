// The PNG writer: the stream it writes checked chunk by chunk, the same file with and without
// the compression thread, tiles across and down, and the size limits.
#include "plot/png_writer.hpp"

#include <gtest/gtest.h>
#include <isa-l/igzip_lib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "plot/layout.hpp"
#include "png_file.hpp"
#include "quorvane/error.hpp"
#include "test_files.hpp"

namespace quorvane::plot {
namespace {

using testing::read_all;
using testing::read_png;
using testing::TempDir;

// CRC-32 and Adler-32 written out plainly, as checks independent of the writer's.
std::uint32_t plain_crc(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t plain_adler(const std::vector<unsigned char>& data) {
    std::uint64_t a = 1;
    std::uint64_t b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return static_cast<std::uint32_t>(b << 16 | a);
}

std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Stream {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;
    std::vector<std::string> chunks;  // types in file order
    std::vector<unsigned char> rows;  // inflated, filter bytes included
};

// What a PNG checker does: signature, chunk lengths and CRCs, IHDR first and IEND last with
// nothing after it, one run of IDAT chunks, and a zlib stream (header, deflate data,
// Adler-32) that inflates to exactly the unfiltered rows. Fails the test otherwise.
Stream check_stream(const std::string& bytes) {
    Stream s;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(bytes.size() >= 8 && std::memcmp(data, signature.data(), 8) == 0);
    std::vector<unsigned char> zlib;
    std::size_t at = 8;
    while (at < bytes.size()) {
        EXPECT_TRUE(s.chunks.empty() || s.chunks.back() != "IEND") << "bytes after IEND";
        if (at + 12 > bytes.size()) {
            ADD_FAILURE() << "chunk cut short at " << at;
            return s;
        }
        std::uint32_t length = be32(data + at);
        std::string type(bytes, at + 4, 4);
        if (at + 12 + length > bytes.size()) {
            ADD_FAILURE() << type << " cut short";
            return s;
        }
        EXPECT_EQ(be32(data + at + 8 + length), plain_crc(data + at + 4, 4 + length)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(length, 13u);
            s.width = be32(data + at + 8);
            s.height = be32(data + at + 12);
            const unsigned char* f = data + at + 16;
            EXPECT_EQ(f[0], 8);  // bit depth
            EXPECT_TRUE(f[1] == 2 || f[1] == 6);
            s.channels = f[1] == 6 ? 4 : 3;
            EXPECT_EQ(f[2] + f[3] + f[4], 0);  // deflate, filter method 0, not interlaced
        } else if (type == "IDAT") {
            EXPECT_TRUE(s.chunks.back() == "IDAT" || s.chunks.back() == "pHYs")
                << "IDAT chunks must follow one another";
            zlib.insert(zlib.end(), data + at + 8, data + at + 8 + length);
        } else if (type == "IEND") {
            EXPECT_EQ(length, 0u);
        }
        s.chunks.push_back(type);
        at += 12 + length;
    }
    EXPECT_EQ(s.chunks.front(), "IHDR");
    EXPECT_EQ(s.chunks.back(), "IEND");
    if (zlib.size() < 6) {
        ADD_FAILURE() << "no zlib stream";
        return s;
    }
    EXPECT_EQ(zlib[0] & 0x0F, 8);                 // deflate
    EXPECT_EQ((zlib[0] << 8 | zlib[1]) % 31, 0);  // header check bits
    EXPECT_EQ(zlib[1] & 0x20, 0);                 // no preset dictionary

    std::size_t expected = static_cast<std::size_t>(s.height) * (1 + s.width * s.channels);
    s.rows.assign(expected + 1, 0);  // one spare byte: more output than expected shows
    auto held = std::make_unique<inflate_state>();
    inflate_state& state = *held;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_DEFLATE;  // raw deflate: the header and Adler-32 are checked here
    state.next_in = zlib.data() + 2;
    state.avail_in = static_cast<std::uint32_t>(zlib.size() - 2);
    state.next_out = s.rows.data();
    state.avail_out = static_cast<std::uint32_t>(s.rows.size());
    EXPECT_EQ(isal_inflate(&state), ISAL_DECOMP_OK);
    EXPECT_EQ(state.block_state, ISAL_BLOCK_FINISH) << "deflate stream not ended";
    EXPECT_EQ(state.total_out, expected);
    s.rows.resize(std::min<std::size_t>(state.total_out, expected));
    // What follows the deflate data (some of it already in the reader's bit buffer) is the
    // Adler-32 of the rows, and nothing else.
    std::size_t rest = state.avail_in + static_cast<std::size_t>(state.read_in_length / 8);
    EXPECT_EQ(rest, 4u);
    if (rest == 4) {
        EXPECT_EQ(be32(zlib.data() + zlib.size() - 4), plain_adler(s.rows));
    }
    for (std::uint32_t y = 0; y < s.height && s.rows.size() == expected; ++y) {
        EXPECT_EQ(s.rows[y * (1 + s.width * s.channels)], 0) << "filter of row " << y;
    }
    return s;
}

// A figure of one pane (axis off) filling it, page colour `background`, painted with a
// translucent box over most of it so that every strip and tile holds something.
Figure boxed(double width_in, double height_in, std::string background = "white") {
    Figure fig{.width = width_in, .height = height_in, .background = std::move(background)};
    Pane& pane = fig.add_pane(pane_by_edges(0, 1, 0, 1));
    pane.axis_on = false;
    pane.add(RoundedBox{.x = 0.05,
                        .y = 0.05,
                        .w = 0.9,
                        .h = 0.9,
                        .pad = 0.01,
                        .radius = 0.01,
                        .face = "#4472C4",
                        .alpha = 0.9});
    pane.add(Text{.x = 0.5, .y = 0.5, .text = "strip", .size = 30, .clip = Clip::pane});
    return fig;
}

void save_with(const Figure& fig, const std::string& path, int dpi, bool overlap) {
    Scene scene = lay_out(fig);
    save_png(fig, scene, page_points(fig, scene), path, dpi, PngSettings{.overlap = overlap});
}

TEST(PngWriter, StreamChecksOutAndDecodesAtEverySize) {
    TempDir dir;
    struct SizeCase {
        const char* name;
        Figure figure;
        int dpi;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Pages are the figure plus 0.1 in on each side.
    SizeCase cases[] = {
        {"one row", boxed(1.8, 0.8), 1, 2, 1},
        {"one strip", boxed(2, 1), 100, 220, 120},
        {"many strips", boxed(30, 60), 100, 3020, 6020},
        {"32767 rows", boxed(0.8, 327.47), 100, 100, 32767},
        {"32768 rows", boxed(0.8, 327.48), 100, 100, 32768},
        {"transparent, two tiles across", boxed(170, 2, "none"), 100, 17020, 220},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("s.png");
        save_with(c.figure, path, c.dpi, true);
        Stream s = check_stream(read_all(path));
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ((std::vector<std::string>(s.chunks.begin(), s.chunks.begin() + 2)),
                  (std::vector<std::string>{"IHDR", "pHYs"}));
        // libpng reads the same pixels.
        auto img = read_png(path);
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        std::size_t row_bytes = 1 + c.width * s.channels;
        for (std::uint32_t y : {0u, c.height / 2, c.height - 1}) {
            std::uint32_t x = c.width / 2;
            const unsigned char* p = &s.rows[y * row_bytes + 1 + x * s.channels];
            auto q = img.at(x, y);
            EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{q.r, q.g, q.b}))
                << x << "," << y;
        }
    }
}

TEST(PngWriter, CompressingBesidePaintingWritesTheSameBytes) {
    TempDir dir;
    const Figure figures[] = {boxed(2, 1), boxed(30, 60), boxed(170, 2, "none"), boxed(0.8, 400)};
    for (const Figure& fig : figures) {
        save_with(fig, dir.file("alone.png"), 100, false);
        save_with(fig, dir.file("beside.png"), 100, true);
        std::string alone = read_all(dir.file("alone.png"));
        EXPECT_GT(alone.size(), 100u);
        EXPECT_TRUE(alone == read_all(dir.file("beside.png"))) << fig.width << " x " << fig.height;
    }
}

// Cairo loses translucent fills that reach the edge of a 32767-pixel side, so a bar across
// that column or row once kept only its part beyond it.
TEST(PngWriter, TranslucentFillsCrossColumnAndRow32767) {
    TempDir dir;
    struct CrossCase {
        const char* name;
        Figure figure;
        bool across;  // columns vary along the box, else rows
    };
    CrossCase cases[] = {{"wide", boxed(360, 0.3), true}, {"tall", boxed(0.3, 400), false}};
    for (CrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pane& pane = c.figure.panes[0];
        pane.artists.resize(1);  // the box alone
        std::string path = dir.file("cross.png");
        save_with(c.figure, path, 100, true);
        for (std::uint32_t along :
             {5000u, 16383u, 16384u, 20000u, 32766u, 32767u, 32768u, 33000u}) {
            std::uint32_t middle = 25;  // inside the box across its short side
            std::uint32_t x = c.across ? along : middle;
            std::uint32_t y = c.across ? middle : along;
            auto img = read_png(path, y, 1);
            auto p = img.at(x, 0);
            // #4472C4 at 0.9 over white.
            EXPECT_NEAR(p.r, 0x44 * 0.9 + 25.5, 1.5) << along;
            EXPECT_NEAR(p.g, 0x72 * 0.9 + 25.5, 1.5) << along;
            EXPECT_NEAR(p.b, 0xC4 * 0.9 + 25.5, 1.5) << along;
        }
    }
}

TEST(PngWriter, SizeLimitsAreCheckedBeforeDrawingInOneLine) {
    TempDir dir;
    const std::string limits = " (at most 1000000 pixels per side and 2147483648 pixels in all)";
    struct LimitCase {
        Figure figure;
        int dpi;
        std::string message;
    };
    LimitCase cases[] = {
        {Figure{.width = 7000, .height = 1}, 150,
         "image of 1050030 x 180 pixels is too large for PNG" + limits},
        {Figure{.width = 1, .height = 3e7}, 100,
         "image of 120 x 3000000020 pixels is too large for PNG" + limits},
        {Figure{.width = 500, .height = 500}, 100,
         "image of 50020 x 50020 pixels is too large for PNG" + limits},
    };
    for (LimitCase& c : cases) {
        c.figure.add_pane(pane_by_edges(0, 1, 0, 1)).axis_on = false;
        try {
            save(c.figure, dir.file("big.png"), c.dpi);
            ADD_FAILURE() << "saved " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(dir.count(), 0u);
    // The largest sides and areas pass the check.
    EXPECT_NO_THROW(check_png_size(1000000, 2147));
    EXPECT_NO_THROW(check_png_size(46340, 46340));
    EXPECT_THROW(check_png_size(1000001, 1), Error);
    EXPECT_THROW(check_png_size(46341, 46341), Error);
    try {
        check_png_size(std::nan(""), 120);
        ADD_FAILURE() << "NaN accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), "image size is not a finite number of pixels" + limits);
    }
}

}  // namespace
}  // namespace quorvane::plot

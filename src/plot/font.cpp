#include "plot/font.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "plot/figure.hpp"
#include "support/unicode.hpp"

namespace quorvane::plot {
namespace {

constexpr const char* FAMILY = "DejaVu Sans";

// A layout for one line of text, as measuring and drawing both make it.
PangoLayout* new_line_layout(PangoContext* context) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_auto_dir(layout, FALSE);
    return layout;
}

// The shared font map and context. At resolution 72 Pango units are points; with hinting
// and glyph-position rounding off, widths do not depend on the output scale, so what we
// measure is what we draw at every dpi. Creating these costs about a millisecond, which is
// why they live for the whole process.
class FontSystem {
  public:
    FontSystem() {
        map_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(map_);
        pango_cairo_context_set_resolution(context_, POINTS_PER_INCH);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
        // A fixed language: font choice and line metrics must not follow the locale.
        pango_context_set_language(context_, pango_language_from_string("en"));
        // Every text is a left-to-right paragraph: a label "4.  " followed by a Hebrew or
        // Arabic name keeps its number at the left, while the name's own runs stay right to
        // left inside it. Layouts must not guess the direction from the first strong letter.
        pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
        serial_ = pango_context_get_serial(context_);
        for (int bold = 0; bold < 2; ++bold) {
            descriptions_[bold] = pango_font_description_new();
            pango_font_description_set_family(descriptions_[bold], FAMILY);
            pango_font_description_set_weight(descriptions_[bold],
                                              bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            measure_layouts_[bold] = new_line_layout(context_);
        }
    }
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;
    ~FontSystem() {
        forget_fonts();
        pango_glyph_string_free(glyphs_);
        for (auto* d : descriptions_)
            pango_font_description_free(d);
        for (auto* l : measure_layouts_)
            g_object_unref(l);
        g_object_unref(context_);
        g_object_unref(map_);
    }

    PangoContext* context() const { return context_; }

    // A description of the default family at `size` points.
    const PangoFontDescription* description(double size, bool bold) {
        PangoFontDescription* d = descriptions_[bold ? 1 : 0];
        pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
        return d;
    }

    // A reused measuring layout for the weight, set to the size and told of any change to
    // the context since last time. One layout per weight keeps its font resolved while
    // labels of both weights are measured in turn.
    PangoLayout* measure_layout(double size, bool bold) {
        follow_context();
        int k = bold ? 1 : 0;
        if (layout_sizes_[k] != size) {
            pango_layout_set_font_description(measure_layouts_[k], description(size, bold));
            layout_sizes_[k] = size;
        }
        return measure_layouts_[k];
    }

    // The default family's font at a size and weight, as the context resolves it now.
    PangoFont* font(double size, bool bold) {
        follow_context();
        auto key = std::make_pair(size, bold);
        auto found = fonts_.find(key);
        if (found != fonts_.end())
            return found->second;
        PangoFont* loaded = pango_font_map_load_font(map_, context_, description(size, bold));
        fonts_.emplace(key, loaded);
        return loaded;
    }

    PangoGlyphString* glyphs() { return glyphs_; }

  private:
    // Layouts and fonts follow any change of the shared context since they were made.
    void follow_context() {
        guint serial = pango_context_get_serial(context_);
        if (serial == serial_)
            return;
        for (auto* l : measure_layouts_)
            pango_layout_context_changed(l);
        forget_fonts();
        serial_ = serial;
    }

    void forget_fonts() {
        for (auto& [key, f] : fonts_) {
            if (f != nullptr)
                g_object_unref(f);
        }
        fonts_.clear();
    }

    std::map<std::pair<double, bool>, PangoFont*> fonts_;
    PangoGlyphString* glyphs_ = pango_glyph_string_new();
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoLayout* measure_layouts_[2] = {nullptr, nullptr};
    double layout_sizes_[2] = {0, 0};
    guint serial_ = 0;
    PangoFontDescription* descriptions_[2] = {nullptr, nullptr};
};

FontSystem& fonts() {
    static FontSystem system;
    return system;
}

// Pango wants valid UTF-8; anything else is repaired rather than truncated.
void set_text(PangoLayout* layout, std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        return;
    }
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
}

struct WidthKey {
    std::string text;
    double size;
    bool bold;
    bool operator==(const WidthKey&) const = default;
};

struct WidthKeyHash {
    std::size_t operator()(const WidthKey& k) const {
        std::size_t h = std::hash<std::string>{}(k.text);
        h ^= std::hash<double>{}(k.size) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h ^ static_cast<std::size_t>(k.bold);
    }
};

// Lines longer than this are measured in pieces of this length.
constexpr std::size_t LONG_LINE_BYTES = 1 << 16;

// Pure results, so a cache is safe; it is cleared when it grows large.
constexpr std::size_t WIDTH_CACHE_LIMIT = 200000;

std::unordered_map<WidthKey, double, WidthKeyHash>& width_cache() {
    static std::unordered_map<WidthKey, double, WidthKeyHash> cache;
    return cache;
}

// Printable ASCII: one run of one font, left to right, no tabs.
bool is_plain_ascii(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::string shaping_text(std::string_view line, double max_chars) {
    std::string out;
    std::size_t marks = 0;
    double chars = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        support::Utf8Char c = support::utf8_char_at(line, at);
        if (support::is_zero_width_mark(c.cp)) {
            if (++marks <= MAX_MARKS_IN_A_ROW)
                out.append(line.substr(at, c.length));
        } else {
            if (++chars > max_chars)
                break;
            marks = 0;
            out.append(line.substr(at, c.length));
        }
        at += c.length;
    }
    return out;
}

double layout_line_width_pt(std::string_view raw, double size, bool bold) {
    std::string line = shaping_text(raw, std::numeric_limits<double>::infinity());
    PangoLayout* layout = fonts().measure_layout(size, bold);
    set_text(layout, line);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

// What a layout does for a line of printable ASCII, without its itemizing: the default font
// covers every such character, so the line is one item of that font, shaped as Latin when
// it holds a letter and as Common otherwise (as the layout's script resolution does). Half
// the cost of a layout; tests hold it equal to the layout's width.
double shaped_width_pt(std::string_view line, double size, bool bold) {
    FontSystem& fs = fonts();
    PangoAnalysis analysis{};
    analysis.font = fs.font(size, bold);
    analysis.level = 0;
    analysis.gravity = PANGO_GRAVITY_SOUTH;
    analysis.language = pango_context_get_language(fs.context());
    bool has_letter = std::any_of(line.begin(), line.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    analysis.script = static_cast<guint8>(has_letter ? PANGO_SCRIPT_LATIN : PANGO_SCRIPT_COMMON);
    PangoGlyphString* glyphs = fs.glyphs();
    int length = static_cast<int>(line.size());
    pango_shape_with_flags(line.data(), length, line.data(), length, &analysis, glyphs,
                           PANGO_SHAPE_NONE);
    return static_cast<double>(pango_glyph_string_get_width(glyphs)) / PANGO_SCALE;
}

double line_width_pt(std::string_view line, double size, bool bold) {
    if (line.empty() || !(size > 0) || !std::isfinite(size))
        return 0;
    // Shaping keeps some 60 bytes a character: a line longer than any that fits a page is
    // measured piece by piece (at character boundaries), which bounds the memory at a few
    // megabytes; the kerning lost at the joins does not matter at such a width.
    if (line.size() > LONG_LINE_BYTES) {
        double width = 0;
        std::size_t at = 0;
        while (at < line.size()) {
            // Back to the start of a character, so that every piece is within the length.
            std::size_t end = std::min(line.size(), at + LONG_LINE_BYTES);
            while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
                --end;
            if (end == at)  // no character starts in the piece: not UTF-8, cut anywhere
                end = at + LONG_LINE_BYTES;
            width += line_width_pt(line.substr(at, end - at), size, bold);
            at = end;
        }
        return width;
    }
    auto& cache = width_cache();
    WidthKey key{std::string(line), size, bold};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    double width = is_plain_ascii(line) ? shaped_width_pt(line, size, bold)
                                        : layout_line_width_pt(line, size, bold);
    if (cache.size() >= WIDTH_CACHE_LIMIT)
        cache.clear();
    cache.emplace(std::move(key), width);
    return width;
}

FontMetrics font_metrics(double size, bool bold) {
    if (!(size > 0) || !std::isfinite(size))
        return {};
    static std::unordered_map<double, FontMetrics> cache[2];
    auto& c = cache[bold ? 1 : 0];
    if (auto it = c.find(size); it != c.end())
        return it->second;
    FontSystem& fs = fonts();
    PangoFontMetrics* m = pango_context_get_metrics(fs.context(), fs.description(size, bold),
                                                    pango_context_get_language(fs.context()));
    FontMetrics result{static_cast<double>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE,
                       static_cast<double>(pango_font_metrics_get_descent(m)) / PANGO_SCALE};
    pango_font_metrics_unref(m);
    c.emplace(size, result);
    return result;
}

void draw_line(cairo_t* cr, std::string_view raw, double size, bool bold, double room_pt) {
    if (raw.empty() || !(size > 0) || !std::isfinite(size) || !(room_pt > 0))
        return;
    std::string line = is_plain_ascii(raw) && raw.size() <= room_pt / (MIN_ADVANCE_EM * size)
                           ? std::string(raw)
                           : shaping_text(raw, std::ceil(room_pt / (MIN_ADVANCE_EM * size)) + 1);
    FontSystem& fs = fonts();
    pango_cairo_update_context(cr, fs.context());
    PangoLayout* layout = new_line_layout(fs.context());
    pango_layout_set_font_description(layout, fs.description(size, bold));
    set_text(layout, line);
    double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_move_to(cr, 0, -baseline);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

LineInspection inspect_line(std::string_view line, double size, bool bold,
                            const std::vector<std::size_t>& indexes) {
    LineInspection result;
    if (!(size > 0) || !std::isfinite(size))
        return result;
    FontSystem& fs = fonts();
    PangoLayout* layout = new_line_layout(fs.context());
    pango_layout_set_font_description(layout, fs.description(size, bold));
    set_text(layout, line);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    result.width = static_cast<double>(logical.width) / PANGO_SCALE;
    result.unknown_glyphs = pango_layout_get_unknown_glyphs_count(layout);
    int length = static_cast<int>(std::strlen(pango_layout_get_text(layout)));
    for (std::size_t index : indexes) {
        PangoRectangle pos{};
        pango_layout_index_to_pos(layout, std::min(static_cast<int>(index), length), &pos);
        // A right-to-left character's leading edge is its right side: take its left one.
        double x = std::min(pos.x, pos.x + pos.width);
        result.x.push_back(x / PANGO_SCALE);
    }
    g_object_unref(layout);
    return result;
}

void end_drawing() {
    pango_context_set_matrix(fonts().context(), nullptr);
}

double measure_text_width_in(std::string_view text, double size, bool bold) {
    double widest = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        widest = std::max(widest, line_width_pt(line, size, bold));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return widest / POINTS_PER_INCH;
}

}  // namespace quorvane::plot

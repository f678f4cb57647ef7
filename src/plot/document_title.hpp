// The document title of vector files: PDF metadata and the SVG <title> element.
// Internal to the drawing facility.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/color.hpp"

namespace quorvane::plot {

// `title` as text that an XML file or a PDF string can hold: invalid UTF-8 becomes U+FFFD,
// and control characters other than tab, line feed and carriage return, which XML 1.0
// forbids, are left out, as are the non-characters U+FFFE and U+FFFF.
std::string document_title_text(std::string_view title);

// The text with the five XML special characters written as entities.
std::string xml_escaped(std::string_view text);

// A filled shape that carries a title in SVG. Cairo cannot label what it draws, so the painter
// fills such a shape with a stand-in colour that names it (shape_title_key of its index in
// the list), and SvgTitleInserter finds that colour in Cairo's output, writes the true one
// back and puts the <title> inside the element.
struct ShapeTitle {
    std::string title;
    Color fill;
};
// The stand-in colour of the index-th titled shape, none beyond MAX_SHAPE_TITLES.
inline constexpr std::size_t MAX_SHAPE_TITLES = 10000;
Color shape_title_key(std::size_t index);

// Passes an SVG document through and adds a <title> element right after the opening tag of
// its root element, and the titles of `shapes` (filled in while painting, read as the
// document goes by). Cairo's SVG surface has no call for a title, so its output is edited on
// the way to the file.
class SvgTitleInserter {
  public:
    explicit SvgTitleInserter(std::string_view title,
                              const std::vector<ShapeTitle>* shapes = nullptr);

    // Returns the bytes to write for the next piece of the document (possibly none yet).
    std::string feed(std::string_view bytes);
    // The bytes still held back at the end of the document.
    std::string finish();

  private:
    // Complete lines of the document after the root tag, with shape titles put in.
    std::string edit_lines(std::string_view bytes, bool last);
    std::string edit_line(std::string_view line) const;

    std::string element_;
    std::string pending_;
    bool done_ = false;
    const std::vector<ShapeTitle>* shapes_ = nullptr;
    std::string partial_line_;
};

}  // namespace quorvane::plot

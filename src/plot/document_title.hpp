// The document title of vector files: PDF metadata and the SVG <title> element.
// Internal to the drawing facility.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::plot {

// `title` as text that an XML file or a PDF string can hold: invalid UTF-8 becomes U+FFFD,
// and control characters other than tab, line feed and carriage return, which XML 1.0
// forbids, are left out, as are the non-characters U+FFFE and U+FFFF.
std::string document_title_text(std::string_view title);

// The text with the five XML special characters written as entities.
std::string xml_escaped(std::string_view text);

// Passes an SVG document through and adds a <title> element right after the opening tag of
// its root element. Cairo's SVG surface has no call for a title, so its output is edited on
// the way to the file.
class SvgTitleInserter {
  public:
    explicit SvgTitleInserter(std::string_view title);

    // Returns the bytes to write for the next piece of the document (possibly none yet).
    std::string feed(std::string_view bytes);
    // The bytes still held back at the end of the document.
    std::string finish();

  private:
    std::string element_;
    std::string pending_;
    bool done_ = false;
};

}  // namespace quorvane::plot

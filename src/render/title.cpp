#include "render/title.hpp"

#include <algorithm>

#include "plot/figure.hpp"

namespace quorvane::detail {

FittedTitle fit_title(const std::string& title, double width_in, const FontSetting& font) {
    FittedTitle fitted{title, 1, 0};
    if (_measure_text_width_in(title, font) > width_in) {
        std::vector<std::string> lines = _wrap_text_measured(title, width_in, font);
        fitted.text.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                fitted.text += '\n';
            fitted.text += lines[i];
        }
    }
    // Line feeds written in the title break it too, as the drawing does.
    fitted.lines = 1 + static_cast<int>(std::count(fitted.text.begin(), fitted.text.end(), '\n'));
    fitted.extra_in = (fitted.lines - 1) * TITLE_LINE_SPACING * font.size / plot::POINTS_PER_INCH;
    return fitted;
}

}  // namespace quorvane::detail

// Reads PNG files back for image tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::plot::testing {

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int color_type = 0;
    std::uint32_t ppm_x = 0;  // pHYs, dots per metre; 0 when absent
    std::uint32_t ppm_y = 0;
    int phys_unit = -1;
    std::vector<unsigned char> rgba;  // row by row, 4 bytes per pixel

    Rgba at(std::uint32_t x, std::uint32_t y) const {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Reads the whole image, expanded to 8-bit RGBA. `rows` limits how many rows are kept
// (from `first_row` on), so that very tall images can be checked in parts.
inline PngImage read_png(const std::string& path, std::uint32_t first_row = 0,
                         std::uint32_t rows = UINT32_MAX) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        throw std::runtime_error("cannot open " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngImage img;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        throw std::runtime_error("bad PNG " + path);
    }
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_init_io(png, f);
    png_read_info(png, info);
    img.width = png_get_image_width(png, info);
    img.height = png_get_image_height(png, info);
    img.color_type = png_get_color_type(png, info);
    png_uint_32 rx = 0;
    png_uint_32 ry = 0;
    int unit = -1;
    if (png_get_pHYs(png, info, &rx, &ry, &unit) != 0) {
        img.ppm_x = rx;
        img.ppm_y = ry;
        img.phys_unit = unit;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    std::vector<unsigned char> row(static_cast<std::size_t>(img.width) * 4);
    std::uint32_t last = first_row + std::min(rows, img.height - first_row);
    img.rgba.reserve(static_cast<std::size_t>(last - first_row) * img.width * 4);
    for (std::uint32_t y = 0; y < img.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        if (y >= first_row && y < last)
            img.rgba.insert(img.rgba.end(), row.begin(), row.end());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return img;
}

}  // namespace quorvane::plot::testing

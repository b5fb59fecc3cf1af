/*
 * Writes an RGB picture as PNG through libpng. writeRgbPng checks the size, creates a fresh
 * ".part" file, lets encode write into it, then renames it over the target or deletes it. Inside
 * encode, libpng errors reach keepError, which jumps back to the setjmp and leaves its message in
 * encode's local string.
 */
#include "KyHostPng.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
// libpng reports errors by longjmp; this keeps its first message.
void keepError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error && error->empty())
        *error = message;
    // libpng's error function must not return; this jumps to the setjmp in encode.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Writes the picture into the open file; empty on success.
std::string encode(FILE* file, int width, int height, const std::vector<uint8_t>& rgb)
{
    std::string error;
    // &error is the error pointer that keepError reads back.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keepError, ignoreWarning);
    if (!png)
        return "libpng could not start";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "libpng could not start";
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    const size_t stride = static_cast<size_t>(width) * 3;
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(rgb.data() + y * stride);
    // setjmp gives 0 on the first pass and non-zero after keepError jumps.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    } else if (error.empty()) {
        error = "libpng failed";
    }
    png_destroy_write_struct(&png, &info);
    return error;
}
} // namespace

std::string writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    // A 2x2 picture needs exactly 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return "the picture has no pixels to write";
    // A piece left by an earlier run that was killed goes first.
    const std::string partial = path + ".part";
    std::error_code code;
    std::filesystem::remove(partial, code);
    // "wbx" fails when the file exists, hence the remove above.
    FILE* file = std::fopen(partial.c_str(), "wbx");
    if (!file)
        return "cannot write " + path + ": " + std::strerror(errno);
    std::string error = encode(file, width, height, rgb);
    // A close error is reported only when encoding itself succeeded.
    if (std::fclose(file) != 0 && error.empty())
        error = std::strerror(errno);
    if (error.empty())
        std::filesystem::rename(partial, path, code);
    if (error.empty() && code)
        error = code.message();
    if (!error.empty()) {
        // Any failure, including the rename, leaves no ".part" file behind.
        std::filesystem::remove(partial, code);
        return "cannot write " + path + ": " + error;
    }
    return {};
}

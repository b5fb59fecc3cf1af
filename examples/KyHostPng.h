#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit RGB PNG (libpng) of `width` x `height` pixels whose rows,
// top row first, are packed in `rgb`. The picture is written to a file beside
// `path` that takes its place only when all of it was written. An empty
// answer on success, else one line saying what failed.
std::string writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

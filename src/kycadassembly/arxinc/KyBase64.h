#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KyExport.h"

// base64 (RFC 4648 alphabet, '=' padding, no line breaks) of byte buffers and
// of files as PNG data URLs.
class KYCAD_API KyBase64
{
public:
    // The prefix of the data URLs that base64_encode_file makes.
    static constexpr const char* kDataUrlPrefix = "data:image/png;base64,";

    // "" for an empty input.
    static std::string base64_encode(const unsigned char* bytes, uint32_t length);

    // Appends the decoded bytes to `out`. Decoding stops at the first '=' or at
    // the first character outside the alphabet (whitespace included); a final
    // group of k characters gives k - 1 bytes. Always true.
    static bool base64_decode(const std::string& text, std::vector<unsigned char>& out);

    // kDataUrlPrefix followed by the base64 of the whole file; "" when the file
    // cannot be opened or read or is empty.
    static std::string base64_encode_file(const char* path);

    // Skips the first 22 characters of `text` (the length of kDataUrlPrefix; they
    // are not compared with it), decodes the rest and writes the bytes to `path`,
    // created or emptied. The caller chooses `path`: it is never taken from
    // drawing content. False when the text is shorter than the prefix, nothing
    // decodes, or the file cannot be written.
    static bool base64_decode_file(const std::string& text, const char* path);
};

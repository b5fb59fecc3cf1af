/*
 * Encodes bytes as standard base64 text with '=' padding and decodes such text back. It also wraps
 * both directions for whole files, whose text form starts with kDataUrlPrefix. File encoding reads
 * the whole file into memory; file decoding writes the decoded bytes to the given path.
 */
#include "KyBase64.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KyFileUtils.h"
#include "platform/KyPlatformFiles.h"

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int sextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string KyBase64::base64_encode(const unsigned char* bytes, uint32_t length)
{
    std::string text;
    if (!bytes || length == 0)
        return text;
    // Four characters are reserved per started group of three bytes, e.g. 4 bytes reserve (4 + 2)
    // / 3 * 4 = 8.
    text.reserve((size_t(length) + 2) / 3 * 4);
    uint32_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const uint32_t rest = length - i;
    if (rest > 0) {
        // Missing trailing bytes are filled with zero bits. One leftover byte yields two
        // characters and "==", two leftover bytes yield three characters and "=".
        const uint32_t group = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0u);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool KyBase64::base64_decode(const std::string& text, std::vector<unsigned char>& out)
{
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int value = sextetOf(c);
        // Decoding stops at the first character outside the alphabet, so '=' padding, whitespace
        // or a line break ends it. The result is appended to out, which is not cleared, and the
        // function returns true in every case.
        if (value < 0)
            break;
        group = group << 6 | uint32_t(value);
        if (++count == 4) {
            out.push_back(static_cast<unsigned char>(group >> 16));
            out.push_back(static_cast<unsigned char>(group >> 8));
            out.push_back(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    // k leftover characters hold k - 1 whole bytes, high bits first.
    if (count >= 2) {
        // The leftover sextets sit in the low bits and are shifted up to fill 24 bits, e.g. "TWE"
        // leaves count 3, its 18 bits move up 6 and two bytes "Ma" come out. A single leftover
        // character holds no whole byte and is dropped.
        group <<= 6 * (4 - count);
        out.push_back(static_cast<unsigned char>(group >> 16));
        if (count == 3)
            out.push_back(static_cast<unsigned char>(group >> 8));
    }
    return true;
}

std::string KyBase64::base64_encode_file(const char* path)
{
    uint32_t size = 0;
    char* data = nullptr;
    if (!KyT::readFileData(path, size, data))
        return std::string();
    // The buffer is released with free because readFileData allocates it with malloc. An
    // unreadable or empty file gives an empty string with no prefix.
    std::string text = kDataUrlPrefix + base64_encode(reinterpret_cast<const unsigned char*>(data), size);
    std::free(data);
    return text;
}

bool KyBase64::base64_decode_file(const std::string& text, const char* path)
{
    const size_t prefixLength = std::strlen(kDataUrlPrefix);
    if (text.size() < prefixLength)
        return false;
    std::vector<unsigned char> bytes;
    // As many leading characters as the prefix has are skipped. An empty decode counts as failure,
    // so nothing is written for a text that holds only the prefix.
    base64_decode(text.substr(prefixLength), bytes);
    if (bytes.empty() || bytes.size() > UINT32_MAX)
        return false;
    std::FILE* out = KyPlatform::OpenFile(path, "wb");
    if (!out)
        return false;
    // A write the disk refuses may only show when the buffer is flushed at close.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0)
        written = false;
    return written;
}

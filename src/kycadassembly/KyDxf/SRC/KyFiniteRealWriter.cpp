/*
 * Writes the groups of one DXF file through its own unbuffered FILE and a 256 KiB buffer, never
 * through dxflib's stream. Each dxf* override turns its value into text in a stack array and hands
 * it to writeGroup. writeGroup passes the padded code line, the value and a newline to append,
 * which copies them into the buffer and calls flush when the buffer would overflow. m_failed is
 * shared by all of them: once a failed allocation, open or fwrite sets it, append and flush drop
 * everything, and close reports it.
 */
#include "KyFiniteRealWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "KyWriteContext.h"

namespace
{
// Filled before it is written to the file: a few thousand groups.
constexpr size_t kWriterBufferBytes = size_t(1) << 18;
} // namespace

// dxflib's stream is given no file name, so that it opens nothing.
KyFiniteRealWriter::KyFiniteRealWriter(const char* fileName, DL_Codes::version version, KyWriteContext& context)
    : DL_WriterA("", version), m_context(context)
{
    // Text mode, as dxflib's stream writes, so lines end as the platform's
    // text files do.
    m_file = fileName ? std::fopen(fileName, "w") : nullptr;
    if (m_file) {
        // The stdio buffer is switched off because append already gathers whole blocks, so each
        // fwrite goes straight to the file without a second copy.
        std::setvbuf(m_file, nullptr, _IONBF, 0);
        // The nothrow allocation means a missing buffer closes the file and leaves m_file null, so
        // openFailed reports it instead of the constructor throwing.
        m_buffer.reset(new (std::nothrow) char[kWriterBufferBytes]);
        if (!m_buffer) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }
    // With no file, m_failed starts true, so append drops every group and close answers false.
    m_failed = m_file == nullptr;
}

KyFiniteRealWriter::~KyFiniteRealWriter()
{
    close();
}

bool KyFiniteRealWriter::openFailed() const
{
    return m_file == nullptr;
}

bool KyFiniteRealWriter::close() const
{
    // A second close, or a writer that never opened, writes nothing and answers the failure state
    // it already holds.
    if (!m_file)
        return !m_failed;
    // Buffered groups go out before fclose; a failing fclose also marks the write failed.
    flush();
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

void KyFiniteRealWriter::dxfReal(int gc, double value) const
{
    if (!std::isfinite(value)) {
        m_context.countReplacedValues(1);
        value = 0.0;
    }
    // Fixed notation with 6 decimals for R12 and 16 otherwise, then the zeros
    // at the end cut away down to one decimal, as dxflib writes reals.
    char text[400];
    // For example, 1.5 in R12 gives "1.500000" and is trimmed to "1.5"; 2.0 gives "2.000000" and
    // stops at "2.0".
    const int decimals = version == DL_Codes::AC1009_MIN ? 6 : 16;
    // 400 bytes hold the fixed form of the largest finite double, about 309 integer digits, plus
    // the sign, the dot and 16 decimals.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    const char* dot = static_cast<const char*>(std::memchr(text, '.', size_t(result.ptr - text)));
    const char* end = result.ptr;
    if (dot) {
        // Trimming stops one digit past the dot, so at least one decimal always stays.
        const char* kept = dot + 2;
        while (end > kept && end[-1] == '0')
            --end;
    }
    writeGroup(gc, text, size_t(end - text));
}

void KyFiniteRealWriter::dxfInt(int gc, int value) const
{
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    writeGroup(gc, text, size_t(result.ptr - text));
}

void KyFiniteRealWriter::dxfHex(int gc, int value) const
{
    char text[16];
    // The value goes through unsigned, so with a 32-bit int, -1 prints as "ffffffff" and the loop
    // below makes it "FFFFFFFF".
    const auto result = std::to_chars(text, text + sizeof text, unsigned(value), 16);
    for (char* digit = text; digit != result.ptr; ++digit)
        if (*digit >= 'a')
            *digit = char(*digit - 'a' + 'A');
    writeGroup(gc, text, size_t(result.ptr - text));
}

void KyFiniteRealWriter::dxfString(int gc, const char* value) const
{
    if (!value)
        value = "";
    writeGroup(gc, value, std::strlen(value));
}

void KyFiniteRealWriter::dxfString(int gc, const std::string& value) const
{
    writeGroup(gc, value.data(), value.size());
}

void KyFiniteRealWriter::writeGroup(int gc, const char* value, size_t length) const
{
    char code[16] = {' ', ' '};
    // The code is right-aligned in three columns: 8 gives "  8", 40 gives " 40" and 370 gives
    // "370". The last byte of the array is left free for the newline.
    const size_t padding = gc < 10 ? 2 : (gc < 100 ? 1 : 0);
    const auto result = std::to_chars(code + padding, code + sizeof code - 1, gc);
    *result.ptr = '\n';
    append(code, size_t(result.ptr + 1 - code));
    append(value, length);
    append("\n", 1);
}

void KyFiniteRealWriter::append(const char* bytes, size_t length) const
{
    if (m_failed)
        return;
    // A group that would overflow the buffer flushes it first. A group longer than the whole
    // buffer then goes straight to the file, after the earlier bytes, so the order is kept.
    if (m_used + length > kWriterBufferBytes) {
        flush();
        if (length > kWriterBufferBytes) {
            if (!m_failed && std::fwrite(bytes, 1, length, m_file) != length)
                m_failed = true;
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_used, bytes, length);
    m_used += length;
}

void KyFiniteRealWriter::flush() const
{
    if (!m_failed && m_used != 0 && std::fwrite(m_buffer.get(), 1, m_used, m_file) != m_used)
        m_failed = true;
    // m_used is reset even after a failure, so the buffer never overruns on later appends.
    m_used = 0;
}

#include "KyDxfInput.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr size_t kDxfInputBufferBytes = 1 << 16;
// The sentinel that opens a binary DXF file (22 bytes with its end, a 26 and
// a NUL); its text is the first line.
const char kDxfBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr size_t kDxfBinaryTextBytes = 18;
// What a failure text shows of a line at most.
constexpr size_t kDxfShownBytes = 40;

bool dxfInputIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A group code line: optional sign and decimal digits, in the range of int.
bool dxfInputParseCode(std::string_view text, int& code)
{
    if (text.empty())
        return false;
    const bool negative = text[0] == '-';
    const size_t first = (negative || text[0] == '+') ? 1 : 0;
    if (first == text.size())
        return false;
    long long value = 0;
    for (size_t k = first; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9')
            return false;
        value = value * 10 + (text[k] - '0');
        if (value > INT_MAX)
            return false;
    }
    code = int(negative ? -value : value);
    return true;
}

// A count as dxflib reads it (leading digits, like atoi), widened so that no
// value wraps: a text without leading digits counts 0.
long long dxfInputCountValue(std::string_view text)
{
    const std::string copy(text);
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return value < 0 ? LLONG_MIN : LLONG_MAX;
    return value;
}

// Whether the group `code` of the entity `entity` is a count dxflib allocates for.
bool dxfInputIsAllocatingCount(std::string_view entity, int code)
{
    if (entity == "LWPOLYLINE")
        return code == 90;
    if (entity == "SPLINE")
        return code >= 72 && code <= 74;
    if (entity == "LEADER")
        return code == 76;
    return false;
}

// A line's text as a failure text shows it: bytes outside printable ASCII as
// \xNN, a quote or a backslash after a backslash, cut after kDxfShownBytes
// bytes.
std::string dxfInputShown(std::string_view text)
{
    std::string shown;
    const size_t bytes = std::min(text.size(), kDxfShownBytes);
    for (size_t i = 0; i < bytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += char(c);
        } else if (c < 0x20 || c > 0x7e) {
            static const char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xf];
        } else {
            shown += char(c);
        }
    }
    if (bytes < text.size())
        shown += "...";
    return shown;
}

std::string dxfInputQuoted(std::string_view text)
{
    return "\"" + dxfInputShown(text) + "\"";
}

std::string dxfInputAtLine(size_t line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// Why a file that ends neither with 0 "EOF" nor right after 0 "ENDSEC" is
// refused: where it ends.
std::string dxfInputUnendedFile(bool inSection, const std::string& section)
{
    if (!inSection)
        return "file ends without 0 \"EOF\"";
    if (section.empty())
        return "file ends inside a section";
    return "file ends inside the " + dxfInputShown(section) + " section";
}
} // namespace

std::string_view KyDxfStripped(std::string_view line)
{
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && dxfInputIsBlank(line[begin]))
        ++begin;
    while (end > begin && dxfInputIsBlank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

KyDxfLineSource::KyDxfLineSource(int fd) : m_fd(fd), m_buffer(kDxfInputBufferBytes) {}

bool KyDxfLineSource::fill()
{
    if (m_atEnd)
        return false;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got > 0) {
            m_begin = 0;
            m_end = size_t(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_failed = true;
        m_atEnd = true;
        return false;
    }
}

bool KyDxfLineSource::next(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (m_begin == m_end && !fill()) {
            m_lineNumber += any ? 1 : 0;
            return any;
        }
        any = true;
        const char* start = m_buffer.data() + m_begin;
        const size_t available = m_end - m_begin;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const size_t take = newline ? size_t(newline - start) : available;
        for (size_t i = 0; i < take && line.size() < kMaxLineBytes; ++i)
            if (start[i] != '\r')
                line.push_back(start[i]);
        m_begin += take;
        if (newline) {
            ++m_begin;
            ++m_lineNumber;
            return true;
        }
    }
}

bool KyDxfLineSource::rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    m_begin = m_end = 0;
    m_lineNumber = 0;
    m_atEnd = false;
    m_failed = false;
    return true;
}

bool KyDxfCheckInput(KyDxfLineSource& source, std::string& failure)
{
    // A count must not exceed the pairs after it; checked at the end, when
    // the number of pairs is known.
    struct Count
    {
        long long pair;
        long long value;
        size_t line;
        int code;
        std::string entity;
    };
    std::vector<Count> counts;
    std::string codeLine;
    std::string valueLine;
    std::string entity;
    // The section the pairs are in, named by the 2 group right after its 0 "SECTION".
    std::string section;
    bool inSection = false;
    bool afterSectionStart = false;
    long long pairs = 0;
    bool seenSection = false;
    bool endsAtEof = false;
    bool lastIsEndSec = false;
    bool first = true;
    failure.clear();
    while (source.next(codeLine)) {
        const size_t line = source.lineNumber();
        if (first) {
            first = false;
            // Binary DXF: its first line is the sentinel's text.
            if (codeLine.compare(0, kDxfBinaryTextBytes, kDxfBinarySentinel, kDxfBinaryTextBytes) == 0) {
                failure = "binary DXF is not read";
                return false;
            }
        }
        int code = 0;
        if (!dxfInputParseCode(KyDxfStripped(codeLine), code)) {
            failure = dxfInputAtLine(line, dxfInputQuoted(KyDxfStripped(codeLine)) + " is not a group code");
            return false;
        }
        if (!source.next(valueLine)) {
            // A code without its value: the file is cut.
            failure = dxfInputAtLine(line, "file ends after group code " + std::to_string(code) + ", before its value");
            return false;
        }
        const std::string_view value = KyDxfStripped(valueLine);
        if (!seenSection) {
            if (code == 999)
                continue;
            if (code != 0 || value != "SECTION") {
                failure = dxfInputAtLine(line, "the file begins with " + std::to_string(code) + " " +
                                                   dxfInputQuoted(value) + ", not 0 \"SECTION\"");
                return false;
            }
            seenSection = true;
        }
        if (code == 0) {
            entity = value;
            if (value == "EOF") {
                endsAtEof = true;
                break;
            }
            if (value == "SECTION") {
                inSection = true;
                section.clear();
            } else if (value == "ENDSEC") {
                inSection = false;
            }
        } else if (afterSectionStart && code == 2) {
            section = value;
        } else if (dxfInputIsAllocatingCount(entity, code)) {
            counts.push_back(Count{pairs, dxfInputCountValue(value), line, code, entity});
        }
        afterSectionStart = code == 0 && value == "SECTION";
        lastIsEndSec = code == 0 && value == "ENDSEC";
        ++pairs;
    }
    if (source.failed()) {
        failure = source.lineNumber() == 0
                      ? std::string("the file cannot be read")
                      : dxfInputAtLine(source.lineNumber(), "the file cannot be read beyond this line");
        return false;
    }
    if (!seenSection) {
        failure = source.lineNumber() == 0 ? "the file is empty" : "file ends before its first section";
        return false;
    }
    if (!endsAtEof && !lastIsEndSec) {
        failure = dxfInputUnendedFile(inSection, section);
        return false;
    }
    for (const Count& count : counts) {
        const long long after = pairs - count.pair - 1;
        if (count.value > after) {
            failure = dxfInputAtLine(count.line, count.entity + " group " + std::to_string(count.code) + " counts " +
                                                     std::to_string(count.value) + ", more than the " +
                                                     std::to_string(after) + " groups that follow");
            return false;
        }
    }
    return true;
}

KyDxfLineStreamBuf::KyDxfLineStreamBuf(KyDxfLineSource& source) : m_source(source) {}

KyDxfLineStreamBuf::int_type KyDxfLineStreamBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_done || !m_source.next(m_line))
        return traits_type::eof();
    const std::string_view stripped = KyDxfStripped(m_line);
    if (m_codeLine) {
        m_previousWasZeroCode = stripped == "0";
    } else if (m_previousWasZeroCode && stripped == "EOF") {
        m_done = true;
    }
    m_codeLine = !m_codeLine;
    m_line.push_back('\n');
    setg(&m_line[0], &m_line[0], &m_line[0] + m_line.size());
    return traits_type::to_int_type(*gptr());
}

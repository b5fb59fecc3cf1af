#include "KyDxfInput.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
// The bytes the look-ahead of a count reads at a time beyond the buffer.
constexpr size_t kDxfAheadBytes = size_t(1) << 14;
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

// A count as the check judges it: its leading digits (like atoi; a text
// without them counts 0), widened so that no value wraps, or the int dxflib
// makes of them when that is larger. dxflib keeps the low 32 bits of the
// long, so -2147483649 has it allocate for 2147483647.
long long dxfInputCountValue(std::string_view text)
{
    const std::string copy(text);
    // Clamped to the range of long long, which is dxflib's long too.
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    const uint32_t low = uint32_t(uint64_t(value));
    const long long dxflibValue = low > uint32_t(INT_MAX) ? (long long)low - (1LL << 32) : (long long)low;
    return std::max(value, dxflibValue);
}

bool dxfInputIsPlainBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// A code line at `p`, before `end`, of decimal digits between blanks, at
// most nine digits (never beyond int) and `maxLineBytes` bytes, ended by
// "\n": its code, read as dxfInputParseCode reads the line once its "\r"
// are dropped, and `p` moved past it. False for any other line.
bool dxfInputAnyPlainCode(const char*& p, const char* end, size_t maxLineBytes, int& code)
{
    // The line with its end fits before `stop`.
    const char* const stop = size_t(end - p) > maxLineBytes ? p + maxLineBytes + 1 : end;
    const char* q = p;
    while (q < stop && dxfInputIsPlainBlank(*q))
        ++q;
    const char* const digits = q;
    unsigned value = 0;
    unsigned digit = 0;
    while (q < stop && (digit = unsigned(*q) - '0') <= 9) {
        value = value * 10 + digit;
        ++q;
    }
    if (q == digits || q - digits > 9)
        return false;
    while (q < stop && dxfInputIsPlainBlank(*q))
        ++q;
    if (q == stop || *q != '\n')
        return false;
    code = int(value);
    p = q + 1;
    return true;
}

// dxfInputAnyPlainCode, at once for most code lines: three wide, the code
// set right ("  0", " 10", "100").
inline bool dxfInputPlainCode(const char*& p, const char* end, size_t maxLineBytes, int& code)
{
    if (end - p >= 4 && maxLineBytes >= 3 && p[3] == '\n') {
        const unsigned last = unsigned(p[2]) - '0';
        const unsigned middle = unsigned(p[1]) - '0';
        const unsigned first = unsigned(p[0]) - '0';
        if (last <= 9 && middle <= 9 && (first <= 9 || p[0] == ' ')) {
            code = int((first <= 9 ? first * 100 : 0) + middle * 10 + last);
            p += 4;
            return true;
        }
        if (last <= 9 && p[1] == ' ' && p[0] == ' ') {
            code = int(last);
            p += 4;
            return true;
        }
    }
    return dxfInputAnyPlainCode(p, end, maxLineBytes, code);
}

// Binary DXF: its first line is the sentinel's text.
bool dxfInputIsBinarySentinel(std::string_view text, size_t number)
{
    return number == 1 && text.compare(0, kDxfBinaryTextBytes, kDxfBinarySentinel, kDxfBinaryTextBytes) == 0;
}

// The groups that count what dxflib allocates for in the entity `entity`.
KyDxfInputCheck::CountingGroups dxfInputCountingGroups(std::string_view entity)
{
    if (entity == "LWPOLYLINE")
        return {90, 90};
    if (entity == "SPLINE")
        return {72, 74};
    if (entity == "LEADER")
        return {76, 76};
    return {};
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
// Drops every "\r" of the `bytes` bytes at `data` in place; the bytes left.
size_t dxfInputDropReturns(char* data, size_t bytes)
{
    char* out = static_cast<char*>(std::memchr(data, '\r', bytes));
    if (!out)
        return bytes;
    const char* in = out + 1;
    const char* const end = data + bytes;
    while (in < end) {
        const char* next = static_cast<const char*>(std::memchr(in, '\r', size_t(end - in)));
        const char* stop = next ? next : end;
        std::memmove(out, in, size_t(stop - in));
        out += stop - in;
        in = next ? next + 1 : end;
    }
    return size_t(out - data);
}

// Appends the bytes at `data` other than "\r" to `line`, up to its limit of
// KyDxfInputFeed::kMaxLineBytes.
void dxfInputKeep(std::string& line, const char* data, size_t bytes)
{
    while (bytes > 0 && line.size() < KyDxfInputFeed::kMaxLineBytes) {
        const char* ret = static_cast<const char*>(std::memchr(data, '\r', bytes));
        const size_t run = ret ? size_t(ret - data) : bytes;
        line.append(data, std::min(run, KyDxfInputFeed::kMaxLineBytes - line.size()));
        if (!ret)
            break;
        bytes -= run + 1;
        data = ret + 1;
    }
}
} // namespace

std::string_view KyDxfStripped(std::string_view line)
{
    const char* begin = line.data();
    const char* end = begin + line.size();
    while (begin < end && dxfInputIsBlank(*begin))
        ++begin;
    while (end > begin && dxfInputIsBlank(end[-1]))
        --end;
    return std::string_view(begin, size_t(end - begin));
}


KyDxfInputCheck::Verdict KyDxfInputCheck::refuse(std::string failure)
{
    m_failure = std::move(failure);
    return Verdict::Refused;
}

KyDxfInputCheck::Verdict KyDxfInputCheck::line(std::string_view text, size_t number)
{
    if (!m_failure.empty())
        return Verdict::Refused;
    m_countJustJudged = false;
    if (m_codeLine == 0)
        return codeLine(text, number);
    const size_t line = m_codeLine;
    const int code = m_code;
    m_codeLine = 0;
    const bool countingGroup = code >= m_countingGroups.first && code <= m_countingGroups.last;
    if (m_seenSection && code != 0 && !(m_afterSectionStart && code == 2) && !countingGroup) {
        // A value that no rule reads: most of a file's lines.
        m_afterSectionStart = false;
        m_lastIsEndSec = false;
        ++m_pairs;
        return Verdict::Go;
    }
    return valueLine(text, line, code, countingGroup);
}

size_t KyDxfInputCheck::plainPairs(const char* data, size_t bytes, size_t maxLineBytes, size_t& lines)
{
    if (!m_failure.empty() || m_codeLine != 0 || !m_seenSection)
        return 0;
    // The tests of line() for a value that no rule reads, and for the
    // value of a code 0 that neither opens nor ends a section.
    const char* const end = data + bytes;
    const char* pair = data;
    bool afterSectionStart = m_afterSectionStart;
    long long pairs = 0;
    int code = 0;
    for (;;) {
        const char* value = pair;
        if (!dxfInputPlainCode(value, end, maxLineBytes, code) || (afterSectionStart && code == 2) ||
            (code >= m_countingGroups.first && code <= m_countingGroups.last))
            break;
        // A longer value line is cut: line() judges it.
        const size_t room = std::min(size_t(end - value), maxLineBytes + 1);
        const char* const valueEnd = static_cast<const char*>(std::memchr(value, '\n', room));
        if (!valueEnd)
            break;
        if (code == 0) {
            const std::string_view name = KyDxfStripped(std::string_view(value, size_t(valueEnd - value)));
            if (name == "EOF" || name == "SECTION" || name == "ENDSEC")
                break;
            m_entity.assign(name.data(), name.size());
            m_countingGroups = dxfInputCountingGroups(name);
            if (m_inEntitySection)
                countEntity(name);
        }
        afterSectionStart = false;
        ++pairs;
        pair = valueEnd + 1;
    }
    if (pairs == 0)
        return 0;
    m_pairs += pairs;
    m_afterSectionStart = false;
    m_lastIsEndSec = false;
    m_countJustJudged = false;
    lines += size_t(pairs) * 2;
    return size_t(pair - data);
}

KyDxfInputCheck::Verdict KyDxfInputCheck::codeLine(std::string_view text, size_t number)
{
    if (dxfInputIsBinarySentinel(text, number) || !dxfInputParseCode(KyDxfStripped(text), m_code))
        return refuseCodeLine(text, number);
    m_codeLine = number;
    return Verdict::Go;
}

KyDxfInputCheck::Verdict KyDxfInputCheck::refuseCodeLine(std::string_view text, size_t number)
{
    if (dxfInputIsBinarySentinel(text, number))
        return refuse("binary DXF is not read");
    return refuse(dxfInputAtLine(number, dxfInputQuoted(KyDxfStripped(text)) + " is not a group code"));
}

KyDxfInputCheck::Verdict KyDxfInputCheck::valueLine(std::string_view text, size_t line, int code, bool countingGroup)
{
    const std::string_view value = KyDxfStripped(text);
    if (!m_seenSection) {
        if (code == 999)
            return Verdict::Go;
        if (code != 0 || value != "SECTION")
            return refuse(dxfInputAtLine(line, "the file begins with " + std::to_string(code) + " " +
                                                   dxfInputQuoted(value) + ", not 0 \"SECTION\""));
        m_seenSection = true;
    }
    if (code == 0) {
        m_entity = value;
        m_countingGroups = dxfInputCountingGroups(value);
        if (value == "EOF") {
            m_endsAtEof = true;
            return Verdict::End;
        }
        if (value == "SECTION") {
            m_inSection = true;
            m_section.clear();
            m_inEntitySection = false;
        } else if (value == "ENDSEC") {
            m_inSection = false;
            m_inEntitySection = false;
        } else if (m_inEntitySection) {
            countEntity(value);
        }
    } else if (m_afterSectionStart && code == 2) {
        m_section = value;
        m_inEntitySection = value == "ENTITIES" || value == "BLOCKS";
    } else if (countingGroup) {
        // The counts that the pairs read since have met can no longer fail:
        // only the others are kept, so a file of many counted entities keeps
        // one or two.
        if (m_pairs >= m_countsMetAt)
            m_counts.clear();
        const long long count = dxfInputCountValue(value);
        m_counts.push_back(Count{m_pairs, count, line, code, m_entity});
        // Met when the pairs after this one are at least `count`.
        const long long metAt = count > LLONG_MAX - m_pairs - 1 ? LLONG_MAX : m_pairs + 1 + std::max(count, 0LL);
        m_countsMetAt = std::max(m_countsMetAt, metAt);
        m_countJustJudged = true;
    }
    m_afterSectionStart = code == 0 && value == "SECTION";
    m_lastIsEndSec = code == 0 && value == "ENDSEC";
    ++m_pairs;
    return Verdict::Go;
}

void KyDxfInputCheck::countEntity(std::string_view name)
{
    if (m_lastEntityKind < m_entityCounts.size() && m_entityCounts[m_lastEntityKind].first == name) {
        ++m_entityCounts[m_lastEntityKind].second;
        return;
    }
    if (name == "BLOCK" || name == "ENDBLK" || name == "VERTEX" || name == "SEQEND")
        return;
    for (size_t k = 0; k < m_entityCounts.size(); ++k) {
        if (m_entityCounts[k].first == name) {
            ++m_entityCounts[k].second;
            m_lastEntityKind = k;
            return;
        }
    }
    m_lastEntityKind = m_entityCounts.size();
    m_entityCounts.emplace_back(std::string(name), 1);
}

bool KyDxfInputCheck::countJustJudged(long long& value) const
{
    if (!m_countJustJudged)
        return false;
    value = m_counts.back().value;
    return true;
}

bool KyDxfInputCheck::finish(bool readFailed, size_t lines, std::string& failure) const
{
    failure = m_failure;
    if (!failure.empty())
        return false;
    if (m_codeLine != 0) {
        // A code without its value: the file is cut.
        failure = dxfInputAtLine(m_codeLine,
                                 "file ends after group code " + std::to_string(m_code) + ", before its value");
        return false;
    }
    if (readFailed) {
        failure = lines == 0 ? std::string("the file cannot be read")
                             : dxfInputAtLine(lines, "the file cannot be read beyond this line");
        return false;
    }
    if (!m_seenSection) {
        failure = lines == 0 ? "the file is empty" : "file ends before its first section";
        return false;
    }
    if (!m_endsAtEof && !m_lastIsEndSec) {
        failure = dxfInputUnendedFile(m_inSection, m_section);
        return false;
    }
    for (const Count& count : m_counts) {
        const long long after = m_pairs - count.pair - 1;
        if (count.value > after) {
            failure = dxfInputAtLine(count.line, count.entity + " group " + std::to_string(count.code) + " counts " +
                                                     std::to_string(count.value) + ", more than the " +
                                                     std::to_string(after) + " groups that follow");
            return false;
        }
    }
    return true;
}

KyDxfInputFeed::KyDxfInputFeed(int fd) : m_fd(fd), m_buffer(kChunkBytes + 1) {}

bool KyDxfInputFeed::refill()
{
    if (m_atEnd)
        return false;
    const size_t kept = m_end - m_begin;
    if (kept > 0 && m_begin > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, kept);
    m_begin = 0;
    m_end = kept;
    m_put = m_region = 0;
    m_returnKnown = false;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, kChunkBytes - m_end);
        if (got > 0) {
            m_end += size_t(got);
            m_fileOffset += uint64_t(got);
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

KyDxfInputFeed::Next KyDxfInputFeed::nextLine(std::string_view& line)
{
    for (;;) {
        char* const start = m_buffer.data() + m_begin;
        const size_t available = m_end - m_begin;
        char* const newline = available ? static_cast<char*>(std::memchr(start, '\n', available)) : nullptr;
        const size_t upToEnd = newline ? size_t(newline - start) : available;
        if (m_skipping) {
            m_begin += newline ? upToEnd + 1 : available;
            if (newline) {
                m_skipping = false;
                continue;
            }
            if (!m_atEnd)
                return Next::NeedData;
            m_skipping = false;
            return Next::NoMore;
        }
        if (m_inLongLine) {
            dxfInputKeep(m_longLine, start, upToEnd);
            m_begin += newline ? upToEnd + 1 : available;
            if (!newline && !m_atEnd) {
                if (m_longLine.size() < kMaxLineBytes)
                    return Next::NeedData;
                m_skipping = true;
            }
            m_inLongLine = false;
            ++m_lines;
            line = m_longLine;
            return Next::Line;
        }
        if (newline) {
            const bool noReturn = m_returnKnown && m_returnAt >= m_begin + upToEnd;
            const size_t bytes = std::min(noReturn ? upToEnd : dropReturnsOfNextLine(upToEnd), kMaxLineBytes);
            m_begin += upToEnd + 1;
            ++m_lines;
            line = std::string_view(start, bytes);
            return Next::Line;
        }
        if (!m_atEnd) {
            if (m_begin > 0 || m_end < kChunkBytes)
                return Next::NeedData;
            // A line longer than the buffer: its first bytes are kept aside.
            m_longLine.clear();
            m_inLongLine = true;
            continue;
        }
        if (available == 0)
            return Next::NoMore;
        // The last line, without an end.
        const size_t bytes = std::min(dxfInputDropReturns(start, available), kMaxLineBytes);
        m_begin = m_end;
        ++m_lines;
        line = std::string_view(start, bytes);
        return Next::Line;
    }
}

size_t KyDxfInputFeed::nextReturn()
{
    // One search finds the next "\r" for all the lines before it: most files
    // have none.
    if (!m_returnKnown || m_returnAt < m_begin) {
        const void* found = std::memchr(m_buffer.data() + m_begin, '\r', m_end - m_begin);
        m_returnAt = found ? size_t(static_cast<const char*>(found) - m_buffer.data()) : m_end;
        m_returnKnown = true;
    }
    return m_returnAt;
}

size_t KyDxfInputFeed::dropReturnsOfNextLine(size_t bytes)
{
    if (nextReturn() - m_begin >= bytes)
        return bytes;
    return dxfInputDropReturns(m_buffer.data() + m_begin, bytes);
}

void KyDxfInputFeed::putPlainPairs()
{
    if (m_skipping || m_inLongLine)
        return;
    size_t lines = 0;
    const size_t bytes =
        m_check.plainPairs(m_buffer.data() + m_begin, nextReturn() - m_begin, kMaxLineBytes, lines);
    if (bytes == 0)
        return;
    // The pairs go over as they are in the file.
    if (m_put != m_begin)
        std::memmove(m_buffer.data() + m_put, m_buffer.data() + m_begin, bytes);
    m_put += bytes;
    m_begin += bytes;
    m_lines += lines;
}

void KyDxfInputFeed::put(std::string_view line)
{
    // The region trails the unread bytes: a line is never longer than its
    // bytes in the file.
    char* const to = m_buffer.data() + m_put;
    if (line.data() != to)
        std::memmove(to, line.data(), line.size());
    to[line.size()] = '\n';
    m_put += line.size() + 1;
}

KyDxfInputFeed::int_type KyDxfInputFeed::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_state != State::Feeding)
        return traits_type::eof();
    m_region = m_put = m_begin;
    for (;;) {
        // Most pairs need no rule beyond their code: they go over in runs.
        putPlainPairs();
        std::string_view line;
        const Next next = nextLine(line);
        if (next == Next::NeedData) {
            if (m_put > m_region)
                break;
            refill();
            continue;
        }
        if (next == Next::NoMore)
            break;
        const KyDxfInputCheck::Verdict verdict = m_check.line(line, m_lines);
        long long count = 0;
        if (verdict == KyDxfInputCheck::Verdict::Refused) {
            m_state = State::Stopped;
            break;
        }
        if (verdict == KyDxfInputCheck::Verdict::Go && m_check.countJustJudged(count) && !countFollows(count)) {
            m_state = State::Withheld;
            break;
        }
        if (verdict == KyDxfInputCheck::Verdict::End)
            m_state = State::Stopped;
        if (line.data() == m_longLine.data()) {
            // Kept aside, after a region that was handed over whole.
            m_longLine.push_back('\n');
            setg(&m_longLine[0], &m_longLine[0], &m_longLine[0] + m_longLine.size());
            return traits_type::to_int_type(*gptr());
        }
        put(line);
        if (m_state == State::Stopped)
            break;
    }
    if (m_put == m_region)
        return traits_type::eof();
    char* const region = m_buffer.data() + m_region;
    setg(region, region, m_buffer.data() + m_put);
    return traits_type::to_int_type(*gptr());
}

size_t KyDxfInputFeed::bytesAt(uint64_t offset, const char*& data)
{
    const uint64_t unread = m_fileOffset - (m_end - m_begin);
    if (offset >= unread && offset < m_fileOffset) {
        data = m_buffer.data() + m_begin + size_t(offset - unread);
        return size_t(m_fileOffset - offset);
    }
    if (offset < m_aheadOffset || offset >= m_aheadOffset + m_aheadBytes) {
        m_ahead.resize(kDxfAheadBytes);
        m_aheadBytes = 0;
        ssize_t got;
        do
            got = ::pread(m_fd, m_ahead.data(), m_ahead.size(), off_t(offset));
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return 0;
        m_aheadOffset = offset;
        m_aheadBytes = size_t(got);
    }
    data = m_ahead.data() + size_t(offset - m_aheadOffset);
    return size_t(m_aheadOffset + m_aheadBytes - offset);
}

bool KyDxfInputFeed::scanLine(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        const char* data = nullptr;
        const size_t bytes = bytesAt(m_scanOffset, data);
        if (bytes == 0) {
            m_scanSkipping = false;
            return any;
        }
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', bytes));
        const size_t upToEnd = newline ? size_t(newline - data) : bytes;
        if (!m_scanSkipping) {
            dxfInputKeep(line, data, upToEnd);
            any = true;
        }
        m_scanOffset += upToEnd + (newline ? 1 : 0);
        if (newline) {
            if (!m_scanSkipping)
                return true;
            m_scanSkipping = false;
        }
    }
}

bool KyDxfInputFeed::scanPlainPairs(long long needed)
{
    if (m_scanSkipping)
        return false;
    const char* data = nullptr;
    const size_t bytes = bytesAt(m_scanOffset, data);
    const char* const end = data + bytes;
    const char* pair = data;
    while (m_scanPairs < needed) {
        const char* value = pair;
        int code = 0;
        if (!dxfInputPlainCode(value, end, kMaxLineBytes, code) || code == 0)
            break;
        const char* const valueEnd = static_cast<const char*>(std::memchr(value, '\n', size_t(end - value)));
        if (!valueEnd)
            break;
        pair = valueEnd + 1;
        ++m_scanPairs;
    }
    m_scanOffset += uint64_t(pair - data);
    return m_scanPairs >= needed;
}

bool KyDxfInputFeed::countFollows(long long count)
{
    if (count <= 0)
        return true;
    const long long pairs = m_check.pairs();
    const long long needed = count > LLONG_MAX - pairs ? LLONG_MAX : pairs + count;
    if (!m_scanEnded && m_scanPairs < pairs) {
        // The look-ahead starts again where the file is read now.
        m_scanOffset = m_fileOffset - (m_end - m_begin);
        m_scanPairs = pairs;
        m_scanSkipping = m_skipping;
    }
    // Each pair is looked at once: what a later count asks is counted on from
    // where the last look-ahead stopped.
    while (!m_scanEnded && m_scanPairs < needed) {
        if (scanPlainPairs(needed))
            break;
        int code = 0;
        if (!scanLine(m_scanCode) || !dxfInputParseCode(KyDxfStripped(m_scanCode), code) ||
            !scanLine(m_scanValue) || (code == 0 && KyDxfStripped(m_scanValue) == "EOF")) {
            m_scanEnded = true;
            break;
        }
        ++m_scanPairs;
    }
    return m_scanPairs >= needed;
}

bool KyDxfInputFeed::finish(std::string& failure)
{
    setg(nullptr, nullptr, nullptr);
    if (m_state != State::Stopped) {
        // The lines dxflib did not take are judged still.
        for (;;) {
            std::string_view line;
            const Next next = nextLine(line);
            if (next == Next::NeedData) {
                refill();
                continue;
            }
            if (next == Next::NoMore || m_check.line(line, m_lines) != KyDxfInputCheck::Verdict::Go)
                break;
        }
    }
    if (!m_check.finish(m_failed, m_lines, failure))
        return false;
    if (m_state == State::Withheld) {
        // The look-ahead and the read saw different bytes.
        failure = "the file changed while it was read";
        return false;
    }
    return true;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whether the lines of a file make a text DXF file dxflib can read safely,
// judged line by line in file order: not binary DXF; every group code an
// integer; the first group after 999 comments 0 "SECTION"; the file ends with
// 0 "EOF" or, lacking one, right after 0 "ENDSEC"; and no count dxflib
// allocates for (LWPOLYLINE 90, SPLINE 72 to 74, LEADER 76) exceeds the pairs
// left. When the file is refused, `failure` says why in one line, led by the
// number of the line where the fault is when there is one: "line 9: \"abc\"
// is not a group code", "binary DXF is not read", "file ends inside the
// ENTITIES section".
// thread: one reader at a time.
class KyDxfInputCheck
{
public:
    enum class Verdict
    {
        Go,      // the line is sound; more may follow
        End,     // the line is the value of 0 "EOF": nothing after it is read
        Refused, // the file is refused; failure() says why
    };

    // Judges the next line (without its end), numbered `number` from 1.
    Verdict line(std::string_view text, size_t number);
    // Judges at once, from the start of `data`, the whole pairs that line()
    // would pass without a rule beyond their code: a code line of decimal
    // digits between blanks, a value line, each of at most `maxLineBytes`
    // bytes and ended by "\n", and a group that no rule reads or a code 0
    // (an entity's or entry's start) other than 0 "SECTION", 0 "ENDSEC"
    // and 0 "EOF". `data` holds no "\r". Stops before the first pair that
    // needs more, or that runs past `bytes`, for line() to judge; nothing
    // when the next line is not a code line. The bytes judged, and their
    // lines added to `lines`.
    size_t plainPairs(const char* data, size_t bytes, size_t maxLineBytes, size_t& lines);
    // After the last line: whether the file is accepted, `failure` saying
    // why not. `readFailed`: a read of the file failed after `lines` lines.
    bool finish(bool readFailed, size_t lines, std::string& failure) const;

    const std::string& failure() const { return m_failure; }
    // The pairs counted so far (from the first 0 "SECTION" on).
    long long pairs() const { return m_pairs; }
    // Whether the line judged last was the value of a count dxflib allocates
    // for, with the count in `value`.
    bool countJustJudged(long long& value) const;

    // The entities of the ENTITIES and BLOCKS sections judged so far, by
    // kind (the value of their 0 group), in the order each kind was first
    // met. Block limits (BLOCK, ENDBLK) and the parts of a polyline (VERTEX,
    // SEQEND) are not entities of their own.
    using EntityCounts = std::vector<std::pair<std::string, long long>>;
    const EntityCounts& entityCounts() const { return m_entityCounts; }

    // The group codes first to last of an entity's counts (none: first > last).
    struct CountingGroups
    {
        int first = 1;
        int last = 0;
    };

private:
    // A count that must not exceed the pairs after it; judged at the end,
    // when the number of pairs is known.
    struct Count
    {
        long long pair;
        long long value;
        size_t line;
        int code;
        std::string entity;
    };

    Verdict refuse(std::string failure);
    // The steps of line: a group code line numbered `number`, and the value of
    // the group `code` whose code line is `line`, as one of the groups that
    // count (`countingGroup`) or not.
    Verdict codeLine(std::string_view text, size_t number);
    // The refusal of the code line numbered `number`.
    Verdict refuseCodeLine(std::string_view text, size_t number);
    Verdict valueLine(std::string_view text, size_t line, int code, bool countingGroup);
    // Counts the record `name` of a code 0 when it is an entity of its own.
    void countEntity(std::string_view name);

    // The counts not yet met by the pairs after them, in the file's order.
    std::vector<Count> m_counts;
    // The number of pairs at which every count in m_counts is met.
    long long m_countsMetAt = 0;
    std::string m_failure;
    std::string m_entity;
    CountingGroups m_countingGroups;
    // The section the pairs are in, named by the 2 group right after its 0 "SECTION".
    std::string m_section;
    // The section holds entities: ENTITIES or BLOCKS.
    bool m_inEntitySection = false;
    EntityCounts m_entityCounts;
    // The kind counted last: runs of one kind are common.
    size_t m_lastEntityKind = 0;
    // The number of the code line waiting for its value; 0 when the next
    // line is a code line.
    size_t m_codeLine = 0;
    int m_code = 0;
    long long m_pairs = 0;
    bool m_inSection = false;
    bool m_afterSectionStart = false;
    bool m_seenSection = false;
    bool m_endsAtEof = false;
    bool m_lastIsEndSec = false;
    bool m_countJustJudged = false;
};

// A text DXF file as dxflib's stream reads it (DL_Dxf::in), from an open file
// descriptor (not owned) at its start, judged by a KyDxfInputCheck as it is
// read: every "\r" dropped, each line cut to kMaxLineBytes bytes (dxflib's
// line buffer; a longer line would shift every later pair or stall its
// reader) and ended by "\n". dxflib gets no line of a refused file beyond the
// fault, nothing after 0 "EOF", and no count beyond the pairs that follow it.
// The file is read once, in large chunks; lines are made in place.
// thread: one reader at a time.
class KyDxfInputFeed : public std::streambuf
{
public:
    static constexpr size_t kMaxLineBytes = 1023;
    static constexpr size_t kChunkBytes = size_t(1) << 18;

    explicit KyDxfInputFeed(int fd);
    KyDxfInputFeed(const KyDxfInputFeed&) = delete;
    KyDxfInputFeed& operator=(const KyDxfInputFeed&) = delete;

    // After dxflib's parse: judges the lines dxflib was not given, to the end
    // of the file; whether the file is accepted, `failure` saying why not
    // (the texts of KyDxfInputCheck).
    bool finish(std::string& failure);
    // The entities of the file by kind (KyDxfInputCheck::entityCounts).
    const KyDxfInputCheck::EntityCounts& entityCounts() const { return m_check.entityCounts(); }

protected:
    int_type underflow() override;

private:
    enum class Next
    {
        Line,
        NeedData,
        NoMore,
    };
    enum class State
    {
        Feeding,  // dxflib gets the lines that pass
        Withheld, // a count beyond the pairs that follow: dxflib gets no more
        Stopped,  // refused, or past 0 "EOF"
    };

    // Moves the unread bytes to the front and reads more after them.
    bool refill();
    // The next line, in place in the buffer (or in m_longLine); valid until
    // the next call.
    Next nextLine(std::string_view& line);
    // The bytes left of the `bytes` bytes of the line at m_begin once its
    // "\r" are dropped in place.
    size_t dropReturnsOfNextLine(size_t bytes);
    // Where the first "\r" at or after m_begin is; m_end for none.
    size_t nextReturn();
    // Hands over at once the pairs at m_begin that the check judges plain.
    void putPlainPairs();
    // Appends `line` and its end to the stream's region at m_put.
    void put(std::string_view line);
    // Whether `count` pairs follow the pair just judged before 0 "EOF".
    bool countFollows(long long count);
    // The file's bytes from `offset` on, the buffer's unread bytes when they
    // hold it; 0 at the end of the file.
    size_t bytesAt(uint64_t offset, const char*& data);
    // The line of the look-ahead at m_scanOffset, as nextLine makes it;
    // false at the end of the file.
    bool scanLine(std::string& line);
    // Counts on, up to `needed`, the pairs at m_scanOffset that the bytes at
    // hand hold whole, with a code line of digits between blanks and a code
    // other than 0 (whose value could be EOF). Whether `needed` is reached.
    bool scanPlainPairs(long long needed);

    int m_fd;
    KyDxfInputCheck m_check;
    State m_state = State::Feeding;
    std::vector<char> m_buffer;
    // The unread bytes, exactly as in the file.
    size_t m_begin = 0;
    size_t m_end = 0;
    // Where the next line for dxflib goes, and where this region began.
    size_t m_put = 0;
    size_t m_region = 0;
    // The bytes read from the file.
    uint64_t m_fileOffset = 0;
    size_t m_lines = 0;
    // Where the first "\r" at or after m_begin is (m_end: none), when known;
    // the unread bytes change only when more are read.
    size_t m_returnAt = 0;
    bool m_returnKnown = false;
    bool m_atEnd = false;
    bool m_failed = false;
    // A line longer than the buffer: its kept bytes, and the rest skipped.
    std::string m_longLine;
    bool m_inLongLine = false;
    bool m_skipping = false;
    // The look-ahead for counts: the pairs known to follow up to
    // m_scanOffset (at the start of a code line), or where they end.
    uint64_t m_scanOffset = 0;
    long long m_scanPairs = -1;
    bool m_scanEnded = false;
    bool m_scanSkipping = false;
    std::vector<char> m_ahead;
    uint64_t m_aheadOffset = 0;
    size_t m_aheadBytes = 0;
    std::string m_scanCode;
    std::string m_scanValue;
};

// The text of a DXF line as dxflib compares it: without leading and
// trailing blanks.
std::string_view KyDxfStripped(std::string_view line);

#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// The lines of an ASCII DXF file as dxflib may be given them: every "\r"
// dropped and each line cut to kMaxLineBytes bytes (dxflib's line buffer;
// a longer line would shift every later pair or stall its reader).
// thread: one reader at a time.
class KyDxfLineSource
{
public:
    static constexpr size_t kMaxLineBytes = 1023;

    // Reads the open file descriptor `fd` (not owned) from its start.
    explicit KyDxfLineSource(int fd);
    KyDxfLineSource(const KyDxfLineSource&) = delete;
    KyDxfLineSource& operator=(const KyDxfLineSource&) = delete;

    // The next line without its end; false after the last line. A last line
    // without an end counts as a line.
    bool next(std::string& line);
    // Starts again at the first line; false when the file cannot be rewound.
    bool rewind();
    // Whether a read of the file failed (the lines end early).
    bool failed() const { return m_failed; }
    // The number of the line `next` gave last, counted from 1; 0 before the
    // first.
    size_t lineNumber() const { return m_lineNumber; }

private:
    bool fill();

    int m_fd;
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_lineNumber = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

// Whether the lines of `source` make a text DXF file dxflib can read safely:
// not binary DXF; every group code an integer; the first group after 999
// comments 0 "SECTION"; the file ends with 0 "EOF" or, lacking one, right
// after 0 "ENDSEC"; and no count dxflib allocates for (LWPOLYLINE 90,
// SPLINE 72 to 74, LEADER 76) exceeds the pairs left. Reads `source` to its
// end (or to 0 "EOF"). When the file is refused, `failure` says why in one
// line, led by the number of the line where the fault is when there is one:
// "line 9: \"abc\" is not a group code", "binary DXF is not read", "file ends
// inside the ENTITIES section".
bool KyDxfCheckInput(KyDxfLineSource& source, std::string& failure);

// The lines of a source as a stream for DL_Dxf::in, each ended by "\n",
// ending after the pair 0 "EOF".
class KyDxfLineStreamBuf : public std::streambuf
{
public:
    explicit KyDxfLineStreamBuf(KyDxfLineSource& source);

protected:
    int_type underflow() override;

private:
    KyDxfLineSource& m_source;
    std::string m_line;
    bool m_previousWasZeroCode = false;
    bool m_codeLine = true;
    bool m_done = false;
};

// The text of a DXF line as dxflib compares it: without leading and
// trailing blanks.
std::string_view KyDxfStripped(std::string_view line);

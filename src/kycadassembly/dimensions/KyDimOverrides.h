#pragma once

#include "resbuf.h"

// The section of a dimension's "ACAD" extended data that holds its own
// values of dimension variables:
//   1001 "ACAD", (other "ACAD" items), 1000 "DSTYLE" (any case),
//   1002 "{", pairs of 1070 <group code> and a value item, 1002 "}".
// A value item is 1040 for a real, 1070 for an integer, 1005 (a handle) for
// an id, 1000 for a text. Lists are resbuf chains owned as the functions say.
namespace KyDimOverrides
{
// The kinds of value a pair can hold, by the value class of its value item.
enum class Kind
{
    kReal,    // 5001
    kInteger, // 5003 or 5010
    kText,    // 5005: a handle text or a text
};

// Where the pairs of a chain's section start: the item after the opening
// brace, or the brace itself when the section is empty. `brace` receives the
// opening brace. Null (brace null) when the chain has no section.
resbuf* findStart(resbuf* chain, resbuf** brace = nullptr);

// The value item of the first pair whose key (an integer item) is `code`
// and whose value is of `kind`; null when none.
const resbuf* findValue(const resbuf* chain, int code, Kind kind);

// The list an override is written into, made from a copy of the "ACAD" data
// (`acad`, not changed; null: none): null when the copy holds no 1001 item;
// without a "DSTYLE" section after its first 1001 item, 1000 "DSTYLE",
// 1002 "{", 1002 "}" are appended. lifetime: owned by the caller
// (Ky::kcutRelRb).
resbuf* workingList(const resbuf* acad);

// Writes the value item `value` (code 1040, 1070, 1005 or 1000; its text
// copied) under `code` into `list`, which may be null and is replaced by a
// fresh "ACAD" section when it has none. A pair of the code with a value of
// the same kind has its value replaced (an integer its low 16 bits); a pair
// of the code with a value of another kind leaves the list as it is;
// otherwise a new pair goes after the first pair, or right after the brace
// of an empty section.
void write(resbuf*& list, int code, const resbuf& value);
} // namespace KyDimOverrides

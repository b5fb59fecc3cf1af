#pragma once

#include <cstdint>

#include "KcadErrorStatus.h"

// The tags that open the sections of a kyweb body, on the context's current
// stream.
// - Class tags (12 bytes): the tag text NUL-padded to 8 bytes ("SymTabl" a
//   symbol table, "TablRec" a table record, "Diction" a dictionary), the
//   int16 class number of what follows, then two zero bytes. Readers look only
//   at the class number.
// - Section tags (9 bytes): "BlkRecs" or "SysVar", NUL-padded.
namespace KyFileSectionTag
{
constexpr const char* kSymbolTable = "SymTabl";
constexpr const char* kTableRecord = "TablRec";
constexpr const char* kDictionary = "Diction";
constexpr const char* kBlockRecords = "BlkRecs";
constexpr const char* kSystemVariables = "SysVar";
constexpr uint32_t kClassTagSize = 12;
constexpr uint32_t kSectionTagSize = 9;

Kcad::ErrorStatus writeClassTag(const char* tag, int16_t classNumber);
// The class number of the next class tag; eMemoryFilerExhausted when the
// stream ends first.
Kcad::ErrorStatus readClassTag(int16_t& classNumber);
Kcad::ErrorStatus writeSectionTag(const char* tag);
// eMemoryFilerExhausted when the stream ends first; `tag` receives the 9
// bytes.
Kcad::ErrorStatus readSectionTag(char (&tag)[kSectionTagSize]);
} // namespace KyFileSectionTag

/*
 * Maps code-page names and drawing code-page indices to Windows code page numbers, and keeps the
 * current drawing index. Every static entry point works on the one shared instance s_instance. Its
 * two lookup tables are filled on first use through std::call_once, so concurrent first calls
 * still fill each table only once. knownCodePage turns a name into a number. GetDwgCodepage adds a
 * fallback for unknown names, and GetDwgCodepageIndex carries the number back to an index through
 * the index table.
 */
#include "CCharCodePage.h"

#include <climits>
#include <cstdlib>

namespace
{
constexpr int32_t kDefaultDrawingCodePage = 39;   // "ansi_936"
// Answer of GetDwgCodepage for a name that has neither the "ansi_" nor the "dos" prefix and is not
// in kNameTable, for example "latin".
constexpr int32_t kUnknownNameCodePage = 936;

struct NamedCodePage {
    const char* name;
    int32_t codePage;
};

constexpr NamedCodePage kNameTable[] = {
    {"undefined", 1252}, {"ascii", 1252},      {"iso8859_1", 1252},  {"iso8859_2", 28592},
    {"iso8859_3", 28593}, {"iso8859_4", 28594}, {"iso8859_5", 28595}, {"iso8859_6", 28596},
    {"iso8859_7", 28597}, {"iso8859_8", 1255},  {"iso8859_9", 28599}, {"dos437", 437},
    {"dos850", 850},      {"dos852", 852},      {"dos855", 855},      {"dos857", 857},
    {"dos860", 860},      {"dos861", 861},      {"dos863", 863},      {"dos864", 864},
    {"dos865", 865},      {"dos869", 869},      {"dos932", 932},      {"mac-roman", 10001},
    {"big5", 950},        {"ksc5601", 949},     {"johab", 1361},      {"dos866", 866},
    {"gb2312", 936},      {"ansi_1250", 1250},  {"ansi_1251", 1251},  {"ansi_1252", 1252},
    {"ansi_1253", 1253},  {"ansi_1254", 1254},  {"ansi_1255", 1255},  {"ansi_1256", 1256},
    {"ansi_1257", 1257},  {"ansi_874", 874},    {"ansi_932", 932},    {"ansi_936", 936},
    {"ansi_949", 949},    {"ansi_950", 950},    {"ansi_1361", 1361},  {"ansi_1200", 1200},
    {"ansi_1258", 1258},
};

// Windows code page of each drawing code-page index; 43 has none.
constexpr int32_t kIndexTable[][2] = {
    {0, 0},        {1, 20127},    {2, 28591},    {3, 28592},   {4, 28593},   {5, 28594},
    {6, 28595},    {7, 28596},    {8, 28597},    {9, 28598},   {10, 28599},  {11, 437},
    {12, 850},     {13, 852},     {14, 855},     {15, 857},    {16, 860},    {17, 861},
    {18, 863},     {19, 864},     {20, 865},     {21, 869},    {22, 932},    {23, 10000},
    {24, 10002},   {25, 949},     {26, 1361},    {27, 866},    {28, 1250},   {29, 1251},
    {30, 1252},    {31, 20936},   {32, 1253},    {33, 1254},   {34, 1255},   {35, 1256},
    {36, 1257},    {37, 874},     {38, 932},     {39, 936},    {40, 949},    {41, 950},
    {42, 1361},    {44, 1258},    {45, 65001},
};

// The decimal number at the start of `text` as the C library's atoi reads it,
// held to the int32 range instead of overflowing.
int32_t leadingNumber(const char* text)
{
    // strtol returns long, which can be wider than int32_t, so larger values are clamped:
    // "99999999999" gives INT32_MAX. Text with no leading digits gives 0.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}
} // namespace

CCharCodePage CCharCodePage::s_instance;

CCharCodePage::CCharCodePage() : m_currentIndex(kDefaultDrawingCodePage) {}

// std::once_flag cannot be copied and std::atomic only through load, so a copy starts with fresh
// once flags and takes a snapshot of the current index.
CCharCodePage::CCharCodePage(const CCharCodePage& other)
    : m_nameToCodePage(other.m_nameToCodePage),
      m_indexToCodePage(other.m_indexToCodePage),
      m_currentIndex(other.m_currentIndex.load())
{
}

CCharCodePage& CCharCodePage::operator=(const CCharCodePage& other)
{
    if (this != &other) {
        m_nameToCodePage = other.m_nameToCodePage;
        m_indexToCodePage = other.m_indexToCodePage;
        m_currentIndex = other.m_currentIndex.load();
    }
    return *this;
}

CCharCodePage::~CCharCodePage() = default;

void CCharCodePage::Init()
{
    if (!m_nameToCodePage.empty())
        return;
    for (const NamedCodePage& entry : kNameTable)
        m_nameToCodePage.emplace(entry.name, entry.codePage);
}

void CCharCodePage::InitAcadCpToAnsiCp()
{
    if (!m_indexToCodePage.empty())
        return;
    for (const auto& entry : kIndexTable)
        m_indexToCodePage.emplace(entry[0], entry[1]);
}

int32_t CCharCodePage::getCurrentCodePage()
{
    // The stored value is a drawing index (39 by default), not a Windows code page; AcadCpToAnsiCp
    // turns 39 into 936.
    return s_instance.m_currentIndex.load();
}

void CCharCodePage::setCurrentCodePage(int32_t index)
{
    s_instance.m_currentIndex.store(index);
}

int32_t CCharCodePage::AcadCpToAnsiCp(int32_t index)
{
    CCharCodePage& self = s_instance;
    std::call_once(self.m_indexTableOnce, [&self] { self.InitAcadCpToAnsiCp(); });
    const auto found = self.m_indexToCodePage.find(index);
    // Indices absent from kIndexTable, such as 43 or 99, give 0, the same answer as index 0.
    return found == self.m_indexToCodePage.end() ? 0 : found->second;
}

int32_t CCharCodePage::GetDwgCodepage(KyStringA name)
{
    int32_t codePage = 0;
    return knownCodePage(std::move(name), codePage) ? codePage : kUnknownNameCodePage;
}

int32_t CCharCodePage::GetDwgCodepageIndex(KyStringA name)
{
    int32_t codePage = 0;
    // Code page 0 comes from a bare prefix such as "ansi_" or "dos". Without this check, the
    // search below would match the entry for index 0.
    if (!knownCodePage(std::move(name), codePage) || codePage == 0)
        return -1;
    CCharCodePage& self = s_instance;
    std::call_once(self.m_indexTableOnce, [&self] { self.InitAcadCpToAnsiCp(); });
    // The first match found from the end wins, so for 932, which both 22 and 38 hold, only one of
    // the two indices is ever returned.
    for (auto entry = self.m_indexToCodePage.rbegin(); entry != self.m_indexToCodePage.rend(); ++entry)
        if (entry->second == codePage)
            return entry->first;
    return -1;
}

bool CCharCodePage::knownCodePage(KyStringA name, int32_t& codePage)
{
    CCharCodePage& self = s_instance;
    std::call_once(self.m_nameTableOnce, [&self] { self.Init(); });
    // Lowering first makes both the prefixes and the table lookup ignore case: "ANSI_1252" becomes
    // "ansi_1252" and parses to 1252.
    name.MakeLower();
    if (name.compare(0, 5, "ansi_") == 0) {
        // Prefixed names are not checked against either table: "ansi_1234" yields 1234 and
        // "dos850" yields 850.
        codePage = leadingNumber(name.c_str() + 5);
        return true;
    }
    if (name.compare(0, 3, "dos") == 0) {
        codePage = leadingNumber(name.c_str() + 3);
        return true;
    }
    const auto found = self.m_nameToCodePage.find(name);
    if (found == self.m_nameToCodePage.end())
        return false;
    codePage = found->second;
    return true;
}

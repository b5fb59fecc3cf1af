/*
 * Reads items out of a list text such as "(1, \"a\", (2 3), Nil)". GetAtHelper looks at the first
 * character and picks a reader for a nested list, a quoted string, Nil or a number. That reader
 * takes one item off the front of a working copy `rest`, and the caller then drops one comma
 * separator. A walk ends as soon as a read leaves `rest` unchanged: at the end of the text, at an
 * unterminated string or list, or at a character no reader accepts. The index accessors then strip
 * quotes or parse the item, answering kNoInt or kNoDouble for an item that is empty or fails
 * isNumericText.
 */
#include "CStrList.h"

#include "KyStringUtils.h"
#include "platform/KyCLocale.h"

namespace
{
// The list's body: without its first and last character when it opens with "(".
KyStringA listBody(const KyStringA& text)
{
    // Text that does not open with "(" is treated as a body already.
    if (text.empty() || text[0] != '(')
        return text;
    // The last character is dropped whatever it is: "(1 2)" gives "1 2", and "(" alone gives an
    // empty body.
    if (text.size() < 2)
        return KyStringA();
    return KyStringA(text.substr(1, text.size() - 2));
}

void removeSeparator(KyStringA& rest)
{
    // Only one comma goes per call. Items separated by blanks alone still read, since every reader
    // trims leading blanks first.
    if (!rest.empty() && rest[0] == ',') {
        rest.erase(0, 1);
        rest.TrimLeft();
    }
}

// Takes the characters first..last off the front of `rest` (with whatever
// precedes them) and returns them with each backslash-quote as a plain quote.
KyStringA takeEscapedItem(KyStringA& rest, size_t first, size_t last)
{
    KyStringA item(rest.substr(first, last - first + 1));
    // Everything in `rest` up to `last` goes, including any text before `first`.
    rest.erase(0, last + 1);
    item.Replace("\\\"", "\"");
    return item;
}

void stripItemQuotes(KyStringA& item)
{
    // Only an item quoted at both ends is stripped, so "\"ab\"" becomes ab while numbers and Nil
    // pass through unchanged.
    if (!item.empty() && item.front() == '"' && item.back() == '"') {
        item.TrimLeft('"');
        item.TrimRight('"');
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads one item after the blanks in front of it; `consumed` tells whether the
// item itself took any text, which is what ends a walk over the list.
KyStringA readItem(KyStringA& rest, bool& consumed, KyStringA (*reader)(KyStringA&))
{
    rest.TrimLeft();
    const size_t before = rest.size();
    KyStringA item = reader(rest);
    // Sizes are compared after the trim, so trailing blanks alone never count as an item.
    consumed = rest.size() != before;
    return item;
}
} // namespace

KyStringA CStrList::GetStrAt(int32_t index) const
{
    if (m_text.empty())
        return KyStringA();
    return GetAt(m_text, index, true);
}

int32_t CStrList::GetIntAt(int32_t index) const
{
    if (m_text.empty())
        return kNoInt;
    return GetIntAt(GetAt(m_text, index, true), true);
}

double CStrList::GetDoubleAt(int32_t index) const
{
    if (m_text.empty())
        return kNoDouble;
    return GetDoubleAt(GetAt(m_text, index, true), true);
}

int32_t CStrList::GetAllItem(std::vector<KyStringA>& out, bool stripQuotes) const
{
    // `out` is not cleared, so the returned count includes any entries it held before the call.
    KyStringA rest = listBody(m_text);
    for (;;) {
        bool consumed = false;
        KyStringA item = readItem(rest, consumed, &CStrList::GetAtHelper);
        if (!consumed)
            break;
        if (stripQuotes)
            stripItemQuotes(item);
        out.push_back(std::move(item));
        removeSeparator(rest);
    }
    return int32_t(out.size());
}

int32_t CStrList::GetCount(const KyStringA& text)
{
    // "(1, \"a\", (2 3))" counts 3; an empty text or "()" counts 0.
    KyStringA rest = listBody(text);
    int32_t count = 0;
    for (;;) {
        bool consumed = false;
        readItem(rest, consumed, &CStrList::GetAtHelper);
        if (!consumed)
            return count;
        ++count;
        removeSeparator(rest);
    }
}

KyStringA CStrList::GetAt(const KyStringA& text, int32_t index, bool stripQuotes)
{
    if (index < 0)
        return KyStringA();
    KyStringA rest = listBody(text);
    KyStringA item;
    // Example for "(1)" and index 5: step 0 reads 1 and empties the text, and step 1 reads nothing
    // and changes nothing. The loop then stops, and the empty item is returned.
    for (int32_t i = 0; i <= index; ++i) {
        const size_t before = rest.size();
        item = GetAtHelper(rest);
        if (i == index)
            break;
        removeSeparator(rest);
        // Once a whole step leaves the text as it was, every later step reads
        // this same item again: answer now rather than walk up to a huge index.
        if (rest.size() == before)
            break;
    }
    if (stripQuotes)
        stripItemQuotes(item);
    return item;
}

int32_t CStrList::GetIntAt(const KyStringA& item, bool check)
{
    // With check false, the item is parsed without the isNumericText test.
    if (item.empty() || (check && !isNumericText(item)))
        return kNoInt;
    return KyPlatform::ParseIntInCLocale(item.c_str());
}

double CStrList::GetDoubleAt(const KyStringA& item, bool check)
{
    if (item.empty() || (check && !isNumericText(item)))
        return kNoDouble;
    return KyPlatform::ParseDoubleInCLocale(item.c_str());
}

KyStringA CStrList::GetAtHelper(KyStringA& rest)
{
    rest.TrimLeft();
    // GetNumAtHelper returns an empty item for empty text and consumes nothing, which ends the
    // walk.
    if (rest.empty())
        return GetNumAtHelper(rest);
    const char c = rest[0];
    if (c == '(')
        return GetListAtHelper(rest);
    if (c == '"')
        return GetStrAtHelper(rest);
    if (c == 'N' || c == 'n')
        return GetNilAtHelper(rest);
    if (isDigit(c) || c == '.' || c == '+' || c == '-')
        return GetNumAtHelper(rest);
    // An item that no reader knows stops every walk over the list.
    return KyStringA("\"\"");
}

KyStringA CStrList::GetListAtHelper(KyStringA& rest)
{
    int32_t depth = 0;
    bool inString = false;
    size_t start = KyStringA::npos;
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // A quote preceded by a backslash does not toggle string mode, and parentheses inside
        // quoted text are not counted.
        if (c == '"' && (i == 0 || rest[i - 1] != '\\')) {
            inString = !inString;
        } else if (inString) {
            continue;
        } else if (c == '(') {
            if (depth == 0 && start == KyStringA::npos)
                start = i;
            ++depth;
        } else if (c == ')' && depth > 0) {
            if (--depth == 0)
                return takeEscapedItem(rest, start, i);
        }
    }
    // An unbalanced list returns empty with `rest` untouched, which ends the walk.
    return KyStringA();
}

KyStringA CStrList::GetStrAtHelper(KyStringA& rest)
{
    const size_t open = rest.find('"');
    if (open == KyStringA::npos)
        return KyStringA();
    for (size_t i = open + 1; i < rest.size(); ++i) {
        // A backslash-quote does not close the string, and the item keeps its outer quotes. An
        // unterminated string returns empty and leaves `rest` untouched.
        if (rest[i] == '"' && rest[i - 1] != '\\')
            return takeEscapedItem(rest, open, i);
    }
    return KyStringA();
}

KyStringA CStrList::GetNilAtHelper(KyStringA& rest)
{
    rest.TrimLeft();
    // The match ignores case and looks at three characters only: "nil" and "NIL" both give "Nil",
    // and "nilx" leaves "x" in rest.
    if (rest.size() < 3 || KyStringA(rest.substr(0, 3)).CompareNoCase("Nil") != 0)
        return KyStringA();
    rest.erase(0, 3);
    return KyStringA("Nil");
}

KyStringA CStrList::GetNumAtHelper(KyStringA& rest)
{
    rest.TrimLeft();
    if (rest.empty())
        return KyStringA();
    const char first = rest[0];
    if (!isDigit(first) && first != '.' && first != '+' && first != '-')
        return KyStringA();
    size_t end = 1;
    // Only digits and dots follow the first character, so "1.5e3" reads "1.5" and leaves "e3",
    // which no reader accepts.
    while (end < rest.size() && (isDigit(rest[end]) || rest[end] == '.'))
        ++end;
    KyStringA item(rest.substr(0, end));
    rest.erase(0, end);

    // The plus sign goes before the dot test, so "+.5" also becomes "0.5", just as ".5" does,
    // while "-.5" becomes "-0.5".
    if (!item.empty() && item[0] == '+')
        item.erase(0, 1);
    if (!item.empty() && item[0] == '.')
        item.insert(0, "0");
    else if (item.compare(0, 2, "-.") == 0)
        item.replace(0, 2, "-0.");
    return item;
}

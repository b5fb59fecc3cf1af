#pragma once

#include <cstdint>
#include <vector>

#include "KyExport.h"
#include "KyStringA.h"

// Reads lists written in a small LISP-like form: parentheses around items that
// are numbers, double-quoted strings, nested lists and the word Nil, separated
// by commas or blanks, e.g. ("dash",(1.5,-0.25),Nil). Items come back as text.
// The list text is parsed again from its start on every query.
class KYCAD_API CStrList
{
public:
    // What the numeric getters answer when an item is not a number.
    static constexpr int32_t kNoInt = -999999999;
    static constexpr double kNoDouble = -999999999.0;

    CStrList() = default;
    explicit CStrList(const KyStringA& text) { Init(text); }
    CStrList(const CStrList&) = default;
    CStrList& operator=(const CStrList&) = default;
    virtual ~CStrList() = default;

    // Replaces the held list text.
    void Init(const KyStringA& text) { m_text = text; }
    KyStringA Data() const { return m_text; }

    int32_t GetCount() const { return GetCount(m_text); }
    // The item at `index` with its quotes stripped; "" when the text is empty.
    KyStringA GetStrAt(int32_t index) const;
    // The item at `index` as a number, or kNoInt / kNoDouble when it is not a
    // plain decimal number. Numbers read with a decimal point in any locale.
    int32_t GetIntAt(int32_t index) const;
    double GetDoubleAt(int32_t index) const;
    // Appends the items in order (quotes stripped when asked) and returns the
    // size of `out` afterwards.
    int32_t GetAllItem(std::vector<KyStringA>& out, bool stripQuotes) const;

    // The number of items read before the first one that cannot be read.
    static int32_t GetCount(const KyStringA& text);
    // The zero-based item `index`. Past the last item it gives the item at
    // which reading is stuck ("" once the text is used up); a negative index
    // gives "". With `stripQuotes`, a quoted item loses its surrounding quotes.
    static KyStringA GetAt(const KyStringA& text, int32_t index, bool stripQuotes);
    // `item` as a number: kNoInt for an empty item, or when `check` is set and
    // the item is not a plain decimal number; otherwise as atoi reads it.
    static int32_t GetIntAt(const KyStringA& item, bool check);
    // The same with atof and kNoDouble.
    static double GetDoubleAt(const KyStringA& item, bool check);

private:
    // Each reader takes the item it reads off the front of `rest` and returns
    // it; a reader that cannot read leaves `rest` as it was.
    static KyStringA GetAtHelper(KyStringA& rest);
    static KyStringA GetListAtHelper(KyStringA& rest);
    static KyStringA GetStrAtHelper(KyStringA& rest);
    static KyStringA GetNilAtHelper(KyStringA& rest);
    static KyStringA GetNumAtHelper(KyStringA& rest);

    KyStringA m_text;
};

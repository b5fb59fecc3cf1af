#pragma once

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "KyExport.h"

// printf-style formatting in the C locale, whatever the process locale is.
// Empty when the format is null or formatting fails.
KYCAD_API std::string KyFormatV(const char* format, va_list args);

// The engine's 8-bit string: exactly one std::string, so every standard
// operation applies and it orders byte-wise as a map key. Text is UTF-8 unless
// a drawing code page is named. Never holds a null text pointer.
class KyStringA : public std::string
{
public:
    KyStringA() = default;
    KyStringA(const KyStringA&) = default;
    KyStringA(KyStringA&& other) noexcept : std::string(std::move(other)) { other.clear(); }
    KyStringA(const std::string& s) : std::string(s) {}
    KyStringA(std::string&& s) noexcept : std::string(std::move(s)) {}
    KyStringA(const char* text) : std::string(text ? text : "") {}
    KyStringA(const char* text, size_t count) : std::string(text ? text : "", text ? count : 0) {}
    KyStringA(size_t count, char ch) : std::string(count, ch) {}

    KyStringA& operator=(const KyStringA&) = default;
    KyStringA& operator=(KyStringA&& other) noexcept
    {
        if (this != &other) {
            std::string::operator=(std::move(other));
            other.clear();
        }
        return *this;
    }
    KyStringA& operator=(const std::string& s)
    {
        std::string::assign(s);
        return *this;
    }
    KyStringA& operator=(const char* text)
    {
        std::string::assign(text ? text : "");
        return *this;
    }
    KyStringA& operator=(char ch)
    {
        std::string::assign(1, ch);
        return *this;
    }

    int32_t GetLength() const { return int32_t(size()); }
    bool IsEmpty() const { return empty(); }
    void Empty() { clear(); }
    const char* GetString() const { return c_str(); }

    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
    {
        clear();
        if (!format)
            return;
        va_list args;
        va_start(args, format);
        std::string::assign(KyFormatV(format, args));
        va_end(args);
    }

    // First n characters; n negative or beyond the length gives the whole string.
    KyStringA Left(int32_t n) const
    {
        if (n < 0 || n >= GetLength())
            return *this;
        return KyStringA(substr(0, size_t(n)));
    }

    // Last n characters; a negative n gives an empty string.
    KyStringA Right(int32_t n) const
    {
        if (n <= 0)
            return KyStringA();
        if (n >= GetLength())
            return *this;
        return KyStringA(substr(size() - size_t(n)));
    }

    KyStringA Mid(int32_t start) const
    {
        if (start < 0)
            start = 0;
        if (start >= GetLength())
            return KyStringA();
        return KyStringA(substr(size_t(start)));
    }

    // At most count characters from start; a negative count takes the rest.
    KyStringA Mid(int32_t start, int32_t count) const
    {
        if (start < 0)
            start = 0;
        if (start >= GetLength())
            return KyStringA();
        if (count < 0 || count > GetLength() - start)
            return KyStringA(substr(size_t(start)));
        return KyStringA(substr(size_t(start), size_t(count)));
    }

    // Replaces every occurrence of oldText; the texts may point into this string.
    // Replaced text is never searched again. Returns the number of replacements.
    int32_t Replace(const char* oldText, const char* newText)
    {
        const std::string from(oldText ? oldText : "");
        const std::string to(newText ? newText : "");
        if (from.empty())
            return 0;
        int32_t count = 0;
        size_t pos = 0;
        while ((pos = find(from, pos)) != npos) {
            std::string::replace(pos, from.size(), to);
            pos += to.size();
            ++count;
        }
        return count;
    }

    // Lower-cases "A".."Z" only, as the default C locale does.
    KyStringA& MakeLower()
    {
        for (char& c : *this)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return *this;
    }

    KyStringA& MakeUpper()
    {
        for (char& c : *this)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return *this;
    }

    // Removes leading blanks (' ' only; tabs stay).
    KyStringA& TrimLeft() { return TrimLeft(' '); }

    KyStringA& TrimLeft(char ch)
    {
        const size_t first = find_first_not_of(ch);
        erase(0, first == npos ? size() : first);
        return *this;
    }

    KyStringA& TrimRight() { return TrimRight(' '); }

    KyStringA& TrimRight(char ch)
    {
        const size_t last = find_last_not_of(ch);
        erase(last == npos ? 0 : last + 1);
        return *this;
    }

    KyStringA& Trim() { return TrimLeft().TrimRight(); }

    int32_t Find(const char* text, int32_t start = 0) const
    {
        if (!text || start < 0)
            return -1;
        const size_t pos = find(text, size_t(start));
        return pos == npos ? -1 : int32_t(pos);
    }

    int32_t Find(char ch, int32_t start = 0) const
    {
        if (start < 0)
            return -1;
        const size_t pos = find(ch, size_t(start));
        return pos == npos ? -1 : int32_t(pos);
    }

    int32_t ReverseFind(char ch) const
    {
        const size_t pos = rfind(ch);
        return pos == npos ? -1 : int32_t(pos);
    }

    int32_t CompareNoCase(const char* text) const
    {
        const char* a = c_str();
        const char* b = text ? text : "";
        for (;; ++a, ++b) {
            const int ca = (*a >= 'A' && *a <= 'Z') ? *a - 'A' + 'a' : static_cast<unsigned char>(*a);
            const int cb = (*b >= 'A' && *b <= 'Z') ? *b - 'A' + 'a' : static_cast<unsigned char>(*b);
            if (ca != cb)
                return ca < cb ? -1 : 1;
            if (*a == '\0')
                return 0;
        }
    }
};

// The engine's wide string: exactly one UTF-16 std::u16string.
class KyStringW : public std::u16string
{
public:
    KyStringW() = default;
    KyStringW(const KyStringW&) = default;
    KyStringW(KyStringW&&) noexcept = default;
    KyStringW(const std::u16string& s) : std::u16string(s) {}
    KyStringW(std::u16string&& s) noexcept : std::u16string(std::move(s)) {}
    KyStringW(const char16_t* text) : std::u16string(text ? text : u"") {}
    KyStringW(const char16_t* text, size_t count) : std::u16string(text ? text : u"", text ? count : 0) {}

    KyStringW& operator=(const KyStringW&) = default;
    KyStringW& operator=(KyStringW&&) noexcept = default;
    KyStringW& operator=(const char16_t* text)
    {
        std::u16string::assign(text ? text : u"");
        return *this;
    }

    int32_t GetLength() const { return int32_t(size()); }
    bool IsEmpty() const { return empty(); }
    const char16_t* GetString() const { return c_str(); }
};

namespace KyT
{
// Upper-cases "a".."z" in place, as the default C locale does, and returns the string.
inline KyStringA& stringToUpper(KyStringA& text)
{
    return text.MakeUpper();
}
} // namespace KyT

#pragma once

#include <cstddef>
#include <cstdint>

// The engine's own UTF-8 <-> UTF-16 coding, used by the converter and by the
// conversions that stand in for the system code page. Neither depends on the
// process locale.

// Decodes up to `length` bytes of `text`, stopping at a zero byte, into `out`,
// which has room for `length` units. A byte outside a valid form stands for
// itself and clears `valid` when it is 0x80 or above. Returns the units written.
size_t kyDecodeUtf8(const char* text, size_t length, char16_t* out, bool& valid);

// Encodes up to `count` units of `wide`, stopping at a zero unit, into `out`,
// which has room for 3 x `count` bytes. A surrogate pair becomes one four-byte
// form; a lone surrogate is written as the three-byte form of its own value.
// Returns the bytes written.
size_t kyEncodeUtf8(const char16_t* wide, size_t count, char* out);

// Length of a zero-terminated wide text.
size_t kyWideLength(const char16_t* wide);

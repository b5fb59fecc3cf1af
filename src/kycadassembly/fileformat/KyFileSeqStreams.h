#pragma once

#include <cstdint>

#include "KyFile.h"

// The unbuffered sequential file ends of the LZMA coder: its input reads a
// file from the start to the end, its output creates a file and appends to it.
// The coder's own stream interfaces forward to these (fileformat/KyFile7Z.cpp).

// A file read from its start, piece by piece.
class KyFileSeqInStream
{
public:
    KyFileSeqInStream() = default;
    KyFileSeqInStream(const KyFileSeqInStream&) = delete;
    KyFileSeqInStream& operator=(const KyFileSeqInStream&) = delete;

    // False when the file cannot be opened for reading.
    bool open(const char* path);
    void close();

    // Reads up to `size` bytes; the number read, 0 at the end or on an error.
    uint32_t readSome(void* buffer, uint32_t size);
    // True only when all `size` bytes were read.
    bool readExact(void* buffer, uint32_t size);
    uint32_t length() const { return m_length; }
    uint32_t position() const { return m_position; }
    uint32_t bytesLeft() const { return m_position < m_length ? m_length - m_position : 0; }

private:
    KyFile m_file;
    uint32_t m_length = 0;
    uint32_t m_position = 0;
};

// A file created empty and appended to. A refused write is remembered, and
// close reports it.
class KyFileSeqOutStream
{
public:
    KyFileSeqOutStream() = default;
    KyFileSeqOutStream(const KyFileSeqOutStream&) = delete;
    KyFileSeqOutStream& operator=(const KyFileSeqOutStream&) = delete;

    // Creates the file, emptying one that exists. False when it cannot.
    bool create(const char* path);
    // Hands the rest to the system and closes the file. False when any write
    // or this last flush failed.
    bool close();

    // `size` when all bytes were written, else 0.
    uint32_t write(const void* data, uint32_t size);

private:
    KyFile m_file;
    bool m_failed = false;
};

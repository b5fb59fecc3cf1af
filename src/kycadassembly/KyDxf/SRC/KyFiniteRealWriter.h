#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include <dl_writer_ascii.h>

class KyWriteContext;

// The ASCII writer of one DXF write that never writes a real that is no
// finite number: such a value is written as 0, which is what a reader makes of
// "nan" or "inf", and counted on the write's context. Every real group of
// dxflib's writers passes through dxfReal.
// thread: the thread that runs the write.
class KyFiniteRealWriter : public DL_WriterA
{
public:
    // Creates the file `fileName` (check openFailed); `context` outlives the writer.
    KyFiniteRealWriter(const char* fileName, DL_Codes::version version, KyWriteContext& context);
    // Closes the file when close was not called.
    ~KyFiniteRealWriter() override;
    KyFiniteRealWriter(const KyFiniteRealWriter&) = delete;
    KyFiniteRealWriter& operator=(const KyFiniteRealWriter&) = delete;

    // Every group goes to a buffer of the writer's own, written to the file a
    // large block at a time, with the bytes dxflib's own ASCII writer gives
    // the same group: the code right-aligned in three columns, the value, each
    // on its line. dxflib's stream is never opened. Once a write to the file
    // fails nothing further is written.
    void dxfReal(int gc, double value) const override;
    void dxfInt(int gc, int value) const override;
    void dxfHex(int gc, int value) const override;
    // A null text is written as an empty one.
    void dxfString(int gc, const char* value) const override;
    void dxfString(int gc, const std::string& value) const override;

    // These stand in for DL_WriterA's own, whose stream this writer does not use.
    bool openFailed() const;
    // Writes what is buffered and closes the file; false when any write to
    // the file failed. Nothing is written after it.
    bool close() const;

private:
    void writeGroup(int gc, const char* value, size_t length) const;
    void append(const char* bytes, size_t length) const;
    void flush() const;

    KyWriteContext& m_context;
    mutable std::FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;
    mutable size_t m_used = 0;
    mutable bool m_failed = false;
};

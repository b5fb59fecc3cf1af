#pragma once

#include <cstdint>

#include "KyExport.h"
#include "KyFile.h"

// A whole file held in memory behind the KyFile interface; read-only.
class KYCAD_API KyFileMem : public KyFile
{
public:
    KyFileMem() = default;
    ~KyFileMem() override;

    // Frees the buffer; count and position become 0.
    void Close() override;
    // Origin 0 sets the position to `offset`, 1 adds it, 2 sets it to count - offset
    // (counting back from the end); any other origin keeps it. The position is
    // clamped to 0..count, stored and returned.
    uint32_t Seek(int32_t offset, uint32_t origin) override;
    // Copies min(count, bytes left) from the position and advances it; 0 when
    // `count` is 0, `buffer` is null or the position is at the end.
    uint32_t Read(void* buffer, uint32_t count) override;
    // Always false.
    bool Write(const void* data, uint32_t count) override;
    // Reads the whole file (the flags are ignored). False when the file cannot be
    // read whole or is empty; the memory file is then closed.
    bool Open(const char* path, uint32_t flags) override;
    uint32_t GetLength() override;
    uint32_t GetPosition() override;
    // True when the memory file holds no bytes.
    bool IsEmpty() override;

    // Copies `size` bytes of `data` (closing first). False for null data or size 0.
    bool InitData(const void* data, uint32_t size);

private:
    unsigned char* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
};

#pragma once

#include <cstdint>
#include <vector>

#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "fileformat/KyFileObject.h"

class KcDbDwgFiler;
struct resbuf;

// A resbuf chain as a kyweb body stores it (extended data, system variables,
// xrecords): a marker byte 0xE9, the node count (int32), then per node its
// type code (int16), its value kind (uint8) and the value as the kind says.
// References (kinds 10 and 16) go out as object keys; on reading they come in
// through the filer's keys and hold null until replaceIds gives them their ids.
// thread: the one that reads or writes the file.
class KyFileResbufObject : public KyFileObject
{
public:
    // Value kinds of the stored form.
    enum Kind : uint8_t
    {
        kNothing = 0,
        kSelectionName = 10,
        kText = 11,
        kPoint = 12,
        kReal = 13,
        kInt16 = 14,
        kInt32 = 15,
        kIdValue = 16,
        kChunk = 17,
    };

    // Holds `chain` for writing; it stays the caller's.
    explicit KyFileResbufObject(const resbuf* chain = nullptr);
    ~KyFileResbufObject() override;
    KyFileResbufObject(const KyFileResbufObject&) = delete;
    KyFileResbufObject& operator=(const KyFileResbufObject&) = delete;

    static Kind kindOf(int type);

    // Writes the chain held through the filer; the first failing write ends it.
    Kcad::ErrorStatus write(KcDbDwgFiler& filer) const;
    // Reads a chain in place of the one read before. A value that cannot be
    // read, or a kind that does not belong to its node's type code, ends the
    // read with eMemoryFilerExhausted and no chain.
    Kcad::ErrorStatus read(KcDbDwgFiler& filer);

    // The chain read, handed over to the caller (Ky::kcutRelRb), or null.
    resbuf* release();
    const resbuf* chain() const { return m_read ? m_read : m_chain; }

    // Gives the reference nodes of the chain, in order, the ids: a kind-10 node
    // takes the selection name of its id, a kind-16 node the id's value. True
    // exactly when every reference node got an id and every id was used.
    static bool replaceIds(resbuf* chain, const std::vector<KcDbObjectId>& ids);

private:
    const resbuf* m_chain;
    resbuf* m_read = nullptr;
};

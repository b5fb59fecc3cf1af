#pragma once

#include "KcadErrorStatus.h"
#include "fileformat/KyFileObject.h"

// The block records section: the "BlkRecs" tag; per block record, model
// space first and then the others in table order, its key, the number of its
// live entities (uint32) and their records in block order; a key of 0 ends
// it. Reading appends each block's entities in the order they were written.
// thread: the one that reads or writes the file.
class KyFileBlockTableRecord : public KyFileObject
{
public:
    KyFileBlockTableRecord() = default;
    ~KyFileBlockTableRecord() override;

    // eCannotOpen when the table or a record cannot be opened,
    // eKyWebNoIterator or eKyWebNoEntityIterator without an iterator, else the
    // first failing entity's status.
    virtual Kcad::ErrorStatus write();
    // eKyWebUnknownBlockKey for a key that names no block record read,
    // eCannotOpenForWrite for a record that cannot be opened for write,
    // eMemoryFilerExhausted when the next key cannot be read, else the first
    // failing entity's status.
    virtual Kcad::ErrorStatus read();
};

#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "KcadErrorStatus.h"
#include "KyStringA.h"
#include "fileformat/KyFileObject.h"

class KcDbObject;
struct resbuf;

// One application's chain read from a body, with the keys its reference nodes
// named, in node order.
struct KyFilePendingChain
{
    resbuf* chain = nullptr;
    std::vector<int64_t> keys;
};

// Extended data read whose references still wait for their ids, by
// application name. It owns its chains until they are taken.
class KyFilePendingExData
{
public:
    KyFilePendingExData() = default;
    ~KyFilePendingExData();
    KyFilePendingExData(KyFilePendingExData&& other) noexcept;
    KyFilePendingExData& operator=(KyFilePendingExData&& other) noexcept;
    KyFilePendingExData(const KyFilePendingExData&) = delete;
    KyFilePendingExData& operator=(const KyFilePendingExData&) = delete;

    // Frees every chain held.
    void clear();
    bool empty() const { return m_chains.empty(); }
    std::map<KyStringA, KyFilePendingChain>& chains() { return m_chains; }

private:
    std::map<KyStringA, KyFilePendingChain> m_chains;
};

// The extended data of an object record: the number of applications (uint16),
// then per application its name and its resbuf chain.
// thread: the one that reads or writes the file.
class KyFileExData : public KyFileObject
{
public:
    KyFileExData() = default;
    ~KyFileExData() override;

    // Writes the object's extended data in the order of the application names;
    // an object without an id, or none, writes a count of 0. More applications
    // than the count can say answer eKyWebCountTooLarge before anything is
    // written.
    Kcad::ErrorStatus write(const KcDbObject* object);

    // Reads extended data for `object` (or for none). Empty chains are dropped
    // and of two chains under one name the first is kept. When no chain names
    // a reference the object gets the data at once and `pending` stays empty;
    // otherwise `pending` receives the chains and their keys for the caller to
    // resolve, and the object is not changed. With no object everything read
    // is freed. A failing read frees all read so far and answers its status.
    Kcad::ErrorStatus read(KcDbObject* object, KyFilePendingExData& pending);
};

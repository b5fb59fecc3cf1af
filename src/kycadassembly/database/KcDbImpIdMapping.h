/*
 * Holds the state behind KcDbIdMapping, and the walker behind KcDbIdMappingIter, which reads the
 * mapping's PairMap in place.
 */
#pragma once

#include <map>
#include <set>

#include "KcDbIdMapping.h"

// The entries and databases of a KcDbIdMapping.
class KcDbImpIdMapping
{
public:
    // Keyed by the source id. std::map keeps the keys unique and ordered, and that order is the
    // iteration order.
    typedef std::map<KcDbObjectId, KcDbIdPair> PairMap;

    PairMap pairs;
    KcDbDatabase* destination = nullptr;
    KcDbDatabase* origin = nullptr;
    KcDb::DeepCloneType deepCloneContext = KcDb::kDcCopy;
    KcDb::DuplicateRecordCloning duplicateRecordCloning = KcDb::kDrcNotApplicable;
    std::set<KcDbObjectId> lastReplaceIds;
};

// The walker of a KcDbIdMappingIter: a position in one mapping's entries.
class KcDbImpIdMappingIter
{
public:
    explicit KcDbImpIdMappingIter(const KcDbImpIdMapping::PairMap& pairs);
    virtual ~KcDbImpIdMappingIter();
    KcDbImpIdMappingIter(const KcDbImpIdMappingIter&) = delete;
    KcDbImpIdMappingIter& operator=(const KcDbImpIdMappingIter&) = delete;

    virtual Kcad::ErrorStatus iterateOn(const KcDbIdMapping& mapping);
    virtual void start();
    virtual bool getMap(KcDbIdPair& pair);
    virtual bool next();
    virtual bool done();

private:
    // Held by reference, so the walker must not outlive the mapping whose pairs it reads.
    const KcDbImpIdMapping::PairMap& m_pairs;
    // Stays valid when entries are added to the map, but erasing the entry it points at
    // invalidates it.
    KcDbImpIdMapping::PairMap::const_iterator m_position;
};

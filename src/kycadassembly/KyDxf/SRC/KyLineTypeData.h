#pragma once

#include <map>
#include <vector>

#include "KyStringA.h"

class KcDbLinetypeTableRecord;

// The plug-in's catalogue of 22 standard linetypes (name, description, dash
// lengths in millimetres), from which a DXF read creates the linetypes that
// layers and entities name and the drawing lacks. Filled once by "Init", read
// afterwards.
// thread: filled before any read; reads take no lock.
class KyLineTypeData
{
public:
    // One dash: kind 0 is a plain dash; positive lengths draw, negative ones
    // are gaps, 0 is a dot.
    struct stuLineTypeData
    {
        int kind = 0;
        double length = 1.0;
    };
    // One linetype: the text kept as the record's comments and its dashes.
    struct stuLineType
    {
        KyStringA description;
        std::vector<stuLineTypeData> dashes;
    };

    KyLineTypeData();
    virtual ~KyLineTypeData();
    KyLineTypeData(const KyLineTypeData&) = delete;
    KyLineTypeData& operator=(const KyLineTypeData&) = delete;

    // The plug-in's one catalogue. lifetime: the loaded plug-in's.
    static KyLineTypeData& getInstance();

    // Fills the catalogue; a second call changes nothing.
    void init();
    // A new record of the upper-cased `name` with its description and dashes,
    // found ignoring ASCII case; null for an empty or unknown name.
    // lifetime: the caller adds it to a table or deletes it.
    KcDbLinetypeTableRecord* createLinetypeRecord(KyStringA name) const;

private:
    std::map<KyStringA, stuLineType*> m_lineTypes;
};

/*
 * Builds the catalogue of standard linetypes from a fixed table and makes linetype table records
 * from it. init copies each row into a heap stuLineType that m_lineTypes keeps under the row's
 * name, and the destructor deletes those entries. createLinetypeRecord upper-cases the name it is
 * given, looks it up and copies the description and dash lengths into a new record that the caller
 * owns. init must have run first, or every lookup answers null.
 */
#include "KyLineTypeData.h"

#include <initializer_list>

#include "KcDbLinetypeTableRecord.h"
#include "KyDxfData.h"

namespace
{
// One row of the table. Positive lengths draw, negative ones are gaps and 0 is a dot; DASHDOT
// {12.7, -6.35, 0, -6.35}, for example, is a dash, a gap, a dot and a gap.
struct LineTypeDataRow
{
    const char* name;
    const char* description;
    std::initializer_list<double> dashes;
};

// All names here are upper case, which is what lets createLinetypeRecord find them after it
// upper-cases its argument.
const LineTypeDataRow kLineTypeDataRows[] = {
    {"ACAD_ISO02W100", "ISO Dashed __ __ __ __ __ __ __ __ __ __ _", {12, -3}},
    {"ACAD_ISO03W100", "ISO Dashed with Distance __    __    __    _", {12, -18}},
    {"ACAD_ISO04W100", "ISO Long Dashed Dotted ____ . ____ . __", {24, -3, 0, -3}},
    {"ACAD_ISO05W100", "ISO Long Dashed Double Dotted ____ .. __", {24, -3, 0, -3, 0, -3}},
    {"BORDER", "Border __ __ . __ __ . __ __ . __ __ . __ __ .", {12.7, -6.35, 12.7, -6.35, 0, -6.35}},
    {"BORDER2", "Border (.5x) __.__.__.__.__.__.__.__.__.__.__.", {6.35, -3.175, 6.35, -3.175, 0, -3.175}},
    {"BORDERX2", "Border (2x) ____  ____  .  ____  ____  .  ___", {25.4, -12.7, 25.4, -12.7, 0, -12.7}},
    {"CENTER", "Center ____ _ ____ _ ____ _ ____ _ ____ _ ____", {31.75, -6.35, 6.35, -6.35}},
    {"CENTER2", "Center (.5x) ___ _ ___ _ ___ _ ___ _ ___ _ ___", {19.05, -3.175, 3.175, -3.175}},
    {"CENTERX2", "Center (2x) ________  __  ________  __  _____", {63.5, -12.7, 12.7, -12.7}},
    {"DASHDOT", "Dash dot __ . __ . __ . __ . __ . __ . __ . __", {12.7, -6.35, 0, -6.35}},
    {"DASHDOT2", "Dash dot (.5x) _._._._._._._._._._._._._._._.", {6.35, -3.175, 0, -3.175}},
    {"DASHDOTX2", "Dash dot (2x) ____  .  ____  .  ____  .  ___", {25.4, -12.7, 0, -12.7}},
    {"DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", {12.7, -6.35}},
    {"DASHED2", "Dashed (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", {6.35, -3.175}},
    {"DASHEDX2", "Dashed (2x) ____  ____  ____  ____  ____  ___", {25.4, -12.7}},
    {"DIVIDE", "Divide ____ . . ____ . . ____ . . ____ . . ____", {12.7, -6.35, 0, -6.35, 0, -6.35}},
    {"DIVIDE2", "Divide (.5x) __..__..__..__..__..__..__..__.._", {6.35, -3.175, 0, -3.175, 0, -3.175}},
    {"DIVIDEX2", "Divide (2x) ________  .  .  ________  .  .  _", {25.4, -12.7, 0, -12.7, 0, -12.7}},
    {"DOT", "Dot . . . . . . . . . . . . . . . . . . . . . .", {0, -6.35}},
    {"DOT2", "Dot (.5x) .....................................", {0, -3.175}},
    {"DOTX2", "Dot (2x) .  .  .  .  .  .  .  .  .  .  .  .  .", {0, -12.7}},
};
} // namespace

KyLineTypeData::KyLineTypeData() = default;

KyLineTypeData::~KyLineTypeData()
{
    // The map holds its values as raw owning pointers, so each one is deleted here before the map
    // goes.
    for (auto& entry : m_lineTypes)
        delete entry.second;
    m_lineTypes.clear();
}

void KyLineTypeData::init()
{
    for (const LineTypeDataRow& row : kLineTypeDataRows) {
        // A name already present is skipped, so a second init adds nothing and allocates nothing.
        if (m_lineTypes.count(row.name))
            continue;
        auto* lineType = new stuLineType;
        lineType->description = row.description;
        for (double length : row.dashes) {
            // kind keeps its default of 0 for every dash made here, so each length is later
            // written as it stands.
            stuLineTypeData dash;
            dash.length = length;
            lineType->dashes.push_back(dash);
        }
        m_lineTypes.emplace(KyStringA(row.name), lineType);
    }
}

KcDbLinetypeTableRecord* KyLineTypeData::createLinetypeRecord(KyStringA name) const
{
    if (name.empty())
        return nullptr;
    // Only the by-value copy is changed. "dashdot" becomes "DASHDOT", which both finds the entry
    // and names the record.
    StringToUpper(name);
    const auto found = m_lineTypes.find(name);
    if (found == m_lineTypes.end())
        return nullptr;
    const stuLineType& lineType = *found->second;
    auto* record = new KcDbLinetypeTableRecord;
    record->setName(name.c_str());
    record->setComments(lineType.description.c_str());
    // The count is set before the loop fills the indexes 0 to n-1 with the lengths.
    record->setNumDashes(int(lineType.dashes.size()));
    for (size_t i = 0; i < lineType.dashes.size(); ++i) {
        const stuLineTypeData& dash = lineType.dashes[i];
        // A dash whose kind is not 0 would be written as -1.0; the table above makes none.
        record->setDashLengthAt(int(i), dash.kind == 0 ? dash.length : -1.0);
    }
    return record;
}

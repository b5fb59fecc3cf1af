/*
 * Receives the parser's callbacks for one read and routes them onward. Layers and blocks go to
 * table helpers made per record, and entities to one entity helper kept with the context. Header
 * variables go into the read context, to be applied by finish. setContext must come first: it
 * points the context at the filter's own attributes and builds the entity helper. Each entity
 * whose helper returns a non-null id is counted by kind, and the counts are read back by kind
 * name.
 */
#include "KyReadFilter.h"

#include <dl_dxf.h>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KyDxfData.h"
#include "KyOptBlockTable.h"
#include "KyOptEntity.h"
#include "KyOptLayerTable.h"
#include "KyReadContext.h"
#include "KyReadRollback.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "resbuf.h"

KyReadFilter::KyReadFilter() = default;

KyReadFilter::~KyReadFilter()
{
    delete m_pOptEntity;
}

void KyReadFilter::setContext(KyReadContext* context)
{
    m_pContext = context;
    if (m_pContext)
        m_pContext->readAttributesFrom(&attributes);
    // A new context replaces the entity helper and frees the previous one.
    delete m_pOptEntity;
    m_pOptEntity = new KyOptEntity(context);
}

void KyReadFilter::addLayer(const DL_LayerData& data)
{
    KyOptLayerTable(m_pContext).addLayer(data);
}

void KyReadFilter::addBlock(const DL_BlockData& data)
{
    // The block table changes: no block stays open while it does.
    m_pContext->endEntityRun();
    // A refused block gives a null id, which becomes the current block, so its entities are not
    // made.
    const KcDbObjectId id = KyOptBlockTable(m_pContext).addBlock(data);
    m_pContext->setCurrentBlockId(id);
}

void KyReadFilter::endBlock()
{
    // Entities after the block's end go to model space again.
    m_pContext->setCurrentBlockId(m_pContext->modelSpaceId());
}

void KyReadFilter::addPoint(const DL_PointData& data)
{
    countTaken(kTakenPoint, m_pOptEntity->addPoint(data));
}

void KyReadFilter::addLine(const DL_LineData& data)
{
    countTaken(kTakenLine, m_pOptEntity->addLine(data));
}

void KyReadFilter::addArc(const DL_ArcData& data)
{
    countTaken(kTakenArc, m_pOptEntity->addArc(data));
}

void KyReadFilter::addCircle(const DL_CircleData& data)
{
    countTaken(kTakenCircle, m_pOptEntity->addCircle(data));
}

void KyReadFilter::addEllipse(const DL_EllipseData& data)
{
    countTaken(kTakenEllipse, m_pOptEntity->addEllipse(data));
}

void KyReadFilter::addPolyline(const DL_PolylineData& data)
{
    // Only a lightweight polyline has a vertex count (group 90).
    DL_Dxf* dxf = m_pContext->dxf();
    const TakenKind kind = dxf && dxf->hasValue(90) ? kTakenLwPolyline : kTakenPolyline;
    countTaken(kind, m_pOptEntity->addPolyline(data));
}

void KyReadFilter::addVertex(const DL_VertexData& data)
{
    // Vertices add to the polyline and are not counted on their own.
    m_pOptEntity->addVertex(data);
}

void KyReadFilter::addInsert(const DL_InsertData& data)
{
    countTaken(kTakenInsert, m_pOptEntity->addInsert(data));
}

void KyReadFilter::addText(const DL_TextData& data)
{
    countTaken(kTakenText, m_pOptEntity->addText(data));
}

// Name k is read back as count k, so these names follow the order of the TakenKind values.
const char* const KyReadFilter::kTakenKindNames[kTakenKinds] = {
    "POINT", "LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "TEXT", "INSERT"};

void KyReadFilter::countTaken(TakenKind kind, const KcDbObjectId& id)
{
    if (!id.isNull())
        ++m_taken[kind];
}

// A name not in the list gives 0, and "LINE" returns the count at index 1.
long long KyReadFilter::takenCount(std::string_view kind) const
{
    for (int k = 0; k < kTakenKinds; ++k)
        if (kind == kTakenKindNames[k])
            return m_taken[size_t(k)];
    return 0;
}

KyStringA KyReadFilter::variableName(const std::string& key)
{
    // Every leading '$' is stripped: "$ACADVER" gives "ACADVER", and a key of only '$' gives an
    // empty name.
    const size_t first = key.find_first_not_of('$');
    return first == std::string::npos ? KyStringA() : KyStringA(key.substr(first));
}

void KyReadFilter::keepVariable(const KyStringA& name, resbuf* value, int code)
{
    // A null value keeps nothing, not even the group code.
    if (!value)
        return;
    KyStringA upper(name);
    StringToUpper(upper);
    // The file's code page says how its strings are encoded; the drawing
    // keeps its own, into which the read converts them.
    if (upper == "DWGCODEPAGE")
        Ky::kcutRelRb(value);
    else
        m_pContext->setHeaderVariable(name, value);
    // The rollback, when there is one, is told before the group code is recorded.
    if (m_pContext->rollback())
        m_pContext->rollback()->keepGroupCodes();
    // The group code is recorded even for DWGCODEPAGE, whose value is dropped.
    KyDxfData::instance().setGroupCode(name, code);
}

void KyReadFilter::setVariableVector(const std::string& key, double x, double y, double z, int code)
{
    resbuf* value = Ky::kcutNewRb(KyRb::kPoint);
    // If no resbuf is made, keepVariable gets null and keeps nothing.
    if (value) {
        value->value.point[0] = x;
        value->value.point[1] = y;
        value->value.point[2] = z;
    }
    keepVariable(variableName(key), value, code);
}

void KyReadFilter::setVariableString(const std::string& key, const std::string& value, int code)
{
    const KyStringA name = variableName(key);
    KyStringA upper(name);
    StringToUpper(upper);
    // Both are noted for the text encoding, which is settled at the first string that needs
    // converting.
    if (upper == "ACADVER")
        m_pContext->noteFileVersion(value);
    else if (upper == "DWGCODEPAGE")
        m_pContext->noteFileCodePage(value);
    keepVariable(name, Ky::kcutBuildList(KyRb::kString, value.c_str(), 0), code);
}

void KyReadFilter::setVariableInt(const std::string& key, int value, int code)
{
    const KyStringA name = variableName(key);
    int32_t stored = value;
    KyStringA upper(name);
    StringToUpper(upper);
    if (upper == "CECOLOR") {
        // The file gives a colour number; the engine takes the packed colour.
        // A number out of range is read as an entity's would be, not cut to
        // 16 bits into some other colour.
        stored = int32_t(colorFromDxfIndex(value).color());
    }
    keepVariable(name, Ky::kcutBuildList(KyRb::kLong, stored, 0), code);
}

void KyReadFilter::setVariableDouble(const std::string& key, double value, int code)
{
    keepVariable(variableName(key), Ky::kcutBuildList(KyRb::kReal, value, 0), code);
}

/*
 * Implements the multiline entity: a list of vertices, each with its segments' line and fill
 * parameter arrays, plus a style id, justification, scale, a closed flag and cap-suppression
 * flags, all held in a KcDbMlineImp that every accessor reaches through getKcDbMlineImp. The
 * multiline draws nothing itself: worldDraw and getGeomExtents hand off to a proxy entity it owns.
 * That proxy is made by CreateProxyEntity and exchanged through GetInnerListId and SetInnerListId.
 * Filing writes the base entity first and then the Imp fields. The proxy id is filed only for
 * undo, and deepClone gives each copy its own proxy rather than sharing the source's.
 */
#include "KcDbMline.h"

#include <limits>

#include "KcDbCloneIdMapping.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcDbMlineImp.h"
#include "KcDbObjectImp.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KcRxClass.h"
#include "KyIdListDirectObject.h"

namespace
{
KcRxObject* newMline()
{
    return new KcDbMline();
}

// The vertex count is filed as an unsigned 16-bit value.
constexpr size_t kMlineMaxFiledVertices = std::numeric_limits<uint16_t>::max();

// Reads a 32-bit count; 360 for a negative one.
Kcad::ErrorStatus readMlineCount(KcDbDwgFiler* filer, int& count)
{
    const Kcad::ErrorStatus status = filer->readInt(&count);
    if (status != Kcad::eOk)
        return status;
    // A negative count becomes an error here, so callers can loop up to the count without a sign
    // check; a failed read passes the filer's status through unchanged.
    return count < 0 ? Kcad::eMemoryFilerExhausted : Kcad::eOk;
}

// Appends one filed array, an int count followed by that many reals, to params. If a read fails,
// the values read before it stay appended and the error is returned.
Kcad::ErrorStatus readMlineParams(KcDbDwgFiler* filer, std::vector<double>& params)
{
    int count = 0;
    Kcad::ErrorStatus status = readMlineCount(filer, count);
    // Values are read while they come: nothing is reserved from the count.
    for (int i = 0; status == Kcad::eOk && i < count; ++i) {
        double value = 0.0;
        if ((status = filer->readReal(&value)) == Kcad::eOk)
            params.push_back(value);
    }
    return status;
}

// Writes the layout that readMlineParams expects: the size as an int, then each value as a real.
void writeMlineParams(KcDbDwgFiler* filer, const std::vector<double>& params)
{
    filer->writeInt(int(params.size()));
    for (const double value : params)
        filer->writeReal(value);
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbMline, "KcDbEntity", &newMline, true)

KcDbMline::KcDbMline() : KcDbEntity(new KcDbMlineImp(this)) {}

KcDbMline::~KcDbMline() = default;

// The cast holds because the constructor always installs a KcDbMlineImp as the impl object.
KcDbMlineImp* KcDbMline::getKcDbMlineImp() const
{
    return static_cast<KcDbMlineImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbMline::dwgOutFields(KcDbDwgFiler* filer) const
{
    // Checked first, so that nothing of a record that cannot be read back
    // is written.
    if (getKcDbMlineImp()->m_vertices.size() > kMlineMaxFiledVertices)
        return Kcad::eInvalidInput;
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    // The Imp fields follow the base entity fields; dwgInFields reads them back in the same order.
    return status != Kcad::eOk ? status : getKcDbMlineImp()->dwgOutFields(filer);
}

Kcad::ErrorStatus KcDbMline::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    return status != Kcad::eOk ? status : getKcDbMlineImp()->dwgInFields(filer);
}

// Every path returns the base clone's status, so a proxy problem only leaves the copy without a
// proxy. Nothing past the base clone is done when the copy is missing, is this object, or is not
// in a database, because the proxy copy needs a database to be added to.
Kcad::ErrorStatus KcDbMline::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    const Kcad::ErrorStatus status = KcDbEntity::deepClone(clone, mapping);
    KcDbMline* copy = KcDbMline::cast(clone);
    if (status != Kcad::eOk || !copy || copy == this || !copy->database())
        return status;
    KcDbMlineImp* copyImp = copy->getKcDbMlineImp();
    // The proxy id is cleared before anything can fail, so a copy whose proxy cannot be made never
    // keeps the source's proxy id.
    copyImp->m_proxyEntity = KcDbObjectId::kNull;
    const KcDbObjectId proxyId = getKcDbMlineImp()->m_proxyEntity;
    KcDbObjectPointer<KcDbProxyEntity> source(proxyId, KcDb::kForRead);
    if (source.m_openStatus != Kcad::eOk)
        return status;
    // The proxy is copied as the plain object (no block takes it), then its
    // pieces into it: the copy owns its own graphics.
    KcDbObject* made = nullptr;
    source.m_pObject->KcDbObject::deepClone(made, mapping);
    // The proxy's mapping entry points at the null id while its copy has no id of its own; it is
    // set to copyId once the copy is in the database.
    mapping.change(KcDbCloneIdPair(proxyId, KcDbObjectId::kNull));
    KcDbProxyEntity* proxyCopy = KcDbProxyEntity::cast(made);
    KcDbObjectId copyId;
    // A clone that is not a proxy entity, or one the database does not take, is deleted, and the
    // copy stays without a proxy.
    if (!proxyCopy || copy->database()->addKcDbObject(copyId, proxyCopy) != Kcad::eOk) {
        delete made;
        return status;
    }
    proxyCopy->setOwnerId(copy->objectId(), copy->database());
    // The pieces are emptied before deepClonePieces fills them from the source proxy, so the copy
    // holds only those cloned pieces.
    proxyCopy->getProxyEntityImp()->subEntities().clear();
    KcDbProxyEntityImp::deepClonePieces(source.m_pObject->getProxyEntityImp()->subEntities(),
                                        *proxyCopy->getProxyEntityImp(), mapping);
    proxyCopy->close();
    mapping.change(KcDbCloneIdPair(proxyId, copyId));
    copyImp->m_proxyEntity = copyId;
    return status;
}

// Draws only through the owned proxy. With no proxy id, or a proxy that cannot be opened for read,
// it returns false and draws nothing.
bool KcDbMline::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    const KcDbObjectId proxyId = getKcDbMlineImp()->m_proxyEntity;
    if (proxyId.isNull())
        return false;
    KcDbObjectPointer<KcDbProxyEntity> proxy(proxyId, KcDb::kForRead);
    if (proxy.m_openStatus != Kcad::eOk)
        return false;
    return proxy.m_pObject->worldDraw(worldDraw);
}

// The bool argument is ignored, and the proxy is always asked with true. No proxy, or one that
// cannot be opened, gives eNotApplicable and leaves extents untouched.
Kcad::ErrorStatus KcDbMline::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    const KcDbObjectId proxyId = getKcDbMlineImp()->m_proxyEntity;
    if (proxyId.isNull())
        return Kcad::eNotApplicable;
    KcDbObjectPointer<KcDbProxyEntity> proxy(proxyId, KcDb::kForRead);
    if (proxy.m_openStatus != Kcad::eOk)
        return Kcad::eNotApplicable;
    return proxy.m_pObject->getGeomExtents(extents, true);
}

// Rebuilds m_innerList on each call so it holds zero or one id: the proxy's, when that id is
// valid. It returns the Imp's own list, so the pointer is tied to this object and its contents
// change on the next call.
void* KcDbMline::GetInnerListId() const
{
    KcDbMlineImp* imp = getKcDbMlineImp();
    imp->m_innerList.clear();
    if (imp->m_proxyEntity.isValid())
        imp->m_innerList.push_back(imp->m_proxyEntity);
    return &imp->m_innerList;
}

// Only the first id of a non-empty list becomes the proxy; a null or empty list leaves the current
// proxy in place. The proxy is given this multiline as its owner only when this object already has
// an id.
void KcDbMline::SetInnerListId(void* list)
{
    const auto* ids = static_cast<const std::list<KcDbObjectId>*>(list);
    if (!ids || ids->empty())
        return;
    KcDbMlineImp* imp = getKcDbMlineImp();
    imp->m_proxyEntity = ids->front();
    if (objectId().isNull())
        return;
    KyIdListDirectWriteObject writer(imp->m_proxyEntity);
    if (writer.object())
        writer.object()->getImpObject()->setOwnerId(objectId(), database());
}

// Adds a vertex with no segments. The count is not limited here; with more than 65535 vertices,
// dwgOutFields refuses with eInvalidInput.
Kcad::ErrorStatus KcDbMline::appendSeg(const KcGePoint3d& point)
{
    assertWriteEnabled();
    getKcDbMlineImp()->m_vertices.push_back({point, {}});
    return Kcad::eOk;
}

int KcDbMline::numVertices() const
{
    assertReadEnabled();
    return int(getKcDbMlineImp()->m_vertices.size());
}

// An index that hasVertex rejects gives a default-constructed point rather than an error, so a bad
// index cannot be told apart from a stored point of that value.
KcGePoint3d KcDbMline::vertexAt(int index) const
{
    assertReadEnabled();
    const KcDbMlineImp* imp = getKcDbMlineImp();
    return imp->hasVertex(index) ? imp->m_vertices[size_t(index)].point : KcGePoint3d();
}

Kcad::ErrorStatus KcDbMline::getParametersAt(int index, KcMLSegmentArray& segments) const
{
    assertReadEnabled();
    const KcDbMlineImp* imp = getKcDbMlineImp();
    if (!imp->hasVertex(index))
        return Kcad::eInvalidInput;
    // Copies the vertex's array out. setParametersAt replaces the array whole, while
    // KcDbMlineImp::setParametersAtEx appends to it.
    segments = imp->m_vertices[size_t(index)].segments;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMline::setParametersAt(int index, const KcMLSegmentArray& segments)
{
    assertWriteEnabled();
    KcDbMlineImp* imp = getKcDbMlineImp();
    if (!imp->hasVertex(index))
        return Kcad::eInvalidInput;
    imp->m_vertices[size_t(index)].segments = segments;
    return Kcad::eOk;
}

KcDbObjectId KcDbMline::style() const
{
    assertReadEnabled();
    return getKcDbMlineImp()->m_style;
}

Kcad::ErrorStatus KcDbMline::setStyle(const KcDbObjectId& styleId)
{
    assertWriteEnabled();
    getKcDbMlineImp()->m_style = styleId;
    return Kcad::eOk;
}

double KcDbMline::scale() const
{
    assertReadEnabled();
    return getKcDbMlineImp()->m_scale;
}

Kcad::ErrorStatus KcDbMline::setScale(double scale)
{
    assertWriteEnabled();
    // The scale is stored as a float, so it is narrowed: 0.1 comes back as the nearest float,
    // about 0.10000000149.
    getKcDbMlineImp()->m_scale = float(scale);
    return Kcad::eOk;
}

int8_t KcDbMline::justification() const
{
    assertReadEnabled();
    return getKcDbMlineImp()->m_justification;
}

Kcad::ErrorStatus KcDbMline::setJustification(int8_t justification)
{
    assertWriteEnabled();
    getKcDbMlineImp()->m_justification = justification;
    return Kcad::eOk;
}

bool KcDbMline::closedMline() const
{
    assertReadEnabled();
    return getKcDbMlineImp()->m_closed;
}

Kcad::ErrorStatus KcDbMline::setClosedMline(bool closed)
{
    assertWriteEnabled();
    getKcDbMlineImp()->m_closed = closed;
    return Kcad::eOk;
}

bool KcDbMline::supressStartCaps() const
{
    assertReadEnabled();
    return getKcDbMlineImp()->m_suppressStartCaps;
}

void KcDbMline::setSupressStartCaps(bool suppress)
{
    assertWriteEnabled();
    getKcDbMlineImp()->m_suppressStartCaps = suppress;
}

bool KcDbMline::supressEndCaps() const
{
    assertReadEnabled();
    return getKcDbMlineImp()->m_suppressEndCaps;
}

void KcDbMline::setSupressEndCaps(bool suppress)
{
    assertWriteEnabled();
    getKcDbMlineImp()->m_suppressEndCaps = suppress;
}

KcDbMlineImp::KcDbMlineImp(KcDbMline* mline) : KcDbEntityImp(mline) {}

KcDbMlineImp::~KcDbMlineImp() = default;

// Repeats the vertex limit for callers that reach the Imp directly. The count is filed as a
// uint16, so 65536 vertices would wrap to 0.
Kcad::ErrorStatus KcDbMlineImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    if (m_vertices.size() > kMlineMaxFiledVertices)
        return Kcad::eInvalidInput;
    filer->writeObjectId(m_style);
    // Justification passes through uint8_t, so a negative value is filed as its byte: -1 becomes
    // 255, and dwgInFields turns 255 back into -1.
    filer->writeUInt16(uint16_t(uint8_t(m_justification)));
    filer->writeReal(m_scale);
    filer->writeBoolean(m_closed);
    filer->writeBoolean(m_suppressStartCaps);
    filer->writeBoolean(m_suppressEndCaps);
    filer->writeUInt16(uint16_t(m_vertices.size()));
    for (const Vertex& vertex : m_vertices) {
        filer->writePoint3d(vertex.point);
        // The segment count is filed as an int; readMlineCount rejects a negative one on the way
        // back in.
        filer->writeInt(int(vertex.segments.size()));
        for (const KcMLSegment& segment : vertex.segments) {
            writeMlineParams(filer, segment.lineParams);
            writeMlineParams(filer, segment.fillParams);
        }
    }
    // Undo brings the proxy back with the multiline; no other filer carries
    // it (a copy never shares the proxy).
    if (filer->filerType() == KcDb::kUndoFiler)
        filer->writeHardOwnershipId(KcDbHardOwnershipId(m_proxyEntity));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMlineImp::dwgInFields(KcDbDwgFiler* filer)
{
    // FreeData runs before any read. Each later read runs only while status is eOk, so after a
    // failure the fields not yet reached stay as FreeData left them.
    FreeData();
    Kcad::ErrorStatus status = filer->readObjectId(m_style);
    uint16_t justification = 0;
    if (status == Kcad::eOk && (status = filer->readUInt16(&justification)) == Kcad::eOk)
        m_justification = int8_t(uint8_t(justification));
    double scale = 1.0;
    if (status == Kcad::eOk && (status = filer->readReal(&scale)) == Kcad::eOk)
        m_scale = float(scale);
    if (status == Kcad::eOk)
        status = filer->readBoolean(&m_closed);
    if (status == Kcad::eOk)
        status = filer->readBoolean(&m_suppressStartCaps);
    if (status == Kcad::eOk)
        status = filer->readBoolean(&m_suppressEndCaps);
    uint16_t vertexCount = 0;
    if (status == Kcad::eOk)
        status = filer->readUInt16(&vertexCount);
    // The uint16 counter cannot wrap, because it stops at vertexCount, which is at most 65535.
    for (uint16_t i = 0; status == Kcad::eOk && i < vertexCount; ++i) {
        Vertex vertex;
        int segmentCount = 0;
        if ((status = filer->readPoint3d(&vertex.point)) != Kcad::eOk ||
            (status = readMlineCount(filer, segmentCount)) != Kcad::eOk)
            break;
        for (int s = 0; status == Kcad::eOk && s < segmentCount; ++s) {
            KcMLSegment segment;
            if ((status = readMlineParams(filer, segment.lineParams)) == Kcad::eOk &&
                (status = readMlineParams(filer, segment.fillParams)) == Kcad::eOk)
                vertex.segments.push_back(std::move(segment));
        }
        // A vertex whose point or segments failed to read is dropped; vertices read before it stay
        // in m_vertices.
        if (status == Kcad::eOk)
            m_vertices.push_back(std::move(vertex));
    }
    // The proxy id is read last and only for undo, matching where dwgOutFields writes it.
    if (status == Kcad::eOk && filer->filerType() == KcDb::kUndoFiler) {
        KcDbHardOwnershipId proxy;
        if ((status = filer->readHardOwnershipId(&proxy)) == Kcad::eOk)
            m_proxyEntity = proxy;
    }
    return status;
}

// Unlike KcDbMline::setParametersAt, this appends to the vertex's segments instead of replacing
// them, and it checks no open mode.
Kcad::ErrorStatus KcDbMlineImp::setParametersAtEx(int index, const KcMLSegmentArray& segments)
{
    if (!hasVertex(index))
        return Kcad::eInvalidInput;
    // A copy first: `segments` may be the vertex's own array.
    const KcMLSegmentArray added = segments;
    KcMLSegmentArray& own = m_vertices[size_t(index)].segments;
    own.insert(own.end(), added.begin(), added.end());
    return Kcad::eOk;
}

// Hands out a pointer into the stored vertex so the caller edits it in place; nothing is copied.
Kcad::ErrorStatus KcDbMlineImp::getParametersAt(int index, KcMLSegmentArray*& segments)
{
    if (!hasVertex(index))
        return Kcad::eInvalidInput;
    segments = &m_vertices[size_t(index)].segments;
    return Kcad::eOk;
}

// Returns the existing proxy when one is valid, so repeated calls make at most one. A null id
// comes back when this object has no id or no database, or when the database refuses the new
// proxy, which is then deleted.
KcDbObjectId KcDbMlineImp::CreateProxyEntity()
{
    const KcDbObjectId self = objectId();
    if (self.isNull())
        return KcDbObjectId::kNull;
    if (m_proxyEntity.isValid())
        return m_proxyEntity;
    KcDbDatabase* owner = database();
    if (!owner)
        return KcDbObjectId::kNull;
    auto* proxy = new KcDbProxyEntity();
    KcDbObjectId id;
    if (owner->addKcDbObject(id, proxy) != Kcad::eOk) {
        delete proxy;
        return KcDbObjectId::kNull;
    }
    // The proxy is owned by this multiline and closed before its id is stored; worldDraw and
    // getGeomExtents later open it by that id.
    proxy->setOwnerId(self, owner);
    proxy->close();
    m_proxyEntity = id;
    return id;
}

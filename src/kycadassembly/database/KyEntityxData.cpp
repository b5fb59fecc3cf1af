/*
 * Reads and writes single typed values in an object's extended data, grouped by application name.
 * Each getter fetches the application's list, finds the index-th node whose group code matches and
 * whose value class suits the overload, reads it and frees the list. Each setter fetches the list
 * or builds one holding only an application-name node, then finds the target node or pads the list
 * with filler nodes. It writes the value and hands the whole list back through setXData.
 * DeleteXData and GetAllAppName scan the data of all applications for application-name nodes.
 */
#include "KyEntityxData.h"

#include <functional>

#include "KcDbObject.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
// Group code of the node that names an application and opens its group.
constexpr int16_t kAppNameCode = 1001;

typedef std::function<bool(int valueClass)> ClassTest;

bool isTextClass(int cls)
{
    return cls == KyRb::kString;
}

bool isLongClass(int cls)
{
    // A long query also accepts short nodes, a real query angles, and a point query 2D and 3D
    // points.
    return cls == KyRb::kLong || cls == KyRb::kShort;
}

bool isRealClass(int cls)
{
    return cls == KyRb::kReal || cls == KyRb::kAngle;
}

bool isPointClass(int cls)
{
    return cls == KyRb::kPoint || cls == KyRb::k3dPoint;
}

bool suits(const resbuf* rb, short code, const ClassTest& accepts)
{
    // The code must match exactly, and its class must suit the overload, so a code of another
    // class never matches.
    return rb->type == code && accepts(Ky::DXFToType(rb->type));
}

// The node where the count of suitable nodes reaches index + 1 (the last one
// for a negative index), with the count of suitable nodes seen on the way.
resbuf* findNode(resbuf* list, short code, const ClassTest& accepts, int index, int& counted)
{
    // For example, with suitable nodes at list positions 2, 5 and 7 and index 1, the node at
    // position 5 is returned with counted 2; counted is the full total only when the walk reaches
    // the end.
    counted = 0;
    resbuf* last = nullptr;
    for (resbuf* rb = list; rb; rb = rb->next) {
        if (!suits(rb, code, accepts))
            continue;
        ++counted;
        last = rb;
        if (index >= 0 && counted == index + 1)
            return rb;
    }
    // A non-negative index past the last suitable node finds nothing, and counted then holds the
    // total.
    return index < 0 ? last : nullptr;
}

int readNode(const KyEntityxData& data, const char* appName, short code, const ClassTest& accepts, int index,
             const std::function<void(const resbuf*)>& read)
{
    // The list is a copy the caller owns; it is freed below whatever was found.
    resbuf* list = data.GetAppXData(appName);
    int counted = 0;
    // A negative index is never reached: all suitable nodes are counted.
    const resbuf* found = findNode(list, code, accepts, index, counted);
    if (index < 0)
        found = nullptr;
    if (found)
        read(found);
    Ky::kcutRelRb(list);
    // Returns index when a node was read; otherwise the index of the last suitable node, or -1
    // when there is none. For example, with three suitable nodes, index 5 and index -1 both return
    // 2 and leave the value untouched.
    return found ? index : counted - 1;
}

// A zero node of the code; a text node holds "" so that every copy of the
// list keeps it.
resbuf* newFiller(short code)
{
    resbuf* rb = Ky::kcutNewRb(code);
    if (rb && isTextClass(Ky::DXFToType(code)))
        Ky::kcutNewString("", rb->value.string);
    return rb;
}

bool writeNode(KcDbObject* object, const KyEntityxData& data, const char* appName, short code,
               const ClassTest& accepts, int index, const std::function<void(resbuf*)>& write)
{
    // A code whose class does not suit the overload fails before anything is fetched or changed.
    if (!accepts(Ky::DXFToType(code)))
        return false;
    resbuf* list = data.GetAppXData(appName);
    // Without data for the application, a new list is started with just its name node, or an empty
    // name when none is given.
    if (!list)
        list = Ky::kcutBuildList(kAppNameCode, appName ? appName : "", 0);
    if (!list)
        return false;
    int counted = 0;
    resbuf* target = findNode(list, code, accepts, index, counted);
    if (!target) {
        // A negative index appends one node. Otherwise enough nodes are appended for the index to
        // exist: with one suitable node and index 3, three fillers make four, and the last of
        // them, at index 3, is the target.
        const int missing = index < 0 ? 1 : index - counted + 1;
        // Fillers go after the end of the whole list.
        resbuf* tail = Ky::GetLastResBuf(list);
        for (int i = 0; i < missing; ++i) {
            resbuf* filler = newFiller(code);
            // A failed allocation frees the list, fillers already attached included, and leaves
            // the object unchanged.
            if (!filler) {
                Ky::kcutRelRb(list);
                return false;
            }
            tail->next = filler;
            tail = filler;
        }
        target = tail;
    }
    write(target);
    // The whole modified list goes back to the object; the setter reports true only when setXData
    // accepts it.
    const bool accepted = object->setXData(list) == Kcad::eOk;
    Ky::kcutRelRb(list);
    return accepted;
}
} // namespace

KyEntityxData::KyEntityxData(KcDbObject* object) : m_object(object) {}

KyEntityxData::~KyEntityxData() = default;

resbuf* KyEntityxData::GetAppXData(const char* appName) const
{
    // A null or empty name passes null to xData.
    return m_object->xData(appName && *appName ? appName : nullptr);
}

int KyEntityxData::GetxData(const char* appName, short code, long& value, int index) const
{
    return readNode(*this, appName, code, isLongClass, index, [&value](const resbuf* rb) {
        // Short nodes are widened to long; long nodes are read as stored.
        value = Ky::DXFToType(rb->type) == KyRb::kShort ? long(rb->value.shortValue) : long(rb->value.longValue);
    });
}

int KyEntityxData::GetxData(const char* appName, short code, double& value, int index) const
{
    return readNode(*this, appName, code, isRealClass, index,
                    [&value](const resbuf* rb) { value = rb->value.real; });
}

int KyEntityxData::GetxData(const char* appName, short code, KcGePoint3d& value, int index) const
{
    return readNode(*this, appName, code, isPointClass, index, [&value](const resbuf* rb) {
        value = KcGePoint3d(rb->value.point[0], rb->value.point[1], rb->value.point[2]);
    });
}

int KyEntityxData::GetxData(const char* appName, short code, KyStringA& value, int index) const
{
    return readNode(*this, appName, code, isTextClass, index,
                    [&value](const resbuf* rb) { value = rb->value.string; });
}

bool KyEntityxData::SetxData(const char* appName, short code, const char* text, int index)
{
    return writeNode(m_object, *this, appName, code, isTextClass, index, [text](resbuf* rb) {
        // The old string is freed before the new one is made; a null text is stored as "".
        Ky::kcutDelString(rb->value.string);
        Ky::kcutNewString(text ? text : "", rb->value.string);
    });
}

bool KyEntityxData::SetxData(const char* appName, short code, long value, int index)
{
    // A long node stores the value cut to 32 bits.
    return writeNode(m_object, *this, appName, code, isLongClass, index, [value](resbuf* rb) {
        // A short node keeps the low 16 bits, as its readers expect.
        if (Ky::DXFToType(rb->type) == KyRb::kShort)
            rb->value.shortValue = int16_t(value);
        else
            rb->value.longValue = int32_t(value);
    });
}

bool KyEntityxData::SetxData(const char* appName, short code, double value, int index)
{
    return writeNode(m_object, *this, appName, code, isRealClass, index,
                     [value](resbuf* rb) { rb->value.real = value; });
}

bool KyEntityxData::SetxData(const char* appName, short code, const KcGePoint3d& value, int index)
{
    return writeNode(m_object, *this, appName, code, isPointClass, index, [&value](resbuf* rb) {
        // All three coordinates are written, a 2D point node included.
        rb->value.point[0] = value.x;
        rb->value.point[1] = value.y;
        rb->value.point[2] = value.z;
    });
}

bool KyEntityxData::DeleteXData(const char* appName, std::vector<KyStringA>& removed)
{
    removed.clear();
    // No application name upper-cases to this text: a call without a name
    // removes nothing.
    KyStringA key = appName && *appName ? KyStringA(appName) : KyStringA("(.*)");
    // Names are compared after upper-casing both sides, so the match ignores case.
    key.MakeUpper();
    // The removal list gets one bare application-name node per matching application in the
    // object's data.
    resbuf* all = m_object->xData(nullptr);
    resbuf* removal = nullptr;
    resbuf** tail = &removal;
    for (const resbuf* rb = all; rb; rb = rb->next) {
        // Only application-name nodes that carry a string are considered.
        if (rb->type != kAppNameCode || !rb->value.string)
            continue;
        KyStringA name(rb->value.string);
        if (KyStringA(name).MakeUpper() != key)
            continue;
        // A name whose node cannot be built is still reported in removed.
        if (resbuf* node = Ky::kcutBuildList(kAppNameCode, rb->value.string, 0)) {
            *tail = node;
            tail = &node->next;
        }
        removed.push_back(name);
    }
    // setXData is called only when something matched, and its result is ignored: the method always
    // returns true.
    if (removal)
        m_object->setXData(removal);
    Ky::kcutRelRb(removal);
    Ky::kcutRelRb(all);
    return true;
}

int KyEntityxData::GetAllAppName(std::vector<KyStringA>& names) const
{
    names.clear();
    resbuf* all = m_object->xData(nullptr);
    for (const resbuf* rb = all; rb; rb = rb->next)
        if (rb->type == kAppNameCode)
            names.push_back(KyStringA(rb->value.string));
    Ky::kcutRelRb(all);
    return int(names.size());
}

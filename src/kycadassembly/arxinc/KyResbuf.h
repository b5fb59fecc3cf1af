#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KcArray.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcRxObject;

// An indexed list of typed values for hosts and extension code, with a JSON
// text form. Each element is one resbuf node owned by the container (its
// `next` null), in the order added; indexes run from 0 to GetCount() - 1.
// Not copied: two containers would free the same nodes.
// thread: one thread at a time.
class KYCAD_API KyResbuf
{
public:
    // Asks an add operation for its default code.
    static constexpr int32_t kDefaultCode = -10;

    KyResbuf() = default;
    virtual ~KyResbuf();
    KyResbuf(const KyResbuf&) = delete;
    KyResbuf& operator=(const KyResbuf&) = delete;

    // Each add appends one node. A code whose value class does not suit the
    // value (kDefaultCode included) is replaced by the default code named.
    // A real under a real or angle code; default 1040.
    void AddDouble(double value, int32_t code = kDefaultCode);
    // A 32-bit value under a long or short code (a short reads the low 16
    // bits); default 1071.
    void AddLong(int32_t value, int32_t code = kDefaultCode);
    // A point under a point code; default 1010.
    void AddPoint(const KcGePoint3d& value, int32_t code = kDefaultCode);
    // A copy of the text (null: "") under a text code; default 1000.
    void AddString(const char* text, int32_t code = kDefaultCode);
    // An id value under an object-reference code (-8004 to -8000); default -8000.
    void AddObjectId(int64_t id, int32_t code = kDefaultCode);
    // Takes the object over under code -8500 and sets `object` to null; the
    // container deletes it with its node.
    void AddObject(KcRxObject*& object);
    // Two nodes: -3 without a value, then 1001 holding a copy of the name (null: "").
    void AddAppName(const char* name);

    // Each read gives the value of the node at `index` when the node is of the
    // kind named, else the default; `ok`, when given, tells which.
    // Real or angle; default 0.
    double AtDouble(int32_t index, bool* ok = nullptr) const;
    // Long, or short sign-extended; default 0.
    int32_t AtLong(int32_t index, bool* ok = nullptr) const;
    // Point; default the origin.
    KcGePoint3d AtPoint(int32_t index, bool* ok = nullptr) const;
    // Text (a node without text gives ""); default "".
    KyStringA AtString(int32_t index, bool* ok = nullptr) const;
    // Object reference; default 0.
    int64_t AtObjectId(int32_t index, bool* ok = nullptr) const;
    // Code -8500 exactly; default null. lifetime: the node's.
    KcRxObject* AtObject(int32_t index, bool* ok = nullptr) const;
    // The node's code, and the value class of that code; -5001 for an index
    // out of range.
    int32_t ItemDataDxf(int32_t index) const;
    int32_t ItemDataType(int32_t index) const;

    int32_t GetCount() const { return int32_t(m_nodes.size()); }
    // Release every node.
    void Clear();
    void RemoveAll() { Clear(); }
    // Releases the node at `index` and closes the gap; nothing out of range.
    void Remove(int32_t index);
    // Replaces the contents by the nodes of `list`, taken over in order, and
    // sets `list` to null.
    void Init(resbuf*& list);
    // A new list of copies of the nodes that copy (not -8500, nor angles);
    // null when none does. lifetime: the caller's (Ky::kcutRelRb).
    resbuf* GetResbuf() const;
    // Writes one line per node to the debugger output.
    void PrintData() const;
    // Replace the array's contents by the values of the reals and angles, or
    // of the points, in order.
    void getDoubleArray(KcArray<double>& values) const;
    void getPoint3dArray(KcArray<KcGePoint3d>& points) const;

    // Replaces `json` by a compact JSON array with one object per node
    // {"type", "dxf", "val"}: "type" the value kind (1000 text, 1001
    // application name, 1010 point {"x","y","z"}, 1040 real, 1071 long or
    // short, 5020 entity type, -8000 object reference with the id's 64-bit
    // index, -8500 attached object with the node's index in the container),
    // "dxf" the node's code. Nodes of other kinds (-3 included) are left out;
    // a real that is not finite is written null. Numbers do not depend on
    // the process locale. True.
    bool getJson(std::string& json) const;
    // Empties the container, then fills it from such a text; false, the
    // container empty, when the text is no JSON array. Elements that are not
    // objects, -8500 entries and unknown kinds are left out; "dxf" (or
    // "type" when it is 0) gives the code, replaced by the kind's default
    // code when it does not suit the kind; an object reference that is no
    // live id of the engine comes back as 0; null and missing numbers as 0.
    // Numbers are read exactly; one nearer 0 than any double reads as 0, one
    // beyond the largest double makes the text no JSON text. A value-less
    // entry never gives an attached-object node.
    bool setJson(const char* text);

private:
    // The node at `index`; null out of range.
    const resbuf* nodeAt(int32_t index) const;
    // Appends a new node with `code`; null when the heap is exhausted.
    resbuf* append(int code);

    std::vector<resbuf*> m_nodes;
};

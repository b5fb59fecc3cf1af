/*
 * Turns a resbuf filter list into a tree of nodes and tests entities against it. Every item
 * becomes a node. Text items are uppercased and split at commas into a value set. "<OR" and "<AND"
 * operators open nested groups that must close with the matching "OR>" or "AND>". IsTure can first
 * reject entities on locked layers, then opens the entity and evaluates the root as an AND of its
 * members. LogicEntityFacts reads the layer and type names at most once per entity.
 */
#include "CKyLogicTree.h"

#include <set>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyLayerLock.h"
#include "KyResbufUtils.h"
#include "KyStringA.h"
#include "KyStringUtils.h"
#include "resbuf.h"

namespace
{
enum LogicNodeKind
{
    // kCondition is also the default kind of every new node; group builders overwrite it.
    kOrGroup = 1,
    kAndGroup = 2,
    kCondition = 3, // also the root, evaluated as an AND group
    kGroupEnd = 4,
};

// ASCII letters only, whatever the process locale.
KyStringA logicUpper(const char* text)
{
    // A null text gives an empty string rather than failing.
    KyStringA upper(text ? text : "");
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

bool logicTextItem(int code)
{
    // These items carry text to split: string-typed DXF codes, the type-name code and filter
    // operators.
    return Ky::DXFToType(code) == KyRb::kString || code == KyRb::kDxf0 || code == KyRb::kFilterOperator;
}
} // namespace

// Children form a singly linked list through firstChild and next, and each node owns its children.
struct CKyLogicTree::Node
{
    explicit Node(const resbuf* filterItem) : item(filterItem) {}
    ~Node()
    {
        // Siblings are destroyed in a loop: a long flat list would overflow
        // the stack if each destroyed the next.
        Node* child = firstChild;
        while (child) {
            Node* following = child->next;
            child->next = nullptr;
            delete child;
            child = following;
        }
    }

    const resbuf* item = nullptr;
    int kind = kCondition;
    Node* firstChild = nullptr;
    Node* next = nullptr;
    KyStringA text;
    // The comma pieces of text, for example "0,Walls" gives the values "0" and "WALLS"; the name
    // conditions test membership here.
    std::set<KyStringA> values;
};

namespace
{
using LogicNode = CKyLogicTree::Node;

// What the conditions ask of one entity, each read at most once.
class LogicEntityFacts
{
public:
    // The entity must be non-null, because the accessors dereference it without checking.
    explicit LogicEntityFacts(const KcDbEntity* entity) : m_entity(entity) {}

    const KcDbEntity* entity() const { return m_entity; }
    const KyStringA& layerName()
    {
        if (!m_haveLayer) {
            // Uppercased so it matches the uppercased filter values, making the comparison
            // case-insensitive.
            m_layer = logicUpper(m_entity->layer());
            m_haveLayer = true;
        }
        return m_layer;
    }
    const KyStringA& typeName()
    {
        if (!m_haveType) {
            const KcRxClass* cls = m_entity->isA();
            m_type = logicUpper(cls ? cls->DXF0() : nullptr);
            m_haveType = true;
        }
        return m_type;
    }

private:
    const KcDbEntity* m_entity;
    KyStringA m_layer;
    KyStringA m_type;
    bool m_haveLayer = false;
    bool m_haveType = false;
};

bool logicNamed(const LogicNode& node, const KyStringA& name)
{
    // An exact match against one comma piece, so "WALL" does not match a value of "WALLS".
    return node.values.count(name) != 0;
}

bool logicBlockNamed(const LogicNode& node, const KcDbEntity* entity)
{
    const KcDbBlockReference* reference = KcDbBlockReference::cast(entity);
    // An entity that is not a block reference fails a block-name condition, as does one whose
    // block record cannot be opened.
    if (!reference)
        return false;
    KcDbObjectPointer<KcDbBlockTableRecord> record(reference->blockTableRecord(), KcDb::kForRead);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    KyStringA name;
    record.m_pObject->getName(name);
    return logicNamed(node, logicUpper(name.c_str()));
}

bool logicHasApplication(const LogicNode& node, const KcDbEntity* entity)
{
    // The application names sit in the sibling node after the xdata-start node; with no such node
    // or item, every entity passes.
    const LogicNode* names = node.next;
    if (!names || !names->item)
        return true;
    const KyXdataMap* xdata = entity->GetInnerExData();
    if (!xdata)
        return false;
    // The entity passes if any of its named xdata applications is in the set.
    for (const auto& application : *xdata)
        if (!application.first.empty() && logicNamed(*names, logicUpper(application.first.c_str())))
            return true;
    return false;
}

bool logicCondition(const LogicNode& node, LogicEntityFacts& facts)
{
    // The root and any item-less node pass.
    if (!node.item)
        return true;
    switch (node.item->type) {
    // DXF 8 is the layer name, 2 the block name and 62 the color index.
    case 8:
        return logicNamed(node, facts.layerName());
    case 2:
        return logicBlockNamed(node, facts.entity());
    case KyRb::kDxf0:
        return logicNamed(node, facts.typeName());
    case 62:
        // Compared as unsigned 16-bit, so a filter value of -1 matches only 65535.
        return facts.entity()->colorIndex() == uint16_t(node.item->value.shortValue);
    case KyRb::kXdataStart:
        return logicHasApplication(node, facts.entity());
    default:
        // Any other code is not tested and passes.
        return true;
    }
}

bool logicGroup(const LogicNode& group, LogicEntityFacts& facts)
{
    const LogicNode* child = group.firstChild;
    if (!child)
        return true;
    if (group.kind == kOrGroup) {
        // An "<OR" immediately followed by "OR>" passes every entity.
        if (child->kind == kGroupEnd)
            return true;
        for (; child && child->kind != kGroupEnd; child = child->next) {
            const bool isGroup = child->kind == kOrGroup || child->kind == kAndGroup;
            if (isGroup ? logicGroup(*child, facts) : logicCondition(*child, facts))
                return true;
        }
        // No member before the end marker passed.
        return false;
    }
    // AND groups and the root need every member to pass, and they stop at the first failure.
    for (; child && child->kind != kGroupEnd; child = child->next) {
        const bool isGroup = child->kind == kOrGroup || child->kind == kAndGroup;
        if (!(isGroup ? logicGroup(*child, facts) : logicCondition(*child, facts)))
            return false;
    }
    return true;
}

// Builds the members of `parent` from `cursor` on, up to the marker that
// closes it (a group) or the end of the list (the root). `depth` counts the
// groups open around `parent`.
bool logicBuild(const resbuf*& cursor, LogicNode* parent, int kind, int depth)
{
    // The parent's kind is set here, so the root is built as kCondition and evaluated as an AND.
    parent->kind = kind;
    LogicNode* last = nullptr;
    while (cursor) {
        // Each node is linked into the parent before any early return, so a failed build still
        // leaves every node owned by the tree and freed by the root.
        LogicNode* node = new LogicNode(cursor);
        if (logicTextItem(cursor->type) && cursor->value.string) {
            node->text = logicUpper(cursor->value.string);
            std::vector<KyStringA> pieces;
            KyT::AnalyzeString(node->text.c_str(), ",", pieces);
            node->values.insert(pieces.begin(), pieces.end());
        }
        if (last)
            last->next = node;
        else
            parent->firstChild = node;
        last = node;

        if (cursor->type == KyRb::kFilterOperator) {
            const KyStringA& marker = node->text;
            const bool opensOr = marker == "<OR";
            if (opensOr || marker == "<AND") {
                // Nesting deeper than kMaxNesting makes the whole build fail.
                if (depth >= CKyLogicTree::kMaxNesting)
                    return false;
                // Skips the opener. The recursive call consumes up to and including the closer, so
                // the loop continues without advancing.
                cursor = cursor->next;
                if (!logicBuild(cursor, node, opensOr ? kOrGroup : kAndGroup, depth + 1))
                    return false;
                continue;
            }
            const bool closesOr = marker == "OR>";
            if (closesOr || marker == "AND>") {
                // A closer must match the innermost open group: "<OR ... AND>" fails, and so does
                // a closer at root level, whose parent kind is kCondition.
                if (parent->kind != (closesOr ? kOrGroup : kAndGroup))
                    return false;
                // The closer stays as a member and marks where logicGroup stops.
                node->kind = kGroupEnd;
                cursor = cursor->next;
                return true;
            }
            // Any other operator is not part of the grammar: it stays as a
            // condition that every entity passes.
        }
        cursor = cursor->next;
    }
    // Reaching the end of the list is fine only for the root; an unclosed group fails.
    return kind == kCondition;
}
} // namespace

CKyLogicTree::~CKyLogicTree()
{
    delete m_root;
}

bool CKyLogicTree::Init(const resbuf* filter, bool rejectLocked)
{
    // Init may be called again; the previous tree is freed first.
    delete m_root;
    m_root = new Node(nullptr);
    // Nodes point into this list, so it must outlive every later IsTure call.
    m_filter = filter;
    m_rejectLocked = rejectLocked ? 1 : 0;
    const resbuf* cursor = filter;
    return logicBuild(cursor, m_root, kCondition, 0);
}

bool CKyLogicTree::IsTure(const KcDbObjectId& id) const
{
    // Locked-layer rejection comes first, ahead of the empty-filter and null-id passes.
    if (m_rejectLocked && Ky::GetEntityLayerLockValue(id))
        return false;
    // An empty filter or a null id passes without opening anything.
    if (!m_root || !m_root->firstChild || id.isNull())
        return true;
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    // An entity that cannot be opened for read fails.
    if (entity.m_openStatus != Kcad::eOk)
        return false;
    LogicEntityFacts facts(entity.m_pObject);
    return logicGroup(*m_root, facts);
}

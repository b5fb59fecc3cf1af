// The host API's layout, viewport and linetype functions of KyDraw (declared
// in arxinc/KyDraw.h): creating, deleting and renaming paper-space layouts,
// the two ways of placing a viewport (CreateViewport1 over two rectangles,
// CreateViewport2 over a turned model rectangle), the linetypes built from a
// dash list or a definition with text and shape elements, and SplitPath. The
// rest of KyDraw is in KyDraw.cpp and KyDrawFile.cpp.
// Invariants: a null control means the active document. Every object made is
// either added and closed or deleted: a viewport that cannot be appended
// takes its clip outline with it, and a layout whose dictionary entry fails
// erases the block record made for it. DeleteLayout records no undo and
// makes the model layout current in the drawing's own document. The
// linetypes returned belong to no table: the caller adds or deletes them.
#include "KyDraw.h"
#include "KyMathConstants.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <vector>

#include "COcxDoc.h"
#include "CStrList.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbDictionaryImp.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbLayout.h"
#include "KcDbLayoutManager.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbPolyline.h"
#include "KcDbTextStyleTable.h"
#include "KcDbViewport.h"
#include "KcGeMatrix3d.h"
#include "KrxDbgUtils.h"
#include "KyDocumentFunctions.h"
#include "KyLinetypeDefinition.h"
#include "KyNumeric.h"
#include "KyOcxObject.h"
#include "KyUndo.h"

namespace
{
// Sizes at or below this are degenerate for a viewport.
constexpr double kViewportSizeTolerance = 1e-8;
// What CStrList answers for an item that is no number, and how close counts.
constexpr double kNoNumberTolerance = 1e-10;

// The document of `control`, or the active one for null.
KyDocArx* documentOf(KyOcxObject* control)
{
    return control ? control->GetDoc() : Ky::ActiveArxDoc();
}

KcDbDatabase* databaseOf(KyOcxObject* control)
{
    KyDocArx* doc = documentOf(control);
    return doc ? &doc->DataBase() : nullptr;
}

// The entry of the layout dictionary that `name` keys: the live one, else the
// first erased one with that key; null when there is none.
KcDbObjectId layoutEntryOf(KcDbDictionary* layouts, const KyStringA& name)
{
    KcDbObjectId id;
    if (layouts->getAt(name.c_str(), id) == Kcad::eOk)
        return id;
    const auto range = layouts->getDictionaryImp()->entries().equal_range(name);
    return range.first != range.second ? range.first->second : KcDbObjectId::kNull;
}

// Appends `entity` to `record`, or to the active document's current space
// when there is none; the entity stays open for write on success.
Kcad::ErrorStatus appendToSpace(KcDbBlockTableRecord* record, KcDbEntity* entity)
{
    return record ? record->appendAcDbEntity(entity) : KrxDbgUtils::addToCurrentSpace(entity);
}

// Viewports go into a paper-space block: without a record the active
// document must show a layout.
bool viewportSpaceAllowed(const KcDbBlockTableRecord* record)
{
    if (record)
        return true;
    const COcxDoc* doc = Ky::ActiveOcxDoc();
    return doc && !doc->IsModelSpace();
}

// A closed polyline through `points`, appended and closed; null when it could
// not be appended (it is then deleted).
KcDbObjectId appendClipPolyline(KcDbBlockTableRecord* record, const KcArray<KcGePoint3d>& points)
{
    auto* outline = new KcDbPolyline();
    for (int32_t i = 0; i < points.length(); ++i)
        outline->addVertexAt(uint32_t(i), KcGePoint2d(points.at(i).x, points.at(i).y), 0.0, -1.0, -1.0);
    outline->setClosed(true);
    if (appendToSpace(record, outline) != Kcad::eOk) {
        delete outline;
        return KcDbObjectId::kNull;
    }
    const KcDbObjectId id = outline->objectId();
    outline->close();
    return id;
}

void eraseEntity(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
    if (entity.m_openStatus == Kcad::eOk)
        entity.m_pObject->erase();
}

// Appends the viewport and closes it; deletes it and gives null when it
// cannot be appended.
KcDbObjectId appendViewport(KcDbBlockTableRecord* record, KcDbViewport* viewport)
{
    if (appendToSpace(record, viewport) != Kcad::eOk) {
        delete viewport;
        return KcDbObjectId::kNull;
    }
    const KcDbObjectId id = viewport->objectId();
    viewport->close();
    return id;
}

// The sign and leading digits of `text` as an integer, saturating; 0 when it
// has none.
int32_t leadingInteger(const std::string& text)
{
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    value = negative ? -value : value;
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

// Applies one "key=value" entry of a parenthesised item to `element`; true
// when it makes the element a text or a shape.
bool applyElementEntry(const KyStringA& entry, KyLinetypeElement& element)
{
    KyStringA key(entry.substr(0, 2));
    key.MakeUpper();
    const std::string value = entry.substr(2);
    if (key == "T=") {
        element.kind = KyLinetypeElement::kText;
        element.text = value;
        element.shapeNumber = 0;
        return true;
    }
    if (key == "I=") {
        const int32_t number = leadingInteger(value);
        element.shapeNumber = number;
        if (number < 1)
            return false;
        element.kind = KyLinetypeElement::kShape;
        element.text.clear();
        return true;
    }
    if (!KyT::IsNumerical(value.c_str()))
        return false;
    const double number = CStrList::GetDoubleAt(KyStringA(value), false);
    if (key == "X=") {
        element.xOffset = number;
    } else if (key == "Y=") {
        element.yOffset = number;
    } else if (key == "S=") {
        element.scale = number;
    } else if (key == "R=" || key == "A=") {
        element.rotation = number * KyMath::kDegreesToRadians;
        element.ucsOriented = key == "A=";
    } else if (key == "L=") {
        element.length = number;
    }
    return false;
}

// The element a parenthesised item describes; false when it names neither a
// text nor a shape.
bool readElement(const KyStringA& item, const KcDbObjectId& style, KyLinetypeElement& element)
{
    element = KyLinetypeElement();
    element.style = style;
    const CStrList entries(item);
    bool kept = false;
    const int32_t count = entries.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const KyStringA entry = entries.GetStrAt(i);
        if (entry.size() >= 3 && applyElementEntry(entry, element))
            kept = true;
    }
    return kept;
}
} // namespace

KcDbObjectId KyDraw::CreateLayout(KyOcxObject* control, const KyStringA& name)
{
    KcDbDatabase* database = databaseOf(control);
    if (name.empty() || !database)
        return KcDbObjectId::kNull;
    KcDbDictionary* layouts = nullptr;
    if (database->getLayoutDictionary(layouts, KcDb::kForWrite) != Kcad::eOk || !layouts)
        return KcDbObjectId::kNull;

    const KcDbObjectId existing = layoutEntryOf(layouts, name);
    if (existing.isValid()) {
        layouts->close();
        KcDbObjectPointer<KcDbLayout> layout(existing, KcDb::kForWrite, true);
        if (layout.m_openStatus != Kcad::eOk)
            return KcDbObjectId::kNull;
        layout.m_pObject->erase(false);
        return existing;
    }

    KcDbBlockTable* blocks = nullptr;
    if (database->getBlockTable(blocks, KcDb::kForWrite) != Kcad::eOk || !blocks) {
        layouts->close();
        return KcDbObjectId::kNull;
    }
    auto* space = new KcDbBlockTableRecord();
    space->setName("*PAPER");
    KcDbObjectId spaceId;
    if (blocks->add(spaceId, space) != Kcad::eOk) {
        delete space;
        blocks->close();
        layouts->close();
        return KcDbObjectId::kNull;
    }
    const KcGePoint3d corner(100.0, 100.0, 0.0);
    const KcDbObjectId viewportId =
        CreateViewport1(KcGePoint3d::kOrigin, corner, KcGePoint3d::kOrigin, corner, space, nullptr);
    if (viewportId.isValid()) {
        KcDbObjectPointer<KcDbViewport> viewport(viewportId, KcDb::kForWrite);
        if (viewport.m_openStatus == Kcad::eOk) {
            viewport.m_pObject->setOff();
            viewport.m_pObject->setIsValid(false);
        }
    }
    space->close();

    auto* layout = new KcDbLayout();
    KcDbObjectId layoutId;
    if (layouts->setAt(name.c_str(), layout, layoutId) != Kcad::eOk) {
        delete layout;
        KcDbObjectPointer<KcDbBlockTableRecord> orphan(spaceId, KcDb::kForWrite);
        if (orphan.m_openStatus == Kcad::eOk)
            orphan.m_pObject->erase();
        blocks->close();
        layouts->close();
        return KcDbObjectId::kNull;
    }
    layout->setBlockTableRecordId(spaceId);
    layout->setLayoutName(name.c_str());
    layout->close();
    layouts->close();
    blocks->close();
    return layoutId;
}

bool KyDraw::DeleteLayout(KyOcxObject* control, const KyStringA& name)
{
    KyDocArx* doc = documentOf(control);
    KcDbDatabase* database = doc ? &doc->DataBase() : nullptr;
    const KcDbObjectId layoutId = database ? KrxDbgUtils::getLayoutId(database, name.c_str()) : KcDbObjectId::kNull;
    if (layoutId.isNull() || layoutId == database->modelSpaceLayoutId())
        return false;

    CNoRecordUndoManager noUndo(database->undoController(), false);
    const KcDbObjectId nextCurrent =
        layoutId == database->currentLayoutId() ? database->modelSpaceLayoutId() : KcDbObjectId::kNull;

    KcDbObjectId spaceId;
    {
        KcDbObjectPointer<KcDbLayout> layout(layoutId, KcDb::kForWrite);
        if (layout.m_openStatus == Kcad::eOk) {
            spaceId = layout.m_pObject->getBlockTableRecordId();
            layout.m_pObject->erase();
        }
    }
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(spaceId, KcDb::kForWrite);
        if (space.m_openStatus == Kcad::eOk)
            space.m_pObject->erase();
    }
    // The layout manager of the drawing's own document: another document's
    // manager would point its drawing at a layout it does not have.
    if (nextCurrent.isValid())
        doc->AppServices().layoutManager()->setCurrentLayoutId(nextCurrent);
    return true;
}

bool KyDraw::LayoutRename(KyOcxObject* control, const KyStringA& oldName, const KyStringA& newName)
{
    KcDbDatabase* database = databaseOf(control);
    const KcDbObjectId layoutId = database ? KrxDbgUtils::getLayoutId(database, oldName.c_str()) : KcDbObjectId::kNull;
    // The dictionary files an empty name, or one beginning with "*", under a
    // made-up key: the layout could not be found by its new name.
    if (layoutId.isNull() || layoutId == database->modelSpaceLayoutId() || newName.empty() || newName[0] == '*')
        return false;
    KcDbObjectPointer<KcDbDictionary> layouts(database->layoutDictionaryId(), KcDb::kForWrite);
    if (layouts.m_openStatus != Kcad::eOk || layouts.m_pObject->has(newName.c_str()))
        return false;
    KcDbObjectPointer<KcDbLayout> layout(layoutId, KcDb::kForWrite);
    if (layout.m_openStatus != Kcad::eOk)
        return false;
    layout.m_pObject->setLayoutName(newName.c_str());
    return layouts.m_pObject->setName(oldName, newName) == Kcad::eOk;
}

KcDbObjectId KyDraw::CreateViewport1(const KcGePoint3d& paper1, const KcGePoint3d& paper2,
                                     const KcGePoint3d& model1, const KcGePoint3d& model2,
                                     KcDbBlockTableRecord* record, const KcArray<KcGePoint3d>* clipPoints)
{
    if (!viewportSpaceAllowed(record))
        return KcDbObjectId::kNull;
    const double paperWidth = std::fabs(paper2.x - paper1.x);
    const double paperHeight = std::fabs(paper2.y - paper1.y);
    const double modelWidth = std::fabs(model2.x - model1.x);
    const double modelHeight = std::fabs(model2.y - model1.y);
    // Every size is checked before anything is added, so that a refused
    // viewport leaves no clip outline behind.
    if (KyT::IsZeroInline(paperWidth, kViewportSizeTolerance) || KyT::IsZeroInline(paperHeight, kViewportSizeTolerance)
        || KyT::IsZeroInline(modelWidth, kViewportSizeTolerance)
        || KyT::IsZeroInline(modelHeight, kViewportSizeTolerance))
        return KcDbObjectId::kNull;

    KcDbObjectId clipId;
    if (clipPoints && !clipPoints->isEmpty()) {
        clipId = appendClipPolyline(record, *clipPoints);
        if (clipId.isNull())
            return KcDbObjectId::kNull;
    }

    auto* viewport = new KcDbViewport();
    viewport->setHeight(paperHeight);
    viewport->setWidth(paperWidth);
    viewport->setCenterPoint(KcGePoint3d((paper1.x + paper2.x) / 2.0, (paper1.y + paper2.y) / 2.0,
                                         (paper1.z + paper2.z) / 2.0));
    viewport->setViewTarget(KcGePoint3d((model1.x + model2.x) / 2.0, (model1.y + model2.y) / 2.0,
                                        (model1.z + model2.z) / 2.0));
    // The whole model window fits: a paper wider than the model is tall
    // shows the model's height, else the model's width sets the scale.
    viewport->setViewHeight(paperWidth / paperHeight > modelWidth / modelHeight
                                ? modelHeight
                                : modelWidth * paperHeight / paperWidth);
    viewport->setViewCenter(KcGePoint2d(0.0, 0.0));
    viewport->setTwistAngle(0.0);
    viewport->setOn();
    if (clipId.isValid()) {
        viewport->setNonRectClipEntityId(clipId);
        viewport->setVisibility(KcDb::kInvisible, true);
    }
    const KcDbObjectId id = appendViewport(record, viewport);
    if (id.isNull() && clipId.isValid())
        eraseEntity(clipId);
    return id;
}

// The corner p2 adds nothing: p1, p3 and p4 fix the rectangle.
KcDbObjectId KyDraw::CreateViewport2(const KcGePoint3d& paperCenter, double paperWidth, const KcGePoint3d& p1,
                                     const KcGePoint3d& /*p2*/, const KcGePoint3d& p3, const KcGePoint3d& p4,
                                     KcDbBlockTableRecord* record)
{
    if (!viewportSpaceAllowed(record))
        return KcDbObjectId::kNull;
    // Turning by the side's angle about -Z lays the side p1-p4 along x.
    const KcGeVector3d reference = -KcGeVector3d::kZAxis;
    const double angle = (p4 - p1).angleTo(KcGeVector3d::kXAxis, reference);
    const KcGePoint3d middle((p1.x + p3.x) / 2.0, (p1.y + p3.y) / 2.0, (p1.z + p3.z) / 2.0);
    const KcGeMatrix3d turn = KcGeMatrix3d::rotation(angle, reference, middle);
    KcGePoint3d first = p1;
    KcGePoint3d diagonal = p3;
    first.transformBy(turn);
    diagonal.transformBy(turn);

    const double modelWidth = std::fabs(diagonal.x - first.x);
    const double modelHeight = std::fabs(diagonal.y - first.y);
    if (KyT::IsZeroInline(modelWidth, kViewportSizeTolerance) || KyT::IsZeroInline(modelHeight, kViewportSizeTolerance))
        return KcDbObjectId::kNull;
    const double paperHeight = paperWidth * modelHeight / modelWidth;
    if (KyT::IsZeroInline(paperWidth, kViewportSizeTolerance) || KyT::IsZeroInline(paperHeight, kViewportSizeTolerance))
        return KcDbObjectId::kNull;

    auto* viewport = new KcDbViewport();
    viewport->setHeight(paperHeight);
    viewport->setWidth(paperWidth);
    viewport->setCenterPoint(paperCenter);
    viewport->setViewTarget(middle);
    viewport->setViewHeight(modelHeight);
    viewport->setViewCenter(KcGePoint2d(0.0, 0.0));
    viewport->setTwistAngle(-angle);
    viewport->setOn();
    return appendViewport(record, viewport);
}

KcDbLinetypeTableRecord* KyDraw::LoadLinetype(const KyStringA& name, const KyStringA& dashes, double scale)
{
    const CStrList items(dashes);
    std::vector<KyLinetypeElement> elements;
    const int32_t count = items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const double length = items.GetDoubleAt(i);
        if (KyT::IsEqual(length, CStrList::kNoDouble, kNoNumberTolerance))
            continue;
        elements.emplace_back();
        elements.back().length = length * scale;
    }
    KcDbLinetypeTableRecord* linetype = Ky::NewLinetypeRecord(elements);
    if (linetype)
        linetype->setName(name.c_str());
    return linetype;
}

KcDbLinetypeTableRecord* KyDraw::LoadLinetypeEx(const char* name, const char* definition, const char* textStyleName,
                                                KcDbDatabase* database)
{
    if (!name || !*name)
        return nullptr;
    if (!textStyleName || !*textStyleName) {
        KcDbLinetypeTableRecord* linetype = Ky::CreateLinetypeRecord(definition, database);
        if (linetype)
            linetype->setName(name);
        return linetype;
    }
    if (!database)
        return nullptr;
    KcDbObjectId style;
    {
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> record(textStyleName, database, KcDb::kForRead);
        if (record.m_openStatus != Kcad::eOk)
            return nullptr;
        style = record.m_pObject->objectId();
    }

    const CStrList items{KyStringA(definition)};
    std::vector<KyLinetypeElement> elements;
    const int32_t count = items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const KyStringA item = items.GetStrAt(i);
        KyLinetypeElement element;
        element.style = style;
        if (KyT::IsNumerical(item.c_str())) {
            element.length = CStrList::GetDoubleAt(item, false);
            elements.push_back(element);
        } else if (item.size() >= 2 && item.front() == '(' && item.back() == ')') {
            if (readElement(item, style, element))
                elements.push_back(element);
        }
    }
    KcDbLinetypeTableRecord* linetype = Ky::NewLinetypeRecord(elements);
    if (linetype)
        linetype->setName(name);
    return linetype;
}

bool KyDraw::SplitPath(KyStringA path, KyStringA& directory, KyStringA& name, KyStringA& extension)
{
    if (path.empty())
        return false;
    path.Replace("\\", "/");
    name = path;
    const int32_t slash = path.ReverseFind('/');
    if (slash >= 0) {
        directory = path.Left(slash);
        name = KyStringA(path.substr(size_t(slash) + 1));
    }
    const int32_t dot = name.ReverseFind('.');
    if (dot >= 0) {
        extension = KyStringA(name.substr(size_t(dot) + 1));
        name = name.Left(dot);
    }
    return true;
}

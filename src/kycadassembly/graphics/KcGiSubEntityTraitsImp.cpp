// The sub-entity traits of one drawing pass (KcGiSubEntityTraitsImp): the
// setters of layer, linetype, colour, lineweight, scale and visibility, and
// updateDisplayParam, which resolves them (ByLayer, ByBlock, layer 0 inside a
// block, the override colour) into the display parameters the builder hands
// to every unit. The linetype's resolution into a dash pattern or complex
// units is in KcGiSubEntityTraitsImpLinetype.cpp, the clip stack and its
// scoped guards in KcGiSubEntityTraitsGuards.cpp.
// Invariants: resolution is lazy (m_bChanged) and is forced again when the
// parent display parameters change. Colours, lineweights and show words that
// follow a layer are pointers into the open layer record's display block:
// closeLayer (on every setLayer and at the end) first turns each such pointer
// into a value of the traits' own (dropLayerPointers), so nothing points into
// a closed record. Units filed meanwhile keep the layer's words (see the
// class comment for when a layer may be freed). One pass, one thread.
#include "KcGiSubEntityTraitsImp.h"

#include "CCharCodePage.h"
#include "GraphUnitOpt.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyColorWord.h"
#include "KyDabebaseSystemVariable.h"
#include "KyBase.h"
#include "KyDisplay.h"
#include "KyNumeric.h"
#include "KyViewData.h"

KCRX_DEFINE_MEMBERS(KcGiSubEntityTraitsImp, "KcGiSubEntityTraits", nullptr, true)

namespace
{
// These are the values resolveColor writes to ucColorKind. They are 0 for ByLayer on layer zero in
// block instance colour mode, 1 for ByBlock in that mode, 2 when following a layer's or the
// parent's word, and 3 for a word held by the property itself.
constexpr uint8_t kColorKindByLayerInBlockInstance = 0;
constexpr uint8_t kColorKindByBlockInBlockInstance = 1;
constexpr uint8_t kColorKindFromLayer = 2;
constexpr uint8_t kColorKindOwnWord = 3;

// Colour index 7 with the extra byte 255.
KcCmColor colorIndexSeven()
{
    // This is the starting m_color and m_forceColor. It is also the fallback when ByBlock has no
    // parent or ByLayer has no open layer.
    KcCmColor color;
    color.setColorIndex(7);
    color.setN(0xFF);
    return color;
}

// The display colour word of `color`: its red, green and blue with its extra byte on top.
uint32_t displayColorWordOf(const KcCmColor& color)
{
    return Ky::MakeDisplayColorWord(color.red(), color.green(), color.blue(), color.getN());
}

// One step off the background so that a fill with it stays visible: white
// turns to (254, 254, 254), every other colour gains one on each channel.
KcCmColor backgroundContrastOf(uint32_t viewColorWord)
{
    const Ky::stuColorBytes background = Ky::SplitViewColorWord(viewColorWord);
    KcCmColor color;
    if (background.red == 255 && background.green == 255 && background.blue == 255)
        color.setRGB(254, 254, 254);
    else
        color.setRGB(uint8_t(background.red + 1), uint8_t(background.green + 1), uint8_t(background.blue + 1));
    color.setN(0xFF);
    return color;
}

// Whether `color` already shows as the colour `index` stands for. ByLayer
// (256) and ByBlock (0) are methods: only the same method shows as them. A
// palette colour shows as any colour of its red, green and blue, whatever
// its method, but never as a ByLayer or ByBlock colour, whose channels stand
// for nothing.
bool showsAsIndex(const KcCmColor& color, uint16_t index)
{
    if (index == 256)
        return color.isByLayer();
    if (index == 0)
        return color.isByBlock();
    if (color.isByLayer() || color.isByBlock())
        return false;
    const uint32_t rgb = Ky::kcedGetRGB(int(index));
    // Packs red into the low byte, then green, then blue, to match the compared palette word. For
    // example, red 10, green 20, blue 30 gives 0x1E140A.
    const uint32_t current = uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
    // The mask drops the palette word's top byte, so only red, green and blue decide the match.
    return (rgb & 0xFFFFFFu) == current;
}

void holdColor(Ky::stuLineGraphProperty& property, uint32_t word)
{
    // The property keeps the word by value, and puiColor points at its own uiColor. Readers can
    // therefore always go through puiColor, whichever way the colour was resolved.
    property.uiColor = word;
    property.iColorFromLayer = 0;
    property.puiColor = &property.uiColor;
}

void followColor(Ky::stuLineGraphProperty& property, const uint32_t* word, int64_t layerId)
{
    // The word lives elsewhere (a layer's display block or the parent's property), so later
    // changes there show without resolving again. uiColor is left as it was.
    property.iColorFromLayer = 1;
    property.puiColor = word;
    property.llLayerId = layerId;
}

// The property in effect of parent display parameters.
const Ky::stuLineGraphProperty& propertyOf(const Ky::stuDisplayParam& param)
{
    // An external property takes precedence over the one embedded in the parameters.
    return param.pLineGraphProperty ? *param.pLineGraphProperty : param.lineGraphProperty;
}

const uint32_t* colorWordOf(const KcDbLayerTableRecordImp& layer)
{
    // The display block keeps blue, green, red and alpha at one aligned
    // address: read as one word it is a display colour word.
    return reinterpret_cast<const uint32_t*>(layer.displayColorRef()->color);
}

const uint32_t* lineWeightWordOf(const KcDbLayerTableRecordImp& layer)
{
    // Reads the lineweight of the layer's display block as one 32-bit word, so it can be followed
    // like the colour word.
    return reinterpret_cast<const uint32_t*>(&layer.displayColorRef()->lineWeight);
}

bool pointsInto(const void* pointer, const KyLayerDisplayBlock* block)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(block);
    const auto* at = static_cast<const uint8_t*>(pointer);
    // This tests the half-open range [block, block + sizeof(KyLayerDisplayBlock)).
    // dropLayerPointers uses it to find which pointers would dangle once the record closes.
    return at >= begin && at < begin + sizeof(KyLayerDisplayBlock);
}
} // namespace

KcGiSubEntityTraitsImp::KcGiSubEntityTraitsImp(KcDbDatabase* database, void* displayHandle,
                                               double linetypeScaleFactor, bool creationFlag,
                                               KyDrawTextureManager* textureManager, GraphUnitOpt* builder)
    : m_color(colorIndexSeven()),
      m_displayHandle(displayHandle),
      m_dLinetypeScaleFactor(linetypeScaleFactor),
      m_bCreationFlag(creationFlag),
      m_database(database),
      m_textureManager(textureManager),
      m_iCodePage(CCharCodePage::getCurrentCodePage()),
      m_builder(builder)
{
    // The background contrast colour comes from the view's colour, or from word 0 when no view is
    // reachable through the display handle.
    m_forceColor = colorIndexSeven();
    const KyViewData* view = viewData();
    m_backgroundContrastColor = backgroundContrastOf(view ? uint32_t(view->GetViewColor().value) : 0u);
    // Without a database, the system variable defaults stay in place and the code page remains the
    // process's current one.
    if (!database)
        return;
    // Each variable is taken only if GetSysVar finds it. PDSIZE is read straight into its member.
    if (const KyDabebaseSystemVariable* variables = database->getImpDatabase()->SysVar()) {
        int value = 0;
        if (variables->GetSysVar("FILLMODE", value))
            m_iFillMode = value;
        if (variables->GetSysVar("PDMODE", value))
            m_iPointDisplayMode = value;
        if (variables->GetSysVar("XCLIPFRAME", value))
            m_iXclipFrame = value;
        variables->GetSysVar("PDSIZE", m_dPointDisplaySize);
    }
    // The database's code page replaces the current one taken in the initializer.
    m_iCodePage = database->getCodePage();
    m_zeroLayerId = database->zeroLayerId();
}

KcGiSubEntityTraitsImp::~KcGiSubEntityTraitsImp()
{
    // closeLayer first turns pointers into the layer's display block into values of the traits'
    // own, so nothing is left pointing into the closed record.
    delete m_overrideColor;
    closeLayer();
}

KyViewData* KcGiSubEntityTraitsImp::viewData() const
{
    // Without a display handle there is no view. matDToL, docToSmallCoordinates and minLinetypeLen
    // then fall back to identity or 0.
    return m_displayHandle ? static_cast<KyDisplay::stuDisplayHandle*>(m_displayHandle)->pViewData : nullptr;
}

Ky::stuLineGraphProperty* KcGiSubEntityTraitsImp::lineGraphProperty()
{
    // With a display handle, the property lives in the display's temporary storage; otherwise it
    // is the traits' own member. param.pLineGraphProperty points at whichever one this returns.
    return m_displayHandle ? KyDisplay::TraitsTempOpenGLLineGraphProperty(m_displayHandle) : &m_ownLineGraphProperty;
}

void KcGiSubEntityTraitsImp::setColor(uint16_t colorIndex)
{
    // Under a force colour the index is ignored, and m_color becomes the force colour if its
    // colour or extra byte differ.
    if (m_bForceColor) {
        if (m_forceColor.color() != m_color.color() || m_forceColor.getN() != m_color.getN()) {
            m_color = m_forceColor;
            m_bChanged = true;
        }
        return;
    }
    // A true colour already showing as the index is kept. If m_color has palette index i's red,
    // green and blue, setColor(i) changes nothing and marks nothing.
    if (showsAsIndex(m_color, colorIndex))
        return;
    m_color.setColorIndex(colorIndex);
    m_bChanged = true;
}

void KcGiSubEntityTraitsImp::setTrueColor(const KcCmColor& color)
{
    // Only the colour value and the extra byte are copied, and m_bChanged is set only when either
    // differs.
    const KcCmColor& taken = m_bForceColor ? m_forceColor : color;
    if (taken.color() == m_color.color() && taken.getN() == m_color.getN())
        return;
    m_color.setColor(taken.color());
    m_color.setN(taken.getN());
    m_bChanged = true;
}

void KcGiSubEntityTraitsImp::setLayer(KcDbObjectId layerId)
{
    // This is ignored while a KcGiSubEntityTraitsImpNoTratisDatabase guard has turned database use
    // off.
    if (!m_bUseDatabase)
        return;
    if (layerId.isNull()) {
        if (m_layerRecord) {
            closeLayer();
            m_bChanged = true;
        }
        return;
    }
    // The same layer is not reopened, so repeated calls for entities on one layer stay cheap.
    if (m_layerRecord && layerId == m_layerRecord->objectId())
        return;
    closeLayer();
    // The traits are marked changed even if the open below fails. A failed open leaves no layer,
    // so ByLayer colour falls back to index 7.
    m_bChanged = true;
    KcDbObject* opened = nullptr;
    if (Ky::kcdbOpenKcDbObject(opened, layerId, KcDb::kForRead, false) != Kcad::eOk || !opened)
        return;
    m_layerRecord = KcDbLayerTableRecord::cast(opened);
    // An object that opens but is not a layer record is closed again at once.
    if (!m_layerRecord)
        opened->close();
}

void KcGiSubEntityTraitsImp::setLineType(KcDbObjectId linetypeId)
{
    // This does not mark the traits changed. setupPropertiesFromEntity follows it with
    // updateLineTypePattern.
    if (m_bUseDatabase)
        m_linetypeId = linetypeId;
}

void KcGiSubEntityTraitsImp::setLineWeight(KcDb::LineWeight lineWeight)
{
    if (m_lineWeight == int32_t(lineWeight))
        return;
    m_lineWeight = lineWeight;
    m_bChanged = true;
}

void KcGiSubEntityTraitsImp::setLineTypeScale(double scale)
{
    // The linetype scale is not part of updateDisplayParam's resolution, so no change is marked.
    if (!KyT::IsEqual(scale, m_dLinetypeScale, KyBase::kDblEpsilon))
        m_dLinetypeScale = scale;
}

void KcGiSubEntityTraitsImp::setVisibility(int visibility)
{
    if (m_visibility == visibility)
        return;
    // Visibility 0 is resolved as visible (uiIsVisible 1); any other value is resolved as hidden.
    m_visibility = visibility;
    m_bChanged = true;
}

uint16_t KcGiSubEntityTraitsImp::color() const
{
    return m_color.colorIndex();
}

KcCmColor KcGiSubEntityTraitsImp::trueColor() const
{
    return m_color;
}

KcDbObjectId KcGiSubEntityTraitsImp::layerId() const
{
    // This is null when no layer is open, including after a failed open in setLayer.
    return m_layerRecord ? m_layerRecord->objectId() : KcDbObjectId::kNull;
}

KcDbObjectId KcGiSubEntityTraitsImp::lineTypeId() const
{
    return m_linetypeId;
}

KcDb::LineWeight KcGiSubEntityTraitsImp::lineWeight() const
{
    return KcDb::LineWeight(m_lineWeight);
}

double KcGiSubEntityTraitsImp::lineTypeScale() const
{
    return m_dLinetypeScale;
}

int KcGiSubEntityTraitsImp::visibility() const
{
    return m_visibility;
}

void KcGiSubEntityTraitsImp::setupFromEntity(const KcDbEntity* entity, KcDbObjectId)
{
    // A null entity is ignored entirely. The second argument is never read.
    if (!entity)
        return;
    setupPropertiesFromEntity(entity);
    // Draw order is taken from the entity only in mode 1; in any other mode it is reset to 0.
    if (m_iDrawOrderMode == 1)
        setDrawOrder(entity->DrawOrder());
    else
        m_displayParam.m_displayParam.dDrawOrder = 0.0;
}

void KcGiSubEntityTraitsImp::setupFromEntityWithoutDrawOrder(const KcDbEntity* entity)
{
    // Unlike setupFromEntity, this leaves the draw order from the previous entity in place.
    if (entity)
        setupPropertiesFromEntity(entity);
}

void KcGiSubEntityTraitsImp::setupPropertiesFromEntity(const KcDbEntity* entity)
{
    // Steps run in this order: layer, linetype, lineweight, colour, scale and visibility. The
    // linetype pattern is updated last, once all of them are set.
    const int64_t exData = m_builder ? m_builder->GetExData() : 0;
    setLayer(entity->layerId());
    setLineType(entity->linetypeId());

    KcDb::LineWeight lineWeight = entity->lineWeight();
    if (m_lineWeightCallback) {
        KcDb::LineWeight replaced = KcDb::LineWeight(0);
        // The lineweight callback's value is used only when it returns exactly 1, while the colour
        // callback below wins on any nonzero return.
        if (m_lineWeightCallback(entity, &replaced, exData) == 1)
            lineWeight = replaced;
    }
    setLineWeight(lineWeight);

    KcCmColor color = entity->color();
    if (m_colorCallback) {
        KcCmColor replaced;
        // The replacement starts as black with extra byte 255. A colour callback that returns
        // nonzero without writing therefore gives black.
        replaced.setRGB(0, 0, 0);
        replaced.setN(0xFF);
        if (m_colorCallback(entity, &replaced, exData) != 0)
            color = replaced;
    }
    setTrueColor(color);

    setLineTypeScale(entity->linetypeScale());
    setVisibility(int(entity->visibility()));
    updateLineTypePattern();
    // Each entity setup clears the virtual flag, so setVirtual must be called after setup to take
    // effect.
    m_bVirtual = false;
}

KcGeMatrix3d KcGiSubEntityTraitsImp::matDToL() const
{
    const KyViewData* view = viewData();
    return view ? view->GetMatDToL() : KcGeMatrix3d::kIdentity;
}

KcGeMatrix3d KcGiSubEntityTraitsImp::docToSmallCoordinates() const
{
    const KyViewData* view = viewData();
    return view ? view->getDocToSmallCoordinates() : KcGeMatrix3d::kIdentity;
}

int KcGiSubEntityTraitsImp::pointDisplayMode() const
{
    return m_iPointDisplayMode;
}

int KcGiSubEntityTraitsImp::xclipFrame() const
{
    return m_iXclipFrame;
}

void KcGiSubEntityTraitsImp::setDrawOrderMode(int mode)
{
    m_iDrawOrderMode = mode;
}

KcDbDatabase* KcGiSubEntityTraitsImp::database() const
{
    return m_database;
}

int KcGiSubEntityTraitsImp::codePage() const
{
    return m_iCodePage;
}

double KcGiSubEntityTraitsImp::pointDisplaySize() const
{
    return m_dPointDisplaySize;
}

bool KcGiSubEntityTraitsImp::isVirtual() const
{
    return m_bVirtual;
}

void KcGiSubEntityTraitsImp::setVirtual(bool isVirtual)
{
    m_bVirtual = isVirtual;
}

void KcGiSubEntityTraitsImp::setColorCallback(KcGiColorCallback callback)
{
    m_colorCallback = callback;
}

KcGiColorCallback KcGiSubEntityTraitsImp::colorCallback() const
{
    return m_colorCallback;
}

void KcGiSubEntityTraitsImp::setLineWeightCallback(KcGiLineWeightCallback callback)
{
    m_lineWeightCallback = callback;
}

KcGiLineWeightCallback KcGiSubEntityTraitsImp::lineWeightCallback() const
{
    return m_lineWeightCallback;
}

void KcGiSubEntityTraitsImp::setOverrideTrueColor(const KcCmColor* color)
{
    // A null argument clears the override and frees it.
    if (!color) {
        delete m_overrideColor;
        m_overrideColor = nullptr;
        return;
    }
    // While an override is set, further ones are ignored. The first stays until it is cleared with
    // null.
    if (m_overrideColor)
        return;
    m_overrideColor = new KcCmColor(*color);
}

double KcGiSubEntityTraitsImp::minLinetypeLen() const
{
    const KyViewData* view = viewData();
    return view ? view->getMinLinetypeLen() : 0.0;
}

bool KcGiSubEntityTraitsImp::isLayerZeroOfItsDatabase() const
{
    // This compares against the zero layer of the layer's own database, whereas updateDisplayParam
    // compares against the zero layer of the traits' database.
    const KcDbDatabase* owner = m_layerRecord ? m_layerRecord->database() : nullptr;
    return owner && m_layerRecord->objectId() == owner->zeroLayerId();
}

void KcGiSubEntityTraitsImp::resolveColor(Ky::stuLineGraphProperty& property, Ky::stuDisplayParam& param) const
{
    const Ky::stuDisplayParam* parent = m_parentDisplayParam ? &m_parentDisplayParam->m_displayParam : nullptr;
    const KcDbLayerTableRecordImp* layer = m_layerRecord ? m_layerRecord->getLayerTableRecordImp() : nullptr;
    // Follows the word the parent's property follows, with the parent's pool layer.
    auto followParent = [&](const Ky::stuLineGraphProperty& parentProperty) {
        // Both call sites check that parent is non-null before calling this.
        followColor(property, parentProperty.puiColor, parentProperty.llLayerId);
        param.ullPoolLayerKey = parent->ullPoolLayerKey;
        param.pPoolLayerColor = parent->pPoolLayerColor;
        param.ucColorKind = kColorKindFromLayer;
    };

    // Kind 3 is the default. Only the branches that follow a word, or apply block instance colour
    // mode, change it.
    param.ucColorKind = kColorKindOwnWord;
    if (m_overrideColor) {
        holdColor(property, displayColorWordOf(*m_overrideColor));
    } else if (m_color.isByBlock()) {
        if (!parent) {
            holdColor(property, displayColorWordOf(colorIndexSeven()));
        } else {
            const Ky::stuLineGraphProperty& parentProperty = propertyOf(*parent);
            // When the parent follows a word, the same word is followed so later changes to it
            // show through. Otherwise the parent's value is copied.
            if (parentProperty.iColorFromLayer == 1 && parentProperty.puiColor)
                followParent(parentProperty);
            else
                holdColor(property, parentProperty.uiColor);
        }
        if (m_bBlockInstanceColorMode)
            param.ucColorKind = kColorKindByBlockInBlockInstance;
    } else if (m_color.isByLayer()) {
        if (!layer) {
            holdColor(property, displayColorWordOf(colorIndexSeven()));
            // This returns early, so kind stays 3 and block instance colour mode is not applied.
            return;
        }
        const bool onLayerZero = isLayerZeroOfItsDatabase();
        // On layer zero inside a parent that hands on a layer colour, the entity takes the
        // parent's colour instead of layer zero's.
        if (onLayerZero && parent && parent->puiInheritedLayerColor) {
            const Ky::stuLineGraphProperty& parentProperty = propertyOf(*parent);
            if (parentProperty.iColorFromLayer == 1 && parentProperty.puiColor)
                followParent(parentProperty);
            else
                holdColor(property, parentProperty.uiColor);
        } else {
            // Otherwise the entity follows the open layer's display colour word, along with its
            // layer id.
            followColor(property, colorWordOf(*layer), m_layerRecord->objectId().asOldId());
            param.ucColorKind = kColorKindFromLayer;
        }
        if (m_bBlockInstanceColorMode && onLayerZero)
            param.ucColorKind = kColorKindByLayerInBlockInstance;
    } else {
        holdColor(property, displayColorWordOf(m_color));
    }
}

void KcGiSubEntityTraitsImp::resolveLineWeight(Ky::stuLineGraphProperty& property) const
{
    const Ky::stuDisplayParam* parent = m_parentDisplayParam ? &m_parentDisplayParam->m_displayParam : nullptr;
    // ByLayer follows the layer's display lineweight word only when a layer is open. Without one,
    // the ByLayer code itself falls through to the clamp below.
    if (m_lineWeight == KcDb::kLnWtByLayer && m_layerRecord) {
        property.iLineWeightFromLayer = 1;
        property.puiLineWeight = lineWeightWordOf(*m_layerRecord->getLayerTableRecordImp());
        return;
    }
    int32_t value = m_lineWeight;
    // ByBlock without a parent keeps its own code. ByBlock with a parent follows the parent's
    // followed word or copies its value.
    if (m_lineWeight == KcDb::kLnWtByBlock && parent) {
        const Ky::stuLineGraphProperty& parentProperty = propertyOf(*parent);
        if (parentProperty.iLineWeightFromLayer == 1 && parentProperty.puiLineWeight) {
            property.iLineWeightFromLayer = 1;
            property.puiLineWeight = parentProperty.puiLineWeight;
            return;
        }
        value = int32_t(parentProperty.uiLineWeight);
    }
    // Negative codes clamp to 0, so -3 becomes 0. puiLineWeight is set on every path.
    property.uiLineWeight = uint32_t(value < 0 ? 0 : value);
    property.iLineWeightFromLayer = 0;
    property.puiLineWeight = &property.uiLineWeight;
}

void KcGiSubEntityTraitsImp::handOnToNested(const Ky::stuLineGraphProperty& property,
                                            Ky::stuDisplayParam& param) const
{
    // This fills in what entities nested under this level read as their parent. Under a parent,
    // the inherited colour, visibility, layer and linetype pass straight through, but the show
    // word is this level's resolved one.
    if (m_parentDisplayParam) {
        const Ky::stuDisplayParam& parent = m_parentDisplayParam->m_displayParam;
        param.pdwInheritedLayerIsShow = property.pdwLayerIsShow;
        param.puiInheritedLayerColor = parent.puiInheritedLayerColor;
        param.iVisible = parent.iVisible;
        param.layerId = parent.layerId;
        param.linetypeId = parent.linetypeId;
        return;
    }
    // At the top level, the linetype is the default unless a layer is open, in which case it is
    // the layer's linetype.
    param.linetypeId = param.defaultLinetypeId;
    if (m_layerRecord) {
        const KcDbLayerTableRecordImp& layer = *m_layerRecord->getLayerTableRecordImp();
        param.linetypeId = m_layerRecord->linetypeObjectId();
        param.pdwInheritedLayerIsShow = layer.displayOnRef();
        param.puiInheritedLayerColor = colorWordOf(layer);
        param.layerId = m_layerRecord->objectId();
    }
    param.iVisible = m_visibility == 0 ? 1 : 0;
}

void KcGiSubEntityTraitsImp::updateDisplayParam()
{
    Ky::stuDisplayParam& param = m_displayParam.m_displayParam;
    // Resolution is skipped only when nothing changed and a property has already been resolved
    // once.
    if (!m_bChanged && param.pLineGraphProperty)
        return;
    m_bChanged = false;
    Ky::stuLineGraphProperty& property = *lineGraphProperty();

    property.llLayerId = m_layerRecord ? m_layerRecord->objectId().asOldId() : 0;
    property.uiIsVisible = m_visibility == 0 ? 1 : 0;
    bool onLayerZero = false;
    if (m_layerRecord) {
        const KcDbLayerTableRecordImp& layer = *m_layerRecord->getLayerTableRecordImp();
        property.pdwLayerIsShow = layer.displayOnRef();
        param.ullPoolLayerKey = uint64_t(m_layerRecord->objectId().asOldId());
        param.pPoolLayerColor = reinterpret_cast<const Ky::stuPixel*>(layer.displayColorRef()->color);
        // This compares with the zero layer recorded from the traits' database at construction.
        onLayerZero = m_layerRecord->objectId() == m_zeroLayerId;
    } else {
        // With no layer open, a shared static show word stands in.
        property.pdwLayerIsShow = &Ky::stuLineGraphProperty::s_dwLayerIsShowFromEmptyLayerRec;
        param.ullPoolLayerKey = 0;
        param.pPoolLayerColor = nullptr;
    }
    if (m_parentDisplayParam) {
        const Ky::stuDisplayParam& parent = m_parentDisplayParam->m_displayParam;
        // Under a parent, the parent's show word replaces the layer's only on layer zero. The
        // parent's visibility always replaces the entity's own.
        if (parent.pdwInheritedLayerIsShow && onLayerZero)
            property.pdwLayerIsShow = parent.pdwInheritedLayerIsShow;
        property.uiIsVisible = uint32_t(parent.iVisible);
    }

    // Show word and visibility are settled first. handOnToNested runs last because it reads
    // property.pdwLayerIsShow.
    resolveColor(property, param);
    resolveLineWeight(property);

    param.pLineGraphProperty = &property;
    param.ucLineWeightClass = Ky::LineWeightClass(*property.puiLineWeight);
    param.bVirtual = m_bVirtual;
    handOnToNested(property, param);
}

const CDisplayParam* KcGiSubEntityTraitsImp::getDisplayParam()
{
    // The returned pointer stays valid for the traits' lifetime, but its contents change with each
    // later resolution.
    updateDisplayParam();
    return &m_displayParam;
}

const CDisplayParam* KcGiSubEntityTraitsImp::setParentDisplayParam(const CDisplayParam* parent)
{
    // The previous parent is returned so the caller can restore it on leaving the nesting.
    const CDisplayParam* previous = m_parentDisplayParam;
    m_parentDisplayParam = parent;
    // What resolves through the parent (ByBlock, layer 0, visibility) must be
    // resolved again, also for an entity whose own properties equal those of
    // the one drawn before on the other side of the nesting.
    m_bChanged = true;
    return previous;
}

void KcGiSubEntityTraitsImp::setDrawOrder(int order)
{
    Ky::stuDisplayParam& param = m_displayParam.m_displayParam;
    // Outside mode 1 the order is forced to 0 and no maximum is tracked.
    if (m_iDrawOrderMode != 1) {
        param.dDrawOrder = 0.0;
        return;
    }
    double value = order;
    if (m_parentDisplayParam) {
        const Ky::stuDisplayParam& parent = m_parentDisplayParam->m_displayParam;
        // A parent scale above 0.9999 counts as 1, so every nested entity takes the parent's
        // order. Otherwise, with parent order 10, scale 0.01 and order 5, the result is 10.05.
        value = parent.dDrawOrderScale > 0.9999 ? parent.dDrawOrder
                                                 : order * parent.dDrawOrderScale + parent.dDrawOrder;
        // A block maximum below -999999998 is treated as not yet set, so the first value always
        // replaces it.
        if (m_dBlockMaxDrawOrder < -999999998.0 || m_dBlockMaxDrawOrder < value)
            m_dBlockMaxDrawOrder = value;
    }
    param.dDrawOrder = value;
    if (value > m_dMaxDrawOrder)
        m_dMaxDrawOrder = value;
}

void KcGiSubEntityTraitsImp::setDrawOrderValue(double value)
{
    // Unlike setDrawOrder, the value is applied without parent scaling or maximum tracking.
    if (m_iDrawOrderMode == 1)
        m_displayParam.m_displayParam.dDrawOrder = value;
}

void KcGiSubEntityTraitsImp::dropLayerPointers()
{
    // Called only from closeLayer, which has already checked that a layer record is open.
    const KyLayerDisplayBlock* block = m_layerRecord->getLayerTableRecordImp()->displayColorRef();
    Ky::stuDisplayParam& param = m_displayParam.m_displayParam;
    if (pointsInto(param.pdwInheritedLayerIsShow, block))
        param.pdwInheritedLayerIsShow = nullptr;
    if (pointsInto(param.puiInheritedLayerColor, block))
        param.puiInheritedLayerColor = nullptr;
    if (pointsInto(param.pPoolLayerColor, block)) {
        param.pPoolLayerColor = nullptr;
        param.ullPoolLayerKey = 0;
    }
    // The property keeps the values in effect as its own words.
    Ky::stuLineGraphProperty& property = *lineGraphProperty();
    if (pointsInto(property.pdwLayerIsShow, block))
        property.pdwLayerIsShow = &Ky::stuLineGraphProperty::s_dwLayerIsShowFromEmptyLayerRec;
    // The value in effect is copied before the record closes. A ByLayer colour keeps the layer's
    // current word, but stops following later changes to it.
    if (pointsInto(property.puiColor, block))
        holdColor(property, *property.puiColor);
    if (pointsInto(property.puiLineWeight, block)) {
        property.uiLineWeight = *property.puiLineWeight;
        property.iLineWeightFromLayer = 0;
        property.puiLineWeight = &property.uiLineWeight;
    }
}

void KcGiSubEntityTraitsImp::closeLayer()
{
    if (!m_layerRecord)
        return;
    // The pointers must be dropped before the close, because after it the display block may no
    // longer be valid.
    dropLayerPointers();
    m_layerRecord->close();
    m_layerRecord = nullptr;
}

void KcGiSubEntityTraitsImp::getLayerName(const char*& name) const
{
    // name stays null when no layer is open.
    name = nullptr;
    if (m_layerRecord)
        m_layerRecord->getName(name);
}

void KcGiSubEntityTraitsImp::setPassIds(const KcDbObjectId& first, const KcDbObjectId& second)
{
    m_passIds[0] = first;
    m_passIds[1] = second;
}

#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "KcCmColor.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraits.h"
#include "KyDisplayParam.h"
#include "KyExport.h"

class GraphUnitOpt;
class KcDbDatabase;
class KcDbLayerTableRecord;
class KyClipPoints;
class KyDrawTextureManager;
class KyFilter;
class KyViewData;
struct KcDbLinetypeDash;
class KcDbLinetypeTableRecordImp;

// The sub-entity traits of one drawing pass: the layer, linetype, colour,
// lineweight, linetype scale, visibility and draw order of the entity being
// drawn, resolved before each primitive into the display parameters that the
// graphic-unit builder attaches to every unit. ByLayer and ByBlock resolve
// through the current layer record, layer 0 and the parent display
// parameters of the block reference whose contents draw; colours,
// lineweights and show states that follow a layer are kept as pointers to
// the layer record's words, so that a change of the layer shows without a
// regeneration.
//
// The current layer record stays open for read from setLayer until the next
// setLayer, closeLayer or the traits' end; every pointer into it (in the
// display parameters and in the display handle's temporary line graphic
// property) is dropped with it. Units filed meanwhile keep pointing at the
// layer's words: a layer or linetype record is freed (undo of its addition,
// re-initialising or reading a drawing) only after the stores holding such
// units were reset or the units removed.
//
// Not copied. thread: one drawing pass on one thread; nothing is locked.
class KYCAD_API KcGiSubEntityTraitsImp : public KcGiSubEntityTraits
{
    // Never registered: isA answers null.
    KCRX_DECLARE_MEMBERS(KcGiSubEntityTraitsImp);

public:
    // Reads FILLMODE, PDMODE, PDSIZE, XCLIPFRAME, the code page and the
    // zero layer id of `database` (may be null: 1, 0, 0, 0, the engine's
    // code page, null), and the background colour of the view data behind
    // `displayHandle` (may be null: a black background). lifetime of every
    // pointer: at least the traits'.
    KcGiSubEntityTraitsImp(KcDbDatabase* database, void* displayHandle, double linetypeScaleFactor,
                           bool creationFlag, KyDrawTextureManager* textureManager, GraphUnitOpt* builder);
    // Frees the override colour and closes the layer record.
    ~KcGiSubEntityTraitsImp() override;
    KcGiSubEntityTraitsImp(const KcGiSubEntityTraitsImp&) = delete;
    KcGiSubEntityTraitsImp& operator=(const KcGiSubEntityTraitsImp&) = delete;

    // With force colour set: the forced colour, ignoring the index. Else the
    // index's colour, unless the current colour already shows as it (then
    // nothing changes, not even the colour method): for ByLayer and ByBlock
    // the same method, for a palette colour the same red, green and blue on
    // a colour that is neither ByLayer nor ByBlock.
    void setColor(uint16_t colorIndex) override;
    // The colour (the forced one with force colour set); nothing when its
    // value and extra byte are the current ones.
    void setTrueColor(const KcCmColor& color) override;
    // With the database in use: the null id closes the current record; the
    // current record's id does nothing; any other id closes the current
    // record, opens the new one for read and keeps it when it is a layer
    // record (otherwise no layer is current). Marks changed when it changes.
    void setLayer(KcDbObjectId layerId) override;
    // With the database in use: stores the id. Does not mark changed; the
    // pattern is resolved by updateLineTypePattern.
    void setLineType(KcDbObjectId linetypeId) override;
    void setLineWeight(KcDb::LineWeight lineWeight) override;
    // Does not mark changed.
    void setLineTypeScale(double scale) override;
    void setVisibility(int visibility) override;
    uint16_t color() const override;
    KcCmColor trueColor() const override;
    // The current layer record's id, or the null id.
    KcDbObjectId layerId() const override;
    KcDbObjectId lineTypeId() const override;
    KcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    int visibility() const override;
    // Layer, linetype, lineweight and colour (through the callbacks, which
    // receive the builder's current ex data), linetype scale, visibility,
    // the linetype pattern, the entity's draw order; the virtual flag ends
    // false. `exDataId` is not used.
    void setupFromEntity(const KcDbEntity* entity, KcDbObjectId exDataId) override;
    // The same without the draw order, which the caller sets.
    void setupFromEntityWithoutDrawOrder(const KcDbEntity* entity);
    // Resolves the linetype through ByLayer and layer 0 into the display
    // parameters' dash pattern or complex units, scaled by the entity's
    // linetype scale, the drawing's (or the viewport's) and the pass factor,
    // with the longest gaps and the tiny-dash flag. Every record that cannot
    // be found leaves an empty pattern: the entity draws continuous.
    void updateLineTypePattern() override;
    // The view data's matrices; the identity without view data.
    KcGeMatrix3d matDToL() const override;
    KcGeMatrix3d docToSmallCoordinates() const override;
    int pointDisplayMode() const override;
    int xclipFrame() const override;
    // A pattern in drawing units, not scaled: a leading gap moves to the end
    // (dropped when not longer than 1e-7), dashes shorter than a thousandth
    // of the minimum linetype length become that length. An empty list
    // empties the pattern and keeps the longest gaps and the tiny-dash flag.
    void setDashArray(const std::vector<double>& dashes) override;
    void setDrawOrderMode(int mode) override;
    KcDbDatabase* database() const override;
    int codePage() const override;
    double pointDisplaySize() const override;
    bool isVirtual() const override;
    // Does not mark changed: the flag reaches the display parameters with the
    // next update that finds the traits changed.
    void setVirtual(bool isVirtual) override;
    void setColorCallback(KcGiColorCallback callback) override;
    KcGiColorCallback colorCallback() const override;
    void setLineWeightCallback(KcGiLineWeightCallback callback) override;
    KcGiLineWeightCallback lineWeightCallback() const override;
    // A copy of `color` becomes the colour of every primitive, unless one is
    // set already (then it stays); null frees it. Does not mark changed.
    virtual void setOverrideTrueColor(const KcCmColor* color);
    // The view data's minimum linetype length; 0 without view data.
    virtual double minLinetypeLen() const;

    // Brings the display parameters up to date; returns at once when nothing
    // changed since the last update.
    void updateDisplayParam();
    // The display parameters, brought up to date. lifetime: the traits'.
    const CDisplayParam* getDisplayParam();
    // Null at the top level.
    const CDisplayParam* getParentDisplayParam() const { return m_parentDisplayParam; }
    // The display parameters of the block reference whose contents draw next;
    // returns the previous ones. Marks changed. lifetime of `parent`: until
    // replaced.
    const CDisplayParam* setParentDisplayParam(const CDisplayParam* parent);
    void setBlockInstanceColorMode(bool on) { m_bBlockInstanceColorMode = on; }
    bool blockInstanceColorMode() const { return m_bBlockInstanceColorMode; }
    int drawOrderMode() const { return m_iDrawOrderMode; }
    void setPointDisplayMode(int mode) { m_iPointDisplayMode = mode; }
    // In draw-order mode 1: `order` alone at the top level, placed in the
    // parent's range inside a block reference (the parent's order when its
    // scale is 1), tracking both maxima; in any other mode the order is 0.
    void setDrawOrder(int order);
    // In draw-order mode 1 the order becomes `value`; no maximum is tracked.
    void setDrawOrderValue(double value);
    // Closes the current layer record, if any. Does not mark changed.
    void closeLayer();
    // The current layer record's name, or null without one.
    // lifetime of `name`: while the record is current and unrenamed.
    void getLayerName(const char*& name) const;
    // The colour one step off the view's background that wipeouts fill with.
    const KcCmColor& backgroundContrastColor() const { return m_backgroundContrastColor; }
    int fillMode() const { return m_iFillMode; }
    KcDbObjectId zeroLayerId() const { return m_zeroLayerId; }
    double linetypeScaleFactor() const { return m_dLinetypeScaleFactor; }
    // -1.0 (none) unless a viewport sets one for a while.
    double viewportLinetypeScale() const { return m_dViewportLinetypeScale; }
    bool useDatabase() const { return m_bUseDatabase; }
    void* displayHandle() const { return m_displayHandle; }
    GraphUnitOpt* builder() const { return m_builder; }
    KyDrawTextureManager* textureManager() const { return m_textureManager; }
    bool creationFlag() const { return m_bCreationFlag; }
    // Two ids the creator of the pass keeps with the traits; nothing in
    // drawing reads them.
    void setPassIds(const KcDbObjectId& first, const KcDbObjectId& second);
    const KcDbObjectId& firstPassId() const { return m_passIds[0]; }
    const KcDbObjectId& secondPassId() const { return m_passIds[1]; }

    // ---- clip stack ----
    // Puts `filter` (not owned, may be null) in front; the new entry count.
    int pushClipStack(KyFilter* filter);
    // Removes the front entry; nothing on an empty stack.
    void popClipStack();
    // True when every non-null filter of the stack accepts the entity mapped
    // by `toWorld` (an empty stack accepts everything).
    bool isEntityInClipStack(const KcDbEntity* entity, const KcGeMatrix3d& toWorld) const;
    // A copy of the current clip boundary with its box mapped by `matrix`;
    // null without one. The caller owns it.
    KyClipPoints* cloneClipPoints(const KcGeMatrix3d& matrix) const;
    size_t clipStackSize() const { return m_clipStack.size(); }
    // Null for an index past the end; 0 is the front.
    KyFilter* clipStackAt(size_t index) const;

    // Read by the hatch drawing.
    int32_t m_iFillMode = 1;
    // Set by the creator of a pass: colour setters take the forced colour.
    bool m_bForceColor = false;
    KcCmColor m_forceColor;
    // The paper-space linetype setting of a regeneration: -1.0 none, else the
    // layout's PSLTSCALE flag as 0.0 or 1.0.
    double m_dPaperSpaceLinetype = -1.0;
    // Largest draw order assigned in the pass, and inside the current block
    // (set by the block reference's drawing); -999999999 means none.
    double m_dMaxDrawOrder = kNoDrawOrder;
    double m_dBlockMaxDrawOrder = kNoDrawOrder;

    static constexpr double kNoDrawOrder = -999999999.0;

private:
    friend class KcGiSubEntityTraitsImpNoTratisDatabase;
    friend class KySetViewPortLinetypeSclae;
    friend class KySubEntityIdPush;
    friend class KySetClipPoints;
    friend class KySetSubEntitys;

    KyViewData* viewData() const;
    // The setup from an entity up to its draw order.
    void setupPropertiesFromEntity(const KcDbEntity* entity);
    // The temporary line graphic property of the display handle, or the
    // traits' own without a handle.
    Ky::stuLineGraphProperty* lineGraphProperty();
    void resolveColor(Ky::stuLineGraphProperty& property, Ky::stuDisplayParam& param) const;
    void resolveLineWeight(Ky::stuLineGraphProperty& property) const;
    void handOnToNested(const Ky::stuLineGraphProperty& property, Ky::stuDisplayParam& param) const;
    // The layer record is layer "0" of its own database.
    bool isLayerZeroOfItsDatabase() const;
    // Forgets every pointer of the display parameters and of the line
    // graphic property into the current layer record, before it is closed.
    void dropLayerPointers();
    // The combined scale of a resolution.
    double patternScale() const;
    // Steps of updateLineTypePattern once the linetype record is found: its
    // pattern, scaled, into the display parameters; nothing for a record
    // without one.
    void resolvePatternOf(KcDbLinetypeTableRecordImp& linetype);
    // Fills the complex units from `dashes` scaled by `scale`.
    void resolveComplexPattern(const std::vector<KcDbLinetypeDash>& dashes, double scale);

    double m_dLinetypeScale = 1.0;
    KcDbObjectId m_linetypeId;
    KcCmColor m_color;
    int32_t m_lineWeight = 0;
    int32_t m_visibility = 0;
    bool m_bVirtual = false;
    KcGiColorCallback m_colorCallback = nullptr;
    KcGiLineWeightCallback m_lineWeightCallback = nullptr;
    KcDbLayerTableRecord* m_layerRecord = nullptr;
    void* m_displayHandle;
    KcCmColor m_backgroundContrastColor;
    int32_t m_iXclipFrame = 0;
    int32_t m_iPointDisplayMode = 0;
    double m_dPointDisplaySize = 0.0;
    bool m_bChanged = true;
    const CDisplayParam* m_parentDisplayParam = nullptr;
    bool m_bUseDatabase = true;
    double m_dLinetypeScaleFactor;
    // Innermost first; not owned.
    std::deque<KyFilter*> m_clipStack;
    bool m_bCreationFlag;
    KcDbDatabase* m_database;
    double m_dViewportLinetypeScale = -1.0;
    bool m_bBlockInstanceColorMode = false;
    KcDbObjectId m_passIds[2];
    int32_t m_iDrawOrderMode = 1;
    KcCmColor* m_overrideColor = nullptr;
    CDisplayParam m_displayParam;
    KyDrawTextureManager* m_textureManager;
    int32_t m_iCodePage;
    KcDbObjectId m_zeroLayerId;
    GraphUnitOpt* m_builder;
    // Stands in for the display handle's temporary property without a handle.
    Ky::stuLineGraphProperty m_ownLineGraphProperty;
};

/*
 * Breaks a block reference into separate entities placed where the reference shows them.
 * explodeWalk goes through the block's entities, clones each one and moves it by the reference's
 * transform. Nested references, multilines, dimensions and polylines each get their own handling.
 * It then applies the reference's colour and turns visible attributes into plain texts. Every
 * piece goes to a sink, which owns it once handed over and can end the walk by returning false.
 * explode, explodeImp and explodeImpEx gather the pieces, while addExplode also appends them to
 * the reference's owner and copies clips, attributes and extension dictionaries onto them.
 */
#include "KcDbBlockReference.h"

#include <cmath>
#include <memory>
#include <vector>

#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbCurve.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbMline.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KcDbSpatialFilter.h"
#include "KcDbText.h"
#include "KcRxClass.h"
#include "KyFilter.h"
#include "editor/KyExtensionDictionaryCopy.h"
#include "entities/KyBlockCallPath.h"

namespace
{
// Colour index of an entity coloured by block.
constexpr uint16_t kColorByBlock = 0;
// Colour index of an entity coloured by layer.
constexpr uint16_t kColorByLayer = 256;

// A plain text with the attribute's properties, text and placement.
KcDbText* textOf(const KcDbAttribute& attribute)
{
    // Built on the heap for the sink to own; the text takes the attribute's position, rotation and
    // height as they stand, with no transform applied.
    auto* text = new KcDbText();
    text->setLayer(attribute.layerId(), true);
    text->setColor(attribute.color(), true);
    text->setLinetype(attribute.linetypeId(), true);
    text->setLinetypeScale(attribute.linetypeScale(), true);
    text->setVisibility(attribute.visibility(), true);
    text->setLineWeight(attribute.lineWeight(), true);
    text->setTextStyle(attribute.textStyle());
    text->setNormal(attribute.normal());
    text->setPosition(attribute.position());
    text->setAlignmentPoint(attribute.alignmentPoint());
    text->setOblique(attribute.oblique());
    text->setRotation(attribute.rotation());
    text->setHeight(attribute.height());
    text->setWidthFactor(attribute.widthFactor());
    text->setTextString(attribute.textStringConst());
    text->setHorizontalMode(attribute.horizontalMode());
    text->setVerticalMode(attribute.verticalMode());
    text->mirrorInX(attribute.isMirroredInX());
    text->mirrorInY(attribute.isMirroredInY());
    return text;
}

// A mirror reverses the turning of every arc, so each nonzero bulge changes sign; straight
// segments (bulge 0) and vertices whose bulge cannot be read stay as they are.
void negateBulges(KcDbPolyline& polyline)
{
    for (uint32_t i = 0; i < polyline.numVerts(); ++i) {
        double bulge = 0.0;
        if (polyline.getBulgeAt(i, bulge) == Kcad::eOk && bulge != 0.0)
            polyline.setBulgeAt(i, -bulge);
    }
}
} // namespace

void KcDbBlockReference::explodeWalk(const ExplodeSink& take, const std::set<const KcRxClass*>* classes,
                                     bool curvesAndBlocksOnly, bool copyNestedAttributes) const
{
    const KcGeMatrix3d transform = blockTransform(false);
    const KcCmColor referenceColor = color();
    const KcGeScale3d scale = scaleFactors();
    // Mirrored only when exactly one of the x and y factors is negative: (-1, 2) gives -2 and is
    // mirrored, while (-1, -1) gives 1 and is a half turn, not a mirror.
    const bool mirrored = float(scale.sx) * float(scale.sy) < 0.0f;
    KcDbDatabase* db = database();
    // With no database the zero layer is null, so the layer-"0" test below never matches.
    const KcDbObjectId zeroLayer = db ? db->zeroLayerId() : KcDbObjectId::kNull;
    // A piece coloured by block, or by layer on layer "0", shows the reference's colour.
    const auto takeColour = [&](const KcDbEntity& source, KcDbEntity& piece) {
        // Index 0 (by block) always takes the reference's colour, and 256 (by layer) takes it only
        // on layer "0"; 256 on any other layer stays by layer.
        const uint16_t colorIndex = source.colorIndex();
        if ((colorIndex == kColorByLayer && source.layerId() == zeroLayer && !zeroLayer.isNull()) ||
            colorIndex == kColorByBlock)
            piece.setColor(referenceColor, true);
    };

    KcDbNestedReadPointer<KcDbBlockTableRecord> record(m_blockTableRecord);
    if (record.m_openStatus == Kcad::eOk) {
        KcDbBlockTableRecordIterator* iterator = nullptr;
        record.m_pObject->newIterator(iterator, true, true);
        const std::unique_ptr<KcDbBlockTableRecordIterator> owned(iterator);
        // When expand() reports the entity budget spent, the loop ends, but the attribute texts
        // below are still produced.
        for (; iterator && !iterator->done() && KyBlockCallPath::expand(); iterator->step(true, true)) {
            KcDbObjectId id;
            iterator->getEntityId(id);
            KcDbNestedReadPointer<KcDbEntity> source(id);
            if (source.m_openStatus != Kcad::eOk)
                continue;
            const KcDbEntity* entity = source.m_pObject;
            const bool isReference = entity->isA() == KcDbBlockReference::desc();
            if (curvesAndBlocksOnly && !isReference && !entity->isKindOf(KcDbCurve::desc()))
                continue;
            if (classes && !classes->count(entity->isA()))
                continue;
            if (entity->isA() == KcDbAttributeDefinition::desc() || entity->visibility() != KcDb::kVisible)
                continue;
            // Entities the reference's clip rejects, measured through the reference's transform,
            // give no piece.
            if (m_clipBoundary && !m_clipBoundary->isEntityInside(entity, transform, false))
                continue;
            if (isReference) {
                const auto* nested = static_cast<const KcDbBlockReference*>(entity);
                KcDbBlockReference* piece = nullptr;
                // copyNestedAttributes picks MyClone; otherwise a plain clone is used, and a clone
                // that is not a block reference is freed and skipped.
                if (copyNestedAttributes) {
                    piece = nested->MyClone();
                } else {
                    KcRxObject* made = nested->clone();
                    piece = KcDbBlockReference::cast(made);
                    if (!piece)
                        delete made;
                }
                if (!piece)
                    continue;
                piece->transformByexplode(transform, scale);
                piece->SetDrawOrder(entity->DrawOrder());
                takeColour(*entity, *piece);
                // A false return ends the whole walk at once, including the attributes; the piece
                // already belongs to the sink.
                if (!take(piece, id, true))
                    return;
                continue;
            }
            // Each part, whether it fails its transform or comes after the sink has stopped, is
            // deleted here so none leaks.
            if (entity->isA() == KcDbMline::desc()) {
                // A multiline's own pieces, placed; they keep no draw order or source.
                KcArray<void*> parts(0, 8);
                entity->explode(parts);
                bool stopped = false;
                for (int i = 0; i < parts.length(); ++i) {
                    auto* part = static_cast<KcDbEntity*>(parts[i]);
                    if (stopped || part->transformBy(transform) != Kcad::eOk) {
                        delete part;
                        continue;
                    }
                    takeColour(*entity, *part);
                    stopped = !take(part, KcDbObjectId::kNull, false);
                }
                if (stopped)
                    return;
                continue;
            }
            KcRxObject* made = entity->clone();
            KcDbEntity* piece = KcDbEntity::cast(made);
            if (!piece) {
                delete made;
                continue;
            }
            // Kept so the bulges can be flipped after the piece has been transformed.
            auto* polyline = piece->isA() == KcDbPolyline::desc() ? static_cast<KcDbPolyline*>(piece) : nullptr;
            Kcad::ErrorStatus placed = Kcad::eOk;
            if (KcDbDimension* dimension = KcDbDimension::cast(piece)) {
                // The dimension keeps the source's dimension block before it is transformed.
                // Example: dimscale 2 with sx = -3 becomes 6, while a dimscale of 1e-9 or less is
                // left alone.
                dimension->setDimBlockId(static_cast<const KcDbDimension*>(entity)->dimBlockId());
                placed = dimension->transformByExplode(transform);
                // The overall scale follows the size of the x scale: a mirror keeps it positive.
                if (dimension->dimscale() > 1e-9)
                    dimension->setDimscale(dimension->dimscale() * std::fabs(scale.sx));
                dimension->SetUpDimBlock(false);
            } else {
                // Widths scale by the size of the x scale: a mirror leaves them positive.
                if (polyline)
                    polyline->sclaeWidth(std::fabs(scale.sx));
                placed = piece->transformBy(transform);
            }
            // A piece that cannot be placed is freed and the walk goes on.
            if (placed != Kcad::eOk) {
                delete piece;
                continue;
            }
            piece->SetDrawOrder(entity->DrawOrder());
            if (mirrored && polyline)
                negateBulges(*polyline);
            takeColour(*entity, *piece);
            if (!take(piece, id, false))
                return;
        }
    }
    // No attribute texts when only curves and blocks are wanted, when there are no attributes, or
    // when the class filter leaves out attributes.
    if (curvesAndBlocksOnly || !m_attributes || (classes && !classes->count(KcDbAttribute::desc())))
        return;
    for (const KcDbObjectId& id : *m_attributes) {
        KcDbNestedReadPointer<KcDbAttribute> attribute(id);
        if (attribute.m_openStatus != Kcad::eOk || attribute.m_pObject->isInvisible())
            continue;
        // Texts carry a null source, so explodeImp records them in neither map.
        if (!take(textOf(*attribute.m_pObject), KcDbObjectId::kNull, false))
            return;
    }
}

Kcad::ErrorStatus KcDbBlockReference::explode(KcArray<void*>& pieces) const
{
    assertReadEnabled();
    return explodeImp(pieces, nullptr, nullptr, false);
}

Kcad::ErrorStatus KcDbBlockReference::explodeImp(KcArray<void*>& pieces,
                                                 std::map<KcDbBlockReference*, KcDbObjectId>* nestedSources,
                                                 std::map<void*, KcDbObjectId>* pieceSources,
                                                 bool curvesAndBlocksOnly) const
{
    // Each nested reference is mapped to the entity it came from, and so is every piece that has a
    // source; both maps are keyed by the new piece's pointer.
    explodeWalk(
        [&](KcDbEntity* piece, const KcDbObjectId& source, bool nested) {
            pieces.append(piece);
            if (nested && nestedSources)
                (*nestedSources)[static_cast<KcDbBlockReference*>(piece)] = source;
            if (!source.isNull() && pieceSources)
                (*pieceSources)[piece] = source;
            return true;
        },
        nullptr, curvesAndBlocksOnly, true);
    // Always eOk, even when the block cannot be opened and no piece is produced.
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::explodeImpEx(const std::function<bool(KcDbEntity*)>& take,
                                                   const std::set<const KcRxClass*>* classes) const
{
    // A plain clone is used for nested references, so their attribute copies are not made here.
    explodeWalk([&](KcDbEntity* piece, const KcDbObjectId&, bool) { return take(piece); }, classes, false, false);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::addExplode(KcArray<KcDbObjectId>& ids) const
{
    assertReadEnabled();
    // Pieces are held until the whole walk is done, so the owner is opened only once.
    struct Piece
    {
        KcDbEntity* entity;
        KcDbObjectId source;
        bool nested;
    };
    std::vector<Piece> pieces;
    // Nested pieces come without attribute copies: those are made once the
    // piece is in the drawing, so that none is left behind when it never gets there.
    explodeWalk(
        [&](KcDbEntity* piece, const KcDbObjectId& source, bool nested) {
            pieces.push_back({piece, source, nested});
            return true;
        },
        nullptr, false, false);
    // An empty block leaves ids unchanged and the owner is never opened.
    if (pieces.empty())
        return Kcad::eOk;
    KcDbObjectPointer<KcDbBlockTableRecord> owner(ownerId(), KcDb::kForWrite);
    // If the owner cannot be written to, every piece is freed, so nothing is left ownerless.
    if (owner.m_openStatus != Kcad::eOk) {
        for (const Piece& piece : pieces)
            delete piece.entity;
        return Kcad::eInvalidInput;
    }
    const KcDbObjectId clipId = getSpatialFilter();
    std::unique_ptr<KcDbNestedReadPointer<KcDbSpatialFilter>> clip;
    if (!clipId.isNull())
        clip.reset(new KcDbNestedReadPointer<KcDbSpatialFilter>(clipId));
    // The clip is carried only when the filter opens and the reference currently has a built clip
    // boundary.
    const KcDbSpatialFilter* carriedClip =
        clip && clip->m_openStatus == Kcad::eOk && m_clipBoundary ? clip->m_pObject : nullptr;
    const KcGeMatrix3d transform = blockTransform(false);
    for (const Piece& piece : pieces) {
        KcDbObjectId id;
        // A piece the owner will not take is freed and gives no id.
        if (owner.m_pObject->appendAcDbEntity(id, piece.entity) != Kcad::eOk) {
            delete piece.entity;
            continue;
        }
        ids.append(id);
        KcDbBlockReference* reference =
            piece.entity->isA() == KcDbBlockReference::desc() ? static_cast<KcDbBlockReference*>(piece.entity) : nullptr;
        if (!piece.source.isNull()) {
            KcDbNestedReadPointer<KcDbEntity> source(piece.source);
            if (source.m_openStatus == Kcad::eOk) {
                // The new nested reference takes its source's spatial filter and attribute copies;
                // attributes that were copied are then moved by this reference's transform.
                if (reference && piece.nested) {
                    const auto* nested = static_cast<const KcDbBlockReference*>(source.m_pObject);
                    reference->copySpatialFilter(nested->getSpatialFilter());
                    if (nested->copyAtrributeImp(reference))
                        reference->transformListedAttributes(transform);
                }
                Ky::copyExtensionDictionary(source.m_pObject, piece.entity);
            }
        }
        // Only a nested piece the clip cuts across gets this reference's clip. A piece that
        // already holds a filter, for instance one copied above, keeps it, because
        // storeSpatialFilterCopy refuses once a filter exists.
        if (reference && carriedClip && !m_clipBoundary->isEntityInside(reference, KcGeMatrix3d::kIdentity, true)) {
            // The clip, given in this reference's block, is carried into the piece's block.
            const KcGeMatrix3d intoPiece = reference->blockTransform(false).inverse() * transform;
            reference->storeSpatialFilterCopy(*carriedClip, &intoPiece);
        }
        // Each appended piece is closed once its clip, attributes and dictionary have been added.
        piece.entity->close();
    }
    return Kcad::eOk;
}

#pragma once

#include "KcDbEntity.h"
#include "KcEdJig.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// What the entity pick drags: nothing to draw.
class KYCAD_API CEntSelEntity : public KcDbEntity
{
public:
    bool worldDraw(KcGiWorldDraw*) override { return true; }
};

// The entity-pick jig: a square cursor, and a point accepted by a finger
// lifting or the left button pressed, at which the caller then looks for an
// entity. thread: the command thread.
class KYCAD_API CEntSelJig : public KcEdJig
{
public:
    CEntSelJig() = default;
    ~CEntSelJig() override;
    CEntSelJig(const CEntSelJig&) = delete;
    CEntSelJig& operator=(const CEntSelJig&) = delete;

    DragStatus sampler() override;
    bool update() override { return true; }
    KcDbEntity* entity() const override { return &m_entity; }

    // Asks for a point with `prompt` (null: none), printed as text: kDragNormal
    // with `point` set, a keyword number 1 to 9 (its text kept as the
    // document's input string), kDragCancel (also for a keyword without
    // text), kDragNull for Enter; `point` is untouched unless a point was picked.
    int run(KcGePoint3d& point, const char* prompt);

private:
    mutable CEntSelEntity m_entity;
    KcGePoint3d m_picked;
};

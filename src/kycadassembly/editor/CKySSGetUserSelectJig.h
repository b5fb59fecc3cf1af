#pragma once

#include <string>

#include "KcDbEntity.h"
#include "KcEdJig.h"
#include "KcGePoint3d.h"
#include "KyDocArx.h"
#include "editor/KySelectionSetEngine.h"

class CKyLogicTree;
class CKySSGetUserSelectJig;
class KyViewData;

// The rectangle of the interactive selection, drawn from the first corner to
// the second with the view's twist (so it is upright on the screen); nothing
// while the first corner is asked. Never in a database.
class CKySSGetUserSelectEntity : public KcDbEntity
{
public:
    CKySSGetUserSelectEntity() = default;
    CKySSGetUserSelectEntity(const CKySSGetUserSelectEntity&) = delete;
    CKySSGetUserSelectEntity& operator=(const CKySSGetUserSelectEntity&) = delete;

    // Colour 7, no linetype and no layer; four lines.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;

    // The corners, in order (min x, max y), (max x, max y), (max x, min y),
    // (min x, min y) of the rectangle of `first` and `second` upright in a
    // frame turned by `twist` (radians) about `first`; z 0.
    static void rectangleCorners(const KcGePoint3d& first, const KcGePoint3d& second, double twist,
                                 KcGePoint3d corners[4]);
    // Whether the rectangle is drawn in the crossing style: the first corner
    // lies right of the second on the screen of `view`.
    static bool isCrossingStyle(const KyViewData& view, const KcGePoint3d& first, const KcGePoint3d& second);

    KcGePoint3d m_first;
    KcGePoint3d m_second;
    bool m_firstStage = true;
    CKySSGetUserSelectJig* m_jig = nullptr;
    KyDocArx* m_doc = nullptr;
    double m_viewTwist = 0.0;
    // The style of the last drawing.
    bool m_crossingStyle = false;
};

// The interactive selection of the selection-set engine: a click picks the
// entity under a square of 12 pixels half size; a click on empty space
// starts a rectangle whose second corner, dragged to the left, selects by
// crossing and, to the right, by window. Prompts go out through
// Ky::kcutPrintf. thread: the command thread (drag rules).
class CKySSGetUserSelectJig : public KcEdJig
{
public:
    // Half size of the pick square in pixels.
    static constexpr double kPickHalfPixels = 12.0;

    struct RunOptions
    {
        const CKyLogicTree* tree = nullptr;
        const resbuf* filterList = nullptr;
        std::string prompt1;
        std::string prompt2;
        // A pick on empty space asks again instead of starting a rectangle.
        bool single = false;
        // Ask again after a successful pick or window.
        bool repeat = true;
        bool skipLocked = false;
        KcGePoint3d* firstPointOut = nullptr;
        KcGePoint3d* secondPointOut = nullptr;
        bool highlight = false;
        KyDocArx::SSGetHighlightFunction highlightCallback = nullptr;
        void* highlightData = nullptr;
    };

    CKySSGetUserSelectJig();
    ~CKySSGetUserSelectJig() override;
    CKySSGetUserSelectJig(const CKySSGetUserSelectJig&) = delete;
    CKySSGetUserSelectJig& operator=(const CKySSGetUserSelectJig&) = delete;

    DragStatus sampler() override;
    bool update() override { return true; }
    KcDbEntity* entity() const override { return m_entity; }

    // Fills `finds` and `picks` (each new entity with the next pick number)
    // in `doc`. 0 done, -1 nothing selected when input ended, -4 cancelled
    // or no viewport record, else the drag's status (a keyword number).
    int run(KyDocArx* doc, const RunOptions& options, Ky::KySelectionFinds& finds, Ky::KySelectionPicks& picks);

private:
    // Enters the ids of `finds` that `before` lacks into `picks`, numbered
    // from `count` in ascending id order; returns the next number.
    static int recordPicks(const Ky::KySelectionFinds& before, const Ky::KySelectionFinds& finds,
                           Ky::KySelectionPicks& picks, int count);

    CKySSGetUserSelectEntity* m_entity;
};

#pragma once

#include <functional>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcEdJig.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class CKyKcedInitGet;
class KcGiWorldDraw;
class KyEvent;
class KyTouchSet;

// What a user drawing of a point prompt gets: the cursor's point and whether
// it is valid yet.
struct KcEdGetPointWorldDrawData
{
    KcGePoint3d currentPoint;
    bool valid = false;
};

// A drawing a command attaches to a point prompt: drawn with the rubber band
// at every paint, with the prompt's current point. thread: worldDraw on the
// OpenGL thread, under the jig lock; it must only draw.
class KYCAD_API KcEdGetPointWorldDraw
{
public:
    KcEdGetPointWorldDraw() = default;
    KcEdGetPointWorldDraw(const KcEdGetPointWorldDraw&) = default;
    KcEdGetPointWorldDraw& operator=(const KcEdGetPointWorldDraw&) = default;
    virtual ~KcEdGetPointWorldDraw() = default;

    virtual bool worldDraw(KcGiWorldDraw* draw) = 0;

    KcGePoint3d getCurrentPoint() const { return m_currentPoint; }
    bool isValidCurrentPoint() const { return m_valid; }
    void setCurrentPoint(const KcGePoint3d& point)
    {
        m_currentPoint = point;
        m_valid = true;
    }
    void setInValidCurrentPoint() { m_valid = false; }

private:
    KcGePoint3d m_currentPoint;
    bool m_valid = false;
};

// A user drawing made of a function; an empty function draws nothing.
class KYCAD_API KcEdGetPointWorldDrawCallback : public KcEdGetPointWorldDraw
{
public:
    using Function = std::function<void(KcEdGetPointWorldDrawData*, KcGiWorldDraw*)>;

    explicit KcEdGetPointWorldDrawCallback(Function function) : m_function(std::move(function)) {}
    bool worldDraw(KcGiWorldDraw* draw) override;

private:
    Function m_function;
};

// The rubber band of a point prompt: a line from the base point to the
// current point in the drawing's current colour, and the user drawing. Drawn
// by the jig display only, never added to a drawing.
class KYCAD_API CKyGetPointEntity : public KcDbEntity
{
public:
    bool worldDraw(KcGiWorldDraw* draw) override;

    KcGePoint3d m_basePoint;
    bool m_hasBasePoint = false;
    KcEdGetPointWorldDraw* m_userDraw = nullptr;
    KcGePoint3d m_currentPoint;
    bool m_hasCurrentPoint = false;
    KcCmColor m_color;
};

// The jig of a point prompt: each acquired point moves the rubber band's
// end. thread: the command thread.
class KYCAD_API CKyGetPointJig : public KcEdJig
{
public:
    CKyGetPointJig() = default;
    ~CKyGetPointJig() override;
    CKyGetPointJig(const CKyGetPointJig&) = delete;
    CKyGetPointJig& operator=(const CKyGetPointJig&) = delete;

    DragStatus sampler() override;
    bool update() override { return true; }
    KcDbEntity* entity() const override { return m_entity; }

    // Asks for a point with the input options of `snapshot`; the result z is 0.
    DragStatus run(const double* basePoint, const char* prompt, double* result, KcEdGetPointWorldDraw* draw,
                   KyTouchSet* touch, KyEvent* event, KcGePoint3d* initialStart, CKyKcedInitGet& snapshot);

private:
    CKyGetPointEntity* m_entity = nullptr;
    int m_touchType = 7;
};

namespace Ky
{
// Asks for a point, with a rubber band from `basePoint` (three doubles, may
// be null) and the user drawing `draw` (may be null), starting at
// `initialStart` (may be null); the point goes to `result` (three doubles,
// z 0). A touch that began before the prompt may be handed over. 5100, 5000
// for Enter, -5002 for Escape or no document, -5005 for a keyword, -5001
// otherwise (a null result among them).
KYCAD_API int kcedGetPointImp(const double* basePoint, const char* prompt, double* result,
                              KcEdGetPointWorldDraw* draw, KyTouchSet* touch, KyEvent* event,
                              KcGePoint3d* initialStart);
// The result code of a prompt's drag status; a keyword number's text is
// stored in the snapshot.
int promptResultOf(int status, const KcEdJig& jig, CKyKcedInitGet& snapshot);
} // namespace Ky

/*
 * Runs a grip drag as a jig command. start builds it on the document's pick handler, setUp copies
 * the entity out of the database for the preview, and sampler follows the point. done moves the
 * real grip only once the drag passes a pixel threshold, then selects the entity again. A
 * registrar adds the grip-edit command when the draw system signals it is initialized, and that
 * command starts grip editing on the current document's handler.
 */
#include "editor/KyDrawGridEdit.h"

#include "KcDbObjectPointer.h"
#include "KcEdCommandStack.h"
#include "KcEdJig.h"
#include "KcGeVector3d.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyDocumentFunctions.h"
#include "editor/KyAppFuctionDocDataContainer.h"
#include "editor/KyDrawSelect.h"

namespace
{
constexpr const char* kGripEditGroup = "KyCmd";
constexpr const char* kGripEditName = "Ky_GridEdit";

// A copy of `entity` outside any database; null when it has no creator.
KcDbEntity* gridEditCopy(const KcDbEntity* entity)
{
    // The caller owns the returned copy; a null entity gives null.
    return entity ? dynamic_cast<KcDbEntity*>(entity->clone()) : nullptr;
}
} // namespace

KyDrawGridEditEntity::~KyDrawGridEditEntity()
{
    delete m_clone;
}

bool KyDrawGridEditEntity::worldDraw(KcGiWorldDraw* worldDraw)
{
    // With no offset yet, nothing is drawn.
    const KcGeVector3d offset = m_current - m_gripPoint;
    if (!m_clone || offset.isZeroLength())
        return true;
    // The stored clone stays at the grip point, and each draw moves a fresh copy by the full
    // offset, so offsets never add up across samples.
    KcDbEntity* moved = gridEditCopy(m_clone);
    if (!moved)
        return true;
    KcArray<int> indices;
    indices.append(m_gripIndex);
    moved->moveGripPointsAt(indices, offset);
    moved->worldDraw(worldDraw);
    delete moved;
    return true;
}

KyDrawGridEdit::~KyDrawGridEdit()
{
    delete m_edit;
}

void KyDrawGridEdit::start(KyDrawSelect* select, const KcDbObjectId& id, int index, const KcGePoint3d& grip,
                           KyTouchSet* touches, KyEvent* event)
{
    auto* edit = new KyDrawGridEdit(select);
    edit->setUp(id, index, grip);
    // When run fails, the command is deleted here; on success it is not deleted in this function.
    if (!edit->run()) {
        delete edit;
        return;
    }
    // The given touches are sent to the running command as a began event.
    if (touches)
        edit->sendEventTouchesBegan(touches, event);
}

void KyDrawGridEdit::setUp(const KcDbObjectId& id, int index, const KcGePoint3d& grip)
{
    // Any previous preview is discarded, so setUp may be called again.
    delete m_edit;
    m_edit = nullptr;
    m_id = id;
    m_gripIndex = index;
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    // When the entity does not open, the preview gets a null clone and worldDraw draws nothing.
    KcDbEntity* clone = entity.m_openStatus == Kcad::eOk ? gridEditCopy(entity.m_pObject) : nullptr;
    m_edit = new KyDrawGridEditEntity(clone, grip, index);
}

KcEdJigCommand::DragStatus KyDrawGridEdit::sampler()
{
    KcGePoint3d point;
    // Both a touch end and a button press are accepted as points.
    const DragStatus status = acquirePoint(point, KcEdJig::kAcceptTouchEnded | KcEdJig::kAcceptButtonDown);
    if (status == kNormal && m_edit)
        m_edit->setCurrent(point);
    return status;
}

KcEdJigCommand::DoneStatius KyDrawGridEdit::done(DragStatus status)
{
    // A cancelled or failed drag leaves the entity unchanged; every path answers 1.
    if (status != kNormal || !m_edit)
        return 1;
    // kStayPixels is converted into drawing units for the current control, so the threshold stays
    // the same size on screen. A drag no longer than that moves nothing.
    const double stay = KyDraw::ViewLongToDocCoord(KyDraw::GetCurOcxHandle(), kStayPixels);
    const KcGeVector3d offset = m_edit->current() - m_edit->gripPoint();
    if (offset.length() <= stay)
        return 1;
    bool moved = false;
    {
        KcDbObjectPointer<KcDbEntity> entity(m_id, KcDb::kForWrite);
        if (entity.m_openStatus == Kcad::eOk) {
            KcArray<int> indices;
            indices.append(m_gripIndex);
            moved = entity.m_pObject->moveGripPointsAt(indices, offset) == Kcad::eOk;
        }
    }
    if (moved && m_select)
        m_select->selectAgain(m_id);
    return 1;
}

bool KyDrawGridEdit::exitCommand(bool)
{
    delete m_edit;
    m_edit = nullptr;
    // Clearing the preview and the id means a later done finds no edit.
    m_id.setNull();
    return true;
}

KyDrawGridEditRegistrar::KyDrawGridEditRegistrar()
    : m_listener(KyDrawEvent::create(
          KyDrawEvent::kInitialized,
          [](KyDrawEventData*) {
              Ky::kcedRegCmds()->addCommand(kGripEditGroup, kGripEditName, 0, &KyDrawGridEditRegistrar::gripEditCommand);
              return 0;
          },
          true, nullptr))
{
    m_listener->addListener();
}

KyDrawGridEditRegistrar::~KyDrawGridEditRegistrar()
{
    delete m_listener;
}

void KyDrawGridEditRegistrar::gripEditCommand()
{
    // Nothing happens when there is no document data or no pick handler.
    KyAppFuctionDocData* data = KyDrawApp::getAppFuctionDocData(nullptr);
    if (KyDrawSelect* select = data ? data->drawSelect() : nullptr)
        select->startGripEdit();
}

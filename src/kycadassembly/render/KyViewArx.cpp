/*
 * Ties a document's OpenGL view to three background drawers (layout background, grid,
 * coordinate-system icon) and to an optional renderer of block instances. The constructor
 * registers the drawers with the view's background manager, and the destructor removes and deletes
 * them. The instance renderer exists only from onCreateOpenGL until onDestroyOpenGL, and each
 * instance call does nothing (or answers false) while it is absent. A window paint runs in this
 * order: the command director's UI-thread timer work, the document's entities waiting for display,
 * the background caches for the document's view data, then the base paint. Calls that clear,
 * regenerate or cache GL data make the window's context current for their scope.
 */
#include "KyViewArx.h"

#include "CCmdRunDirector.h"
#include "KcDbDatabase.h"
#include "KyBackGroundManage.h"
#include "KyCoordinateSystemDraw.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyDocArx.h"
#include "KyGridDraw.h"
#include "KyLayoutBackground.h"
#include "KyLayoutViewport.h"
#include "KyOpenGLWindows.h"
#include "KyRegen.h"
#include "KyViewData.h"

namespace
{
// The regeneration factor that re-bases the view by its default rule.
constexpr double kDefaultRegenFactor = -1.0;

// Null when the view has no document or the document is not a KyDocArx; callers then skip their
// document-specific steps.
KyDocArx* arxDocumentOf(const KyViewBase& view)
{
    return dynamic_cast<KyDocArx*>(view.GetDoc());
}
} // namespace

// The three drawers are owned by this view and registered so that the manager's fire calls reach
// them.
KyViewArx::KyViewArx(KyDocBase* doc)
    : KyViewBase(doc), m_grid(new KyGridDraw(this)), m_ucsIcon(new KyCoordinateSystemDraw(this)),
      m_layoutBackground(new KyLayoutBackground(this))
{
    KyBackGroundManage* drawers = getBackGroundManage();
    // Registration order is layout background, grid, icon; the destructor removes them in the same
    // order.
    drawers->RegisterReactor(m_layoutBackground);
    drawers->RegisterReactor(m_grid);
    drawers->RegisterReactor(m_ucsIcon);
}

KyViewArx::~KyViewArx()
{
    // A view destroyed without OnDestroy frees its GL side in its own
    // context while the window lives.
    if (getGLWindows()) {
        KyGLTmpSetCurrentContext current(getGLWindows());
        onDestroyOpenGL();
    }
    // The drawers leave the manager before they are deleted, so the manager is not left pointing
    // at freed drawers.
    KyBackGroundManage* drawers = getBackGroundManage();
    drawers->RemoveReactor(m_layoutBackground);
    drawers->RemoveReactor(m_grid);
    drawers->RemoveReactor(m_ucsIcon);
    delete m_grid;
    delete m_ucsIcon;
    delete m_layoutBackground;
}

// displayHandle is turned into view data by KyLayoutViewport::ViewDataOf, and that view data is
// handed to the manager's cache-creation fire call.
void KyViewArx::createBackgroundCaches(void* displayHandle)
{
    // Without a window there is no context to build GL data in.
    if (!getGLWindows())
        return;
    KyGLTmpSetCurrentContext current(getGLWindows());
    getBackGroundManage()->fireCreateCanche(KyLayoutViewport::ViewDataOf(displayHandle));
}

// A document without a display handle paints nothing here, not even the base paint.
void KyViewArx::KyOpenGlWindows_OnPaint()
{
    KyDocBase* doc = GetDoc();
    void* handle = doc ? doc->DisplayHandle() : nullptr;
    if (!handle)
        return;
    // Pending UI-thread timer work runs before the waiting entities are drawn and before the
    // caches are built, so this paint sees its effects.
    CCmdRunDirector::getInstance(true)->callUiThreadTimerFuntion();
    if (KyDocArx* document = arxDocumentOf(*this))
        document->WordDrawWaitDisplayEntity();
    createBackgroundCaches(handle);
    KyViewBase::KyOpenGlWindows_OnPaint();
}

// False without drawing when there is no display handle; otherwise the base's answer, given after
// the caches are built.
bool KyViewArx::OnPaint(const double* modelView, const double* projection)
{
    KyDocBase* doc = GetDoc();
    void* handle = doc ? doc->DisplayHandle() : nullptr;
    if (!handle)
        return false;
    createBackgroundCaches(handle);
    return KyViewBase::OnPaint(modelView, projection);
}

// setViewSize reports through regen whether the logic mapping moved. Logic coordinates made with
// the old mapping no longer match, so only then is the document regenerated with the default
// factor.
void KyViewArx::onSize()
{
    KyDocBase* doc = GetDoc();
    KyViewData* viewData = doc ? KyLayoutViewport::ViewDataOf(doc->DisplayHandle()) : nullptr;
    if (!viewData)
        return;
    // Must start false: setViewSize only ever sets it to true.
    bool regen = false;
    viewData->setViewSize(getWidth(), getHeight(), regen);
    KyDocArx* document = arxDocumentOf(*this);
    if (regen && document)
        Ky::Regen(document->KcApDoc(), kDefaultRegenFactor, KcDbObjectId::kNull, true, nullptr);
}

// Makes the instance renderer once. A second call keeps the existing one, and without a window
// none is made.
void KyViewArx::onCreateOpenGL()
{
    if (getGLWindows() && !m_instances)
        m_instances = new KyDisplayBlockReocrdSpaces(GetDoc());
}

// Works in whatever context is current; the destructor makes the window's context current before
// calling it. m_instances is reset to null so the guarded calls below do nothing afterwards.
void KyViewArx::onDestroyOpenGL()
{
    delete m_instances;
    m_instances = nullptr;
    m_layoutBackground->onDestroyOpenGL();
    m_grid->onDestroyOpenGL();
    m_ucsIcon->onDestroyOpenGL();
}

void KyViewArx::clearOpenGL_InstanceDraw()
{
    if (!m_instances)
        return;
    KyGLTmpSetCurrentContext current(getGLWindows());
    m_instances->clear();
}

void KyViewArx::invalidVboVaoEboForInstances()
{
    if (m_instances)
        m_instances->invalidVboVaoEbo();
}

void KyViewArx::onDrawInstance(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyVBO::stuDrawParam* param)
{
    if (m_instances)
        m_instances->draw(manager, viewData, param);
}

// A null spaceId means the database's current space. Without a KyDocArx nothing is regenerated.
void KyViewArx::regenOpenGLInstance(const KcDbObjectId& spaceId, bool all)
{
    if (!m_instances)
        return;
    KcDbObjectId space = spaceId;
    if (space.isNull()) {
        KyDocArx* document = arxDocumentOf(*this);
        if (!document)
            return;
        space = document->DataBase().currentSpaceId();
    }
    KyGLTmpSetCurrentContext current(getGLWindows());
    // The stop callback always answers false, so the regeneration is never cut short.
    m_instances->regen(space, [] { return false; }, all);
}

// False when there is no instance renderer; otherwise the renderer's own answer, computed with the
// window's context current.
bool KyViewArx::reRegenOneBlockRecord(const KcDbObjectId& blockRecordId)
{
    if (!m_instances)
        return false;
    KyGLTmpSetCurrentContext current(getGLWindows());
    return m_instances->reRegenOneBlockRecord(blockRecordId);
}

void KyViewArx::upBlockRefForOpenGLInstance(KcDbEntity* entity)
{
    if (m_instances)
        m_instances->upBlockRef(entity);
}

void KyViewArx::deleteBlockRefForOpenGLInstance(KcDbEntity* entity)
{
    if (m_instances)
        m_instances->deleteBlockRef(entity);
}

void KyViewArx::highlightDisplayForOpenGLInstance(KcDbEntity* entity, bool highlight)
{
    if (m_instances)
        m_instances->highlightBlockRef(entity, highlight);
}

void KyViewArx::HitTestForOsnap_InstanceDraw(const KcDbObjectId& referenceId, const KcGeMatrix3d& transform,
                                             const KcGePoint3d& point, const std::function<bool()>& stop,
                                             const std::function<void(const KcGeMatrix3d&, const KcDbObjectId&)>& hit,
                                             double aperture)
{
    if (m_instances)
        m_instances->hitTestForOsnap(referenceId, transform, point, stop, hit, aperture);
}

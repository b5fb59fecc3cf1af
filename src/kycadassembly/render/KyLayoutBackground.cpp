/*
 * Builds and draws the paper sheet behind a layout view: the sheet fill, a shadow band along its
 * lower and right edges, the sheet outline, and the printable rectangle inside the margins.
 * setData stores the sheet box and margins. clearCanche marks the geometry stale and moves the
 * current GL sets into the trash. createCanche releases trashed names, rebuilds the four vertex
 * lists from corners mapped through viewData->DToS, and uploads them. draw copies the sets and
 * draws them in the order fill, shadow, outline, printable. The sets, vertex copies, trash and
 * rebuild flag are shared under m_mutex, and GL names are released only after the lock is dropped.
 */
#include "KyLayoutBackground.h"

#include <algorithm>

#include <glad/gl.h>

#include "KernelData.h"
#include "KyLayoutViewport.h"
#include "KyViewData.h"

namespace
{
// The shadow band is this fraction of the sheet's larger side wide, and
// starts this many band widths in from the corners.
constexpr double kShadowFraction = 0.0057;
constexpr double kShadowInsetFactor = 2.1;

// RGBA colours for the fixed parts; the fill colour comes from m_color at draw time.
const float kShadowColour[4] = {0.25f, 0.25f, 0.25f, 1.0f};
const float kOutlineColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kPrintableColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
} // namespace

KyLayoutBackground::KyLayoutBackground(KyViewArx* view) : m_view(view) {}

KyLayoutBackground::~KyLayoutBackground() = default;

// Only stores the values and leaves m_needRebuild alone, so they appear after the next clearCanche
// or a rebuild already pending. The origin's z is used for corner A only.
void KyLayoutBackground::setData(KcGePoint3d origin, double width, double height, double left, double right,
                                 double top, double bottom)
{
    m_x = origin.x;
    m_y = origin.y;
    m_z = origin.z;
    m_width = width;
    m_height = height;
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

double KyLayoutBackground::shadowWidth(double width, double height)
{
    // Example: a 297 by 210 sheet gives 297 * 0.0057 = 1.6929 for the width, and 1.6929 * 2.1 =
    // 3.555 for the inset.
    return std::max(width, height) * kShadowFraction;
}

double KyLayoutBackground::shadowInset(double width, double height)
{
    return shadowWidth(width, height) * kShadowInsetFactor;
}

// Appends six floats, xyz of p1 then of p2, narrowed to float, as one GL_LINES segment.
void KyLayoutBackground::pushLine(std::vector<float>& vertices, const KcGePoint3d& p1, const KcGePoint3d& p2)
{
    for (const KcGePoint3d* p : {&p1, &p2})
        vertices.insert(vertices.end(), {float(p->x), float(p->y), float(p->z)});
}

// Appends nine floats for one GL_TRIANGLES triangle.
void KyLayoutBackground::pushTriangle(std::vector<float>& vertices, const KcGePoint3d& p1, const KcGePoint3d& p2,
                                      const KcGePoint3d& p3)
{
    pushLine(vertices, p1, p2);
    vertices.insert(vertices.end(), {float(p3.x), float(p3.y), float(p3.z)});
}

// p1 and p2 are opposite corners; the two triangles share the diagonal p1 to p2, and the new
// corners take p1's z.
void KyLayoutBackground::pushRect(std::vector<float>& vertices, const KcGePoint3d& p1, const KcGePoint3d& p2)
{
    const KcGePoint3d q1(p1.x, p2.y, p1.z);
    const KcGePoint3d q2(p2.x, p1.y, p1.z);
    pushTriangle(vertices, p1, q1, p2);
    pushTriangle(vertices, p1, q2, p2);
}

// Callers must hold m_mutex; every caller in this file does.
void KyLayoutBackground::retireSets()
{
    for (KyGLObjectSet& set : m_sets)
        m_trash.take(set);
}

void KyLayoutBackground::clearCanche()
{
    // Safe to call from any thread holding no GL context, because the names are only queued here;
    // createCanche or onDestroyOpenGL deletes them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_needRebuild = true;
    retireSets();
}

void KyLayoutBackground::onDestroyOpenGL()
{
    // The trash is swapped out under the lock and released after it, so no GL delete runs while
    // the mutex is held.
    KyGLObjectTrash trash;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        retireSets();
        // A window made again for this view builds the sheet again.
        m_needRebuild = true;
        std::swap(trash, m_trash);
    }
    trash.release();
}

void KyLayoutBackground::createCanche(KyViewData* viewData)
{
    // The trash is emptied on every call, even when nothing needs rebuilding.
    KyGLObjectTrash trash;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(trash, m_trash);
    }
    trash.release();
    if (!viewData)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // While hidden, the flag stays set, so the sheet is built on the first call after it is
        // shown again.
        if (!m_needRebuild || !m_show)
            return;
        // Clearing the flag before building lets a clearCanche made during the build set it again;
        // the loop at the end checks for that.
        m_needRebuild = false;
        retireSets();
        std::swap(trash, m_trash);
    }
    // The old sets are freed before the new ones are made.
    trash.release();

    // A lower left, B lower right, C upper right, D upper left.
    const KcGePoint3d a = viewData->DToS(KcGePoint3d(m_x, m_y, m_z));
    const KcGePoint3d b = viewData->DToS(KcGePoint3d(m_x + m_width, m_y, 0.0));
    const KcGePoint3d c = viewData->DToS(KcGePoint3d(m_x + m_width, m_y + m_height, 0.0));
    const KcGePoint3d d = viewData->DToS(KcGePoint3d(m_x, m_y + m_height, 0.0));
    std::vector<float> lists[kPartCount];

    // The loop A-D-C-B-A closes as four separate segments.
    pushLine(lists[kOutline], a, d);
    pushLine(lists[kOutline], d, c);
    pushLine(lists[kOutline], c, b);
    pushLine(lists[kOutline], b, a);

    pushTriangle(lists[kFill], a, d, c);
    pushTriangle(lists[kFill], a, b, c);

    // The shadow widths are added to the rebased corners as drawing units.
    const double s = shadowWidth(m_width, m_height);
    const double t = shadowInset(m_width, m_height);
    const KcGePoint3d p1(a.x + t, a.y - s, 0.0), p2(b.x + s, b.y, 0.0), p3(a.x + t, b.y, 0.0),
        p4(b.x + s, a.y - s, 0.0);
    pushTriangle(lists[kShadow], p1, p3, p2);
    pushTriangle(lists[kShadow], p1, p4, p2);
    const KcGePoint3d q1(b.x, b.y - s, 0.0), q2(c.x + s, c.y - t, 0.0), q3(b.x, c.y - t, 0.0),
        q4(c.x + s, b.y - s, 0.0);
    pushTriangle(lists[kShadow], q1, q3, q2);
    pushTriangle(lists[kShadow], q1, q4, q2);

    // Each printable corner moves inward from its sheet corner by the margins times f; with f = 2
    // and m_left = 5, m1.x is a.x + 10.
    const double f = viewData->getSmallScale();
    const KcGePoint3d m1(a.x + f * m_left, a.y + f * m_bottom, 0.0), m2(b.x - f * m_right, b.y + f * m_bottom, 0.0),
        m3(c.x - f * m_right, c.y - f * m_top, 0.0), m4(d.x + f * m_left, d.y - f * m_top, 0.0);
    pushLine(lists[kPrintable], m1, m2);
    pushLine(lists[kPrintable], m2, m3);
    pushLine(lists[kPrintable], m3, m4);
    pushLine(lists[kPrintable], m4, m1);

    // Upload happens without the mutex held, so draw and clearCanche are not blocked by it.
    KyGLObjectSet sets[kPartCount];
    for (int part = 0; part < kPartCount; ++part)
        sets[part].buildInOrder(lists[part]);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A clearCanche since the lists were begun hands the new names over too.
    for (int part = 0; part < kPartCount; ++part) {
        m_sets[part] = sets[part];
        m_vertices[part] = std::move(lists[part]);
        if (m_needRebuild)
            m_trash.take(m_sets[part]);
    }
}

void KyLayoutBackground::draw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4*,
                              const ky_cocos2d::Mat4*)
{
    // Nothing is drawn unless the sheet is shown, the handle has view data, that view is in paper
    // space, and the global paper option is on.
    const KyViewData* viewData = KyLayoutViewport::ViewDataOf(displayHandle);
    if (!m_show || !viewData || !viewData->isPaperSpace() || !Ky::isShowLayoutPaper())
        return;
    KyGLObjectSet sets[kPartCount];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The name fields are copied under the lock, so a createCanche that swaps sets mid-draw
        // cannot change them halfway through the loop.
        std::copy(std::begin(m_sets), std::end(m_sets), sets);
    }
    const float fill[4] = {m_color.r, m_color.g, m_color.b, m_color.a};
    const struct
    {
        Part part;
        const float* colour;
        uint32_t mode;
    } steps[] = {{kFill, fill, GL_TRIANGLES},
                 {kShadow, kShadowColour, GL_TRIANGLES},
                 {kOutline, kOutlineColour, GL_LINES},
                 {kPrintable, kPrintableColour, GL_LINES}};
    for (const auto& step : steps) {
        // A part is skipped when its set is empty or the plain program cannot be set up with its
        // colour.
        if (sets[step.part].empty() || !KyGLObjects::usePlainProgram(manager, step.colour))
            continue;
        sets[step.part].draw(step.mode);
    }
}

bool KyLayoutBackground::needRebuild()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_needRebuild;
}

// Returns a copy of the floats last uploaded for the part, three per vertex.
std::vector<float> KyLayoutBackground::vertices(Part part)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vertices[part];
}

KyGLObjectSet KyLayoutBackground::glSet(Part part)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sets[part];
}

// Counts queued names plus each non-zero buffer, index and array name of the current sets; four
// sets each holding a vertex buffer and array, with no index buffer and an empty trash, give 8.
size_t KyLayoutBackground::glNamesHeld()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = m_trash.buffers.size() + m_trash.vertexArrays.size();
    for (const KyGLObjectSet& set : m_sets)
        count += (set.vertexBuffer != 0) + (set.indexBuffer != 0) + (set.vertexArray != 0);
    return count;
}

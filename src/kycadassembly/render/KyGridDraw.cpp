/*
 * Builds and draws a drawing grid of minor and major lines for one view. DoNeedRegen reads
 * SNAPUNIT and GRIDMODE, picks a spacing, and builds the line vertices and GL object sets without
 * holding the mutex. It then publishes them under the mutex, unless clearCanche ran in the
 * meantime, which it detects through a counter. Replaced GL objects go to a trash that is released
 * outside the lock by the next DoNeedRegen or onDestroyOpenGL. draw copies the sets and colours
 * under the lock, then draws each set with a plain program.
 */
#include "KyGridDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glad/gl.h>

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KyBase.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDocArx.h"
#include "KyLayoutViewport.h"
#include "KyNumeric.h"
#include "KyViewArx.h"
#include "KyViewData.h"

namespace
{
// Neighbouring lines stay at least this many pixels apart.
constexpr double kLeastPixels = 21.0;
// A snap component below this, or a NaN, means no grid at all.
constexpr double kSmallestSnap = 0.000001;
// The least line gap in drawing units must fall between these two bounds. Outside them the grid is
// counted as built but has no lines.
constexpr double kSmallestLength = 0.0000001;
constexpr double kLargestLength = 900000000.0;
// Every fifth line is a major one.
constexpr int kMajorEvery = 5;
// The region is a square this many times the view's larger side.
constexpr double kRegionSides = 6.0;
// 16-bit indices.
constexpr size_t kMostVertices = 65534;

KyDabebaseSystemVariable* variablesOf(KyViewArx* view)
{
    // Returns null if the view, the document or the database is missing.
    auto* document = view ? dynamic_cast<KyDocArx*>(view->GetDoc()) : nullptr;
    KcDbDatabaseImp* database = document ? document->DataBase().getImpDatabase() : nullptr;
    return database ? database->SysVar() : nullptr;
}

ky_cocos2d::Color4F grey(int level)
{
    // Turns a 0-255 level into an opaque grey.
    const float value = float(level) / 255.0f;
    return ky_cocos2d::Color4F(value, value, value, 1.0f);
}
} // namespace

KyGridDraw::Spacing KyGridDraw::spacing(double snapX, double snapY, double unitsPerPixel, double& spacingX,
                                        double& spacingY)
{
    // The comparisons are negated so that NaN snap values also fail.
    if (!(snapX >= kSmallestSnap) || !(snapY >= kSmallestSnap))
        return Spacing::kNoGrid;
    const double least = kLeastPixels * unitsPerPixel;
    if (!(least >= kSmallestLength) || least > kLargestLength)
        return Spacing::kNoLines;
    spacingX = snapX;
    spacingY = snapY;
    const double smaller = std::min(snapX, snapY);
    // If the snap already leaves 21 pixels between lines, the snap itself is the spacing.
    if (least <= smaller)
        return Spacing::kLines;
    const double ratio = least / smaller;
    // This guard keeps the ratio in range before it is converted to an integer.
    if (ratio >= double(std::numeric_limits<int32_t>::max()))
        return Spacing::kNoLines;
    const int64_t q = int64_t(ratio);
    const int64_t k = q / kMajorEvery;
    const int64_t r = q - kMajorEvery * k;
    // Rounds the ratio's whole part to a multiple of five: remainders 0-2 round down and 3-4 round
    // up. For example, snap 10 and 2 units per pixel give least 42 and ratio 4.2. Then q = 4, r =
    // 4, e = 5, and the spacing is 50.
    int64_t e = r <= 2 ? kMajorEvery * k : kMajorEvery * k + kMajorEvery;
    if (e < 0)
        return Spacing::kNoLines;
    if (e == 0)
        e = 1;
    spacingX = spacingY = double(e) * snapY;
    return Spacing::kLines;
}

void KyGridDraw::greyLevels(int colorType, int& minor, int& major)
{
    // Colour type 1 gets light greys (230 and 200). Every other type gets dark ones (20 and 50).
    const bool whiteBackground = colorType == 1;
    minor = whiteBackground ? 230 : 20;
    major = whiteBackground ? 200 : 50;
}

KyGridDraw::KyGridDraw(KyViewArx* view) : m_view(view) {}

KyGridDraw::~KyGridDraw() = default;

void KyGridDraw::Lines::add(const float* from, const float* to)
{
    // Indices are 16-bit. buildLines stops adding at kMostVertices, which keeps them in range.
    const uint16_t first = uint16_t(vertices.size() / 3);
    vertices.insert(vertices.end(), from, from + 3);
    vertices.insert(vertices.end(), to, to + 3);
    indices.push_back(first);
    indices.push_back(uint16_t(first + 1));
}

void KyGridDraw::SetNeedRegen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_needRegen = true;
}

void KyGridDraw::SetGridMode(int32_t mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gridMode = mode;
}

void KyGridDraw::clearLocked()
{
    // The caller must hold m_mutex. GL sets are not freed here: they are moved to the trash, which
    // is released later outside the lock.
    m_trash.take(m_minorSet);
    m_trash.take(m_majorSet);
    m_minor = Lines();
    m_major = Lines();
    // Lets draw skip until the next rebuild.
    m_built = false;
}

void KyGridDraw::clearCanche()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clearLocked();
    // Bumping this counter lets a DoNeedRegen already in progress find out that its results are
    // out of date.
    ++m_clears;
}

void KyGridDraw::onDestroyOpenGL()
{
    KyGLObjectTrash trash;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_trash.take(m_minorSet);
        m_trash.take(m_majorSet);
        // A window made again for this view builds the lines again.
        if (m_built)
            m_needRegen = true;
        // The trash is swapped out under the lock and released after it, so GL objects are never
        // freed while the mutex is held.
        std::swap(trash, m_trash);
    }
    trash.release();
}

void KyGridDraw::createCanche(KyViewData* viewData)
{
    // Builds only when a regeneration has been requested.
    DoNeedRegen(viewData);
}

void KyGridDraw::DoNeedRegen(KyViewData* viewData)
{
    KyGLObjectTrash trash;
    bool rebuild = false;
    uint32_t clears = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // This snapshot is compared again before publishing.
        clears = m_clears;
        // The request is cleared only when a rebuild actually runs, so a null viewData leaves it
        // pending.
        rebuild = m_needRegen && viewData;
        if (rebuild) {
            m_needRegen = false;
            clearLocked();
        }
        std::swap(trash, m_trash);
    }
    trash.release();
    if (!rebuild)
        return;

    // GRIDMODE is read again on each rebuild, and the value is stored with the results, replacing
    // any mode set earlier through SetGridMode. If the variable cannot be read, the mode is 0.
    int32_t mode = 0;
    if (KyDabebaseSystemVariable* variables = variablesOf(m_view)) {
        int value = 0;
        if (variables->GetSysVar("GRIDMODE", value))
            mode = value;
    }
    Lines minor;
    Lines major;
    bool linesBuilt = false;
    // built is false only when there is no grid. If built is true but linesBuilt is false, the
    // grid counts as built with no lines, so no GL sets are made.
    const bool built = buildLines(viewData, minor, major, linesBuilt);
    KyGLObjectSet minorSet;
    KyGLObjectSet majorSet;
    if (linesBuilt) {
        minorSet.build(minor.vertices, minor.indices);
        majorSet.build(major.vertices, major.indices);
    }
    int minorLevel = 0;
    int majorLevel = 0;
    greyLevels(viewData->GetViewColorType(), minorLevel, majorLevel);

    std::lock_guard<std::mutex> lock(m_mutex);
    // The sets just made go to the trash, and nothing is published.
    if (clears != m_clears) {
        // Emptied while it was built: the new names go the same way.
        m_trash.take(minorSet);
        m_trash.take(majorSet);
        return;
    }
    m_gridMode = mode;
    m_built = built;
    m_minorColor = grey(minorLevel);
    m_majorColor = grey(majorLevel);
    m_minor = std::move(minor);
    m_major = std::move(major);
    // The old sets were already moved to the trash by clearLocked.
    m_minorSet = minorSet;
    m_majorSet = majorSet;
}

bool KyGridDraw::buildLines(KyViewData* viewData, Lines& minor, Lines& major, bool& linesBuilt)
{
    KyDabebaseSystemVariable* variables = variablesOf(m_view);
    KcGePoint3d snap(0.0, 0.0, 0.0);
    if (variables)
        variables->GetSysVar("SNAPUNIT", snap);
    // Drawing units per pixel.
    const double unitsPerPixel = viewData->VlongToDlong(1.0);
    double sx = 0.0;
    double sy = 0.0;
    const Spacing found = spacing(snap.x, snap.y, unitsPerPixel, sx, sy);
    if (found == Spacing::kNoGrid)
        return false;
    if (found == Spacing::kNoLines)
        return true;

    // The lower-left corner of the region, in drawing units.
    const double width = viewData->GetVxlong();
    const double height = viewData->GetVylong();
    const double larger = std::max(width, height);
    // The region is a square centred on the view, kRegionSides times its larger side.
    const double half = kRegionSides / 2.0 * larger;
    const KcGePoint3d corner = viewData->getSmallCoordinatesToDoc() *
                               viewData->VToS(KcGePoint3d(width / 2.0 - half, height / 2.0 + half, 0.0));
    double x0 = corner.x;
    double y0 = corner.y;
    const double side = unitsPerPixel * kRegionSides * larger;
    // The x start moves right to the next multiple of the spacing. With sx = 10, 23 becomes 30 and
    // -23 becomes -20.
    const double fx = std::fmod(x0, sx);
    if (!KyT::IsZero(fx, KyBase::kDblEpsilon))
        x0 = fx > 0.0 ? x0 + sx - fx : x0 - fx;
    const double fy = std::fmod(y0, sy);
    // The y start moves down to a multiple of the spacing. With sy = 10, 23 becomes 20 and -23
    // becomes -30.
    if (!KyT::IsZero(fy, KyBase::kDblEpsilon))
        y0 = fy > 0.0 ? y0 - fy : y0 - fy - sy;
    // The length is cut to whole spacings, then to whole groups of five, so the last line is
    // major. For example, side 437 and sx 10 give a length of 430, then 400, which is 41 lines
    // with every fifth one major.
    const double lengthX = side - std::fmod(side, sx);
    const double xEnd = x0 + lengthX - std::fmod(lengthX, kMajorEvery * sx);
    const double lengthY = side - std::fmod(side, sy);
    const double yEnd = y0 + lengthY - std::fmod(lengthY, kMajorEvery * sy);

    const KcGeMatrix3d& toSmall = viewData->getDocToSmallCoordinates();
    auto add = [&](int count, const KcGePoint3d& from, const KcGePoint3d& to) {
        // Lines whose index is a multiple of five go to the major set.
        Lines& lines = count % kMajorEvery == 0 ? major : minor;
        // Lines beyond the 16-bit index limit are dropped without notice.
        if (lines.vertices.size() / 3 >= kMostVertices)
            return;
        const KcGePoint3d a = toSmall * from;
        const KcGePoint3d b = toSmall * to;
        const float p[3] = {float(a.x), float(a.y), float(a.z)};
        const float q[3] = {float(b.x), float(b.y), float(b.z)};
        lines.add(p, q);
    };
    // Each position is x0 + j * sx rather than a running sum, so no rounding error builds up. The
    // <= comparison includes the end line.
    for (int j = 0; x0 + j * sx <= xEnd; ++j)
        add(j, KcGePoint3d(x0 + j * sx, y0, 0.0), KcGePoint3d(x0 + j * sx, yEnd, 0.0));
    for (int i = 0; y0 + i * sy <= yEnd; ++i)
        add(i, KcGePoint3d(x0, y0 + i * sy, 0.0), KcGePoint3d(xEnd, y0 + i * sy, 0.0));
    linesBuilt = true;
    return true;
}

void KyGridDraw::draw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4*,
                      const ky_cocos2d::Mat4*)
{
    if (!KyLayoutViewport::ViewDataOf(displayHandle))
        return;
    KyGLObjectSet minorSet;
    KyGLObjectSet majorSet;
    ky_cocos2d::Color4F minorColour;
    ky_cocos2d::Color4F majorColour;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Nothing is drawn while the grid is off or not built. Copies are taken so the drawing
        // runs without the lock.
        if (m_gridMode == 0 || !m_built)
            return;
        minorSet = m_minorSet;
        majorSet = m_majorSet;
        minorColour = m_minorColor;
        majorColour = m_majorColor;
    }
    const float minorRgba[4] = {minorColour.r, minorColour.g, minorColour.b, minorColour.a};
    // Each set is drawn only when it holds objects and the plain program could be set up with its
    // colour.
    if (!minorSet.empty() && KyGLObjects::usePlainProgram(manager, minorRgba))
        minorSet.draw(GL_LINES);
    const float majorRgba[4] = {majorColour.r, majorColour.g, majorColour.b, majorColour.a};
    if (!majorSet.empty() && KyGLObjects::usePlainProgram(manager, majorRgba))
        majorSet.draw(GL_LINES);
}

bool KyGridDraw::isBuilt()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_built;
}

bool KyGridDraw::needRegen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_needRegen;
}

int32_t KyGridDraw::gridMode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gridMode;
}

ky_cocos2d::Color4F KyGridDraw::minorColor()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_minorColor;
}

ky_cocos2d::Color4F KyGridDraw::majorColor()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_majorColor;
}

std::vector<float> KyGridDraw::vertices(bool major)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock.
    return major ? m_major.vertices : m_minor.vertices;
}

std::vector<uint16_t> KyGridDraw::indices(bool major)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return major ? m_major.indices : m_minor.indices;
}

KyGLObjectSet KyGridDraw::glSet(bool major)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return major ? m_majorSet : m_minorSet;
}

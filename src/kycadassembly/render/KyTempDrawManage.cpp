/*
 * Owns temporary overlays keyed by id and draws them as part of the document's paint. add gives
 * each overlay a fresh id, which also becomes its starting draw order, and creates two paint
 * listeners once. The before-paint listener draws the under-content overlays and the after-paint
 * listener draws the over-content overlays, each sorted by draw order. remove, clear and the
 * destructor delete the overlays they drop, so the manager owns each overlay it holds.
 */
#include "KyTempDrawManage.h"

#include "KyDrawEventManager.h"
#include "KyTempDraw.h"

namespace
{
// Ids above this start again at 1.
constexpr uint32_t kLastIdBeforeWrap = 4294967290u;
} // namespace

KyTempDrawManage::KyTempDrawManage(KyDocBase* doc) : m_doc(doc) {}

KyTempDrawManage::~KyTempDrawManage()
{
    delete m_paintListener;
    delete m_backGroundListener;
    clear();
}

bool KyTempDrawManage::add(KyTempDraw* draw)
{
    if (!draw)
        return false;
    // Callers read 0 as no overlay, and an id in use keeps its overlay: skip
    // both, so that every added overlay is kept under a fresh id.
    do {
        // Example: with m_lastId at 4294967290 the step gives 4294967291, which is past the limit
        // and becomes 0. Since 0 is refused, the loop steps again to 1, or on to 2 if 1 is still
        // held.
        ++m_lastId;
        if (m_lastId > kLastIdBeforeWrap)
            m_lastId = 0;
    } while (m_lastId == 0 || m_draws.count(m_lastId));
    draw->m_id = m_lastId;
    draw->m_drawOrder = int32_t(m_lastId);
    draw->m_doc = m_doc;
    m_draws.emplace(m_lastId, draw);
    regist();
    return true;
}

KyTempDraw* KyTempDrawManage::get(uint32_t id) const
{
    const auto found = m_draws.find(id);
    return found == m_draws.end() ? nullptr : found->second;
}

bool KyTempDrawManage::remove(int32_t id)
{
    const auto found = m_draws.find(uint32_t(id));
    if (found == m_draws.end())
        return false;
    KyTempDraw* draw = found->second;
    m_draws.erase(found);
    delete draw;
    return true;
}

void KyTempDrawManage::clear()
{
    // Swapped out first, so m_draws is already empty while the overlays are deleted. m_lastId goes
    // back to 0, so the next added overlay gets id 1.
    std::map<uint32_t, KyTempDraw*> draws;
    draws.swap(m_draws);
    for (auto& entry : draws)
        delete entry.second;
    m_lastId = 0;
}

void KyTempDrawManage::regen()
{
    for (auto& entry : m_draws)
        entry.second->regen();
}

void KyTempDrawManage::regist()
{
    if (!m_paintListener)
        m_paintListener = KyDrawEvent::create(
                              KyDrawEvent::kAfterPaint, [this](KyDrawEventData* data) { return drawOnPaint(data); },
                              true, m_doc)
                              ->addListener();
    if (!m_backGroundListener)
        m_backGroundListener =
            KyDrawEvent::create(
                KyDrawEvent::kBeforePaint, [this](KyDrawEventData* data) { return drawOnBackGroundPaint(data); },
                true, m_doc)
                ->addListener();
}

int KyTempDrawManage::drawOnPaint(KyDrawEventData* data)
{
    drawKind(KyTempDraw::kOverContent, data);
    return 0;
}

int KyTempDrawManage::drawOnBackGroundPaint(KyDrawEventData* data)
{
    drawKind(KyTempDraw::kUnderContent, data);
    return 0;
}

void KyTempDrawManage::drawKind(int32_t kind, KyDrawEventData* data)
{
    // Walked in id order, equal draw orders keep it.
    std::multimap<int32_t, KyTempDraw*> byOrder;
    for (auto& entry : m_draws)
        if (entry.second->drawKind() == kind)
            byOrder.emplace_hint(byOrder.upper_bound(entry.second->drawOrder()), entry.second->drawOrder(),
                                 entry.second);
    for (auto& entry : byOrder)
        entry.second->draw(data);
}

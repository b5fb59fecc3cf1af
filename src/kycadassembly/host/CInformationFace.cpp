/*
 * Keeps a progress bar's real range and position and scales them to at most 45 shown steps.
 * SetProgressBarRange resets both positions and fixes the scale that SetProgressBarPos and
 * StepProgressBar then apply. RetSet returns everything to a one-step bar with an empty tip.
 */
#include "CInformationFace.h"

namespace
{
constexpr uint32_t kMostDisplaySteps = 45;
} // namespace

CInformationFace::~CInformationFace() = default;

void CInformationFace::Notify() {}

void CInformationFace::SetProgressBarRange(uint32_t range)
{
    m_range = range;
    m_showRange = kMostDisplaySteps;
    // A range of 0 counts as one step. Example: a range of 90 gives a scale of 0.5, so position 30
    // shows as 15; a range of 20 shows 20 steps at scale 1.
    const uint32_t steps = range == 0 ? 1 : range;
    if (steps < kMostDisplaySteps) {
        m_showRange = steps;
        m_scale = 1.0;
    } else {
        // Kept at single precision, as the bar has always been scaled.
        m_scale = static_cast<float>(static_cast<double>(kMostDisplaySteps) / steps);
    }
    if (m_scale <= 0.0)
        m_scale = 1.0;
    m_showPos = 0;
    m_pos = 0;
}

void CInformationFace::SetProgressBarPos(uint32_t pos)
{
    m_pos = pos;
    m_showPos = static_cast<uint32_t>(pos * m_scale);
}

void CInformationFace::StepProgressBar()
{
    SetProgressBarPos(m_pos + 1);
}

void CInformationFace::RetSet()
{
    m_showRange = 1;
    m_showPos = 0;
    m_show = 0;
    m_scale = 1.0;
    m_range = 1;
    m_pos = 0;
    m_tip = "";
}

#pragma once

#include <cstdint>

#include "KyExport.h"
#include "KyStringA.h"

// A progress bar and a tip text as a host keeps them: the range and position
// as the caller counts them, and the same scaled to at most 45 display steps
// for a bar of fixed size. Hosts derive from it and override Notify to
// repaint; the engine makes none.
class KYCAD_API CInformationFace
{
public:
    CInformationFace() = default;
    CInformationFace(const CInformationFace&) = default;
    CInformationFace& operator=(const CInformationFace&) = default;
    virtual ~CInformationFace();

    // Does nothing here.
    virtual void Notify();

    // A new range: at most 45 display steps (0 counts as 1), both positions 0.
    void SetProgressBarRange(uint32_t range);
    // The display position follows at the scale, truncated.
    void SetProgressBarPos(uint32_t pos);
    // One step on.
    void StepProgressBar();
    // Range and display range 1, the rest cleared.
    void RetSet();

    void ShowProgressBar(int32_t show) { m_show = show; }
    int32_t IsShowProgressBar() const { return m_show; }
    // Null sets "".
    void SetTipInfo(const char* tip) { m_tip = tip ? tip : ""; }
    KyStringA GetTipInfo() const { return m_tip; }

    uint32_t GetProgressBarRange() const { return m_range; }
    uint32_t GetProgressBarPos() const { return m_pos; }
    uint32_t GetShowProgressBarRange() const { return m_showRange; }
    uint32_t GetShowProgressBarPos() const { return m_showPos; }

private:
    KyStringA m_tip;
    int32_t m_show = 0;
    uint32_t m_showRange = 10;
    uint32_t m_showPos = 0;
    double m_scale = 1.0;
    uint32_t m_range = 10;
    uint32_t m_pos = 0;
};

#pragma once

#include "KyExport.h"

// Marks the kernel as regenerating block instances at a view scale for its
// lifetime, and puts back the mark and scale it found. A graphic-unit builder
// made meanwhile repeats a dash pattern at most 300 times instead of 3000.
// Not copied. thread: the drawing thread; the state is process-wide.
class KYCAD_API KyTempSetRegneBlockInstance
{
public:
    explicit KyTempSetRegneBlockInstance(double viewScale);
    virtual ~KyTempSetRegneBlockInstance();
    KyTempSetRegneBlockInstance(const KyTempSetRegneBlockInstance&) = delete;
    KyTempSetRegneBlockInstance& operator=(const KyTempSetRegneBlockInstance&) = delete;

    // False and 1.0 outside every scope.
    static bool isRegneBlockInstance();
    static double regneBlockInstanceViewScale();

private:
    bool m_savedFlag;
    double m_savedScale;
};

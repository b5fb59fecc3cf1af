#pragma once

#include <cstdint>

#include "KyDisplayParam.h"
#include "KyExport.h"

// Scoped display-colour override, held by the wipeout fill while it builds:
// while it lives, the display parameters draw in one explicit colour
// (colour kind 3, the line graphic property reading the guard's own colour
// word, its alpha byte 0); the destructor puts back the colour kind and the
// property's colour source. Not copyable.
// lifetime: the display parameters outlive the guard.
class KYCAD_API KyTempSetDisplayParamFill
{
public:
    KyTempSetDisplayParamFill(Ky::stuDisplayParam* param, uint32_t colour);
    ~KyTempSetDisplayParamFill();
    KyTempSetDisplayParamFill(const KyTempSetDisplayParamFill&) = delete;
    KyTempSetDisplayParamFill& operator=(const KyTempSetDisplayParamFill&) = delete;

private:
    Ky::stuDisplayParam* m_param;
    Ky::stuLineGraphProperty* m_property = nullptr;
    uint8_t m_savedKind = 0;
    const uint32_t* m_savedColour = nullptr;
    uint32_t m_colour;
};

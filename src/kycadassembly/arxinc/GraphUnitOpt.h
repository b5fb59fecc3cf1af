#pragma once

#include "KyExport.h"

class KyViewData;

// The least graphic-unit builder the point display needs: it turns nothing
// into graphic units yet and only knows the view data of the display it
// serves, which sizes points given in view units. thread: the drawing pass's.
class KYCAD_API GraphUnitOpt
{
public:
    // lifetime of `viewData` (may be null): at least the builder's.
    explicit GraphUnitOpt(KyViewData* viewData = nullptr);
    virtual ~GraphUnitOpt();

    // The view data of the builder's display, or null when it serves none.
    KyViewData* GetViewData() const;

private:
    KyViewData* m_viewData;
};

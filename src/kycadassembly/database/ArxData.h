#pragma once

#include "KyExport.h"
#include "database/KyArxSystemEventReactor.h"

// The engine state object. Building it registers the engine's own
// system-event reactor; destroying it removes that reactor again, so the
// system-event manager never keeps a pointer to a reactor that is gone.
class KYCAD_API ArxData
{
public:
    ArxData();
    virtual ~ArxData();

    ArxData(const ArxData&) = delete;
    ArxData& operator=(const ArxData&) = delete;

    KySystemEventReactor* systemEventReactor() { return &m_systemEventReactor; }

private:
    KyArxSystemEventReactor m_systemEventReactor;
};

#pragma once

#include "KySystemEventReactor.h"

// The engine's own system-event reactor, created and registered by
// ArxData::init and removed again by ArxData::release. It is where the start
// of each command will set the undo mark of the document's database.
class KyArxSystemEventReactor : public KySystemEventReactor
{
};

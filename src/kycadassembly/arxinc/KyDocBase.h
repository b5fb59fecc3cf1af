#pragma once

#include "KyExport.h"

// The base of every open document of the engine.
class KYCAD_API KyDocBase
{
public:
    KyDocBase() = default;
    virtual ~KyDocBase();

    KyDocBase(const KyDocBase&) = delete;
    KyDocBase& operator=(const KyDocBase&) = delete;
};

#pragma once

#include "KcadErrorStatus.h"
#include "fileformat/KyFileObject.h"

// The system variables section: the "SysVar" tag, the fields of the
// database's system variables, then their named values as one resbuf chain.
// Ids in either part are keys until the end of the read.
class KyFileSystemVariable : public KyFileObject
{
public:
    KyFileSystemVariable() = default;
    ~KyFileSystemVariable() override;

    virtual Kcad::ErrorStatus write();
    // eKyWebSysVarTag for a wrong tag, else the chain's status.
    virtual Kcad::ErrorStatus read();
};

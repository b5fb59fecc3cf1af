#pragma once

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KyExport.h"

class KcDbProxyEntityImp;

// An entity that stands for one whose class this engine cannot create: a
// custom entity read without its class (it keeps the record's data and
// pieces and writes them back unchanged) or a placeholder for a record of a
// built-in class this engine does not know (dropped after reading). The least
// a drawing file and temporary recolouring need: the stored record and
// class, and the colour of its pieces; drawing, editing and the proxy
// protocol come with the custom and proxy entities.
// thread: its database's.
class KYCAD_API KcDbProxyEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbProxyEntity);

public:
    KcDbProxyEntity();
    ~KcDbProxyEntity() override;

    KcDbProxyEntityImp* getKcDbProxyEntityImp() const;

    // Gives every sub-entity (the pieces it carries) that opens for write the
    // colour, with their own sub-entities. Asserts write access; 0.
    Kcad::ErrorStatus setSubEntityColor(const KcCmColor& color);
};

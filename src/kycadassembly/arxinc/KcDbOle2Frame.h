#pragma once

#include "KcDbEntity.h"
#include "KcRectangle3d.h"
#include "KyExport.h"

// An embedded OLE object shown in a frame rectangle; the engine does not
// draw it. The least the image organiser of the host needs: the class, its
// creator and the frame rectangle; the embedded document, its texts and its
// filing come with the complex entities. thread: its database's.
class KYCAD_API KcDbOle2Frame : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbOle2Frame);

public:
    KcDbOle2Frame();
    ~KcDbOle2Frame() override;

    // The four corners of the frame, as they were set.
    void position(KcRectangle3d& rectangle) const;
    void setPosition(const KcRectangle3d& rectangle);

private:
    KcRectangle3d m_position;
};

#include "CEntSelJig.h"

namespace
{
struct Answer
{
    bool set = false;
    int status = CEntSelJig::kDragCancel;
    KcGePoint3d point;
    bool lastOffsetInput = false;
};

Answer& answer()
{
    static Answer given;
    return given;
}
} // namespace

CEntSelJig::~CEntSelJig() = default;

int CEntSelJig::run(KcGePoint3d& point, const char*)
{
    answer().lastOffsetInput = m_offsetInput;
    if (!answer().set)
        return kDragCancel;
    if (answer().status == kDragNormal)
        point = answer().point;
    return answer().status;
}

void CEntSelJig::SetAnswer(int status, const KcGePoint3d& point)
{
    answer().set = true;
    answer().status = status;
    answer().point = point;
}

void CEntSelJig::ClearAnswer()
{
    answer() = Answer();
}

bool CEntSelJig::LastRunOffsetInput()
{
    return answer().lastOffsetInput;
}

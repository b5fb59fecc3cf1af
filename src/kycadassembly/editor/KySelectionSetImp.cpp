#include "KySelectionSetImp.h"

#include <utility>

namespace
{
struct SelectionBodies
{
    Ky::SSAddFunction add;
    Ky::SSDelFunction del;
    Ky::SSFreeFunction free;
    Ky::SSLengthFunction length;
    Ky::SSNameFunction name;
    Ky::SSGetFunction get;
};

SelectionBodies& bodies()
{
    static SelectionBodies installed;
    return installed;
}

// The installed body's answer, or the error answer without one.
template <class Body, class... Args>
int answer(const Body& body, Args&&... args)
{
    return body ? body(std::forward<Args>(args)...) : KyRb::kError;
}

template <class Body>
Body replace(Body& slot, Body body)
{
    std::swap(slot, body);
    return body;
}
} // namespace

namespace Ky
{
int kcedSSAddImp(const ads_name entity, const ads_name set, ads_name result)
{
    return answer(bodies().add, entity, set, result);
}

int kcedSSDelImp(const ads_name entity, const ads_name set)
{
    return answer(bodies().del, entity, set);
}

int kcedSSFreeImp(const ads_name set)
{
    return answer(bodies().free, set);
}

int kcedSSLengthImp(const ads_name set, int32_t* length)
{
    return answer(bodies().length, set, length);
}

int kcedSSNameImp(const ads_name set, int32_t index, ads_name entity)
{
    return answer(bodies().name, set, index, entity);
}

int kcedSSGetImp(const char* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set,
                 const char* options, KcGePoint3d* corner1, KcGePoint3d* corner2, double pickDistance, bool highlight,
                 bool wholeGroups)
{
    return answer(bodies().get, mode, point1, point2, filter, set, options, corner1, corner2, pickDistance, highlight,
                  wholeGroups);
}

SSAddFunction SetSSAddFunction(SSAddFunction body)
{
    return replace(bodies().add, std::move(body));
}

SSDelFunction SetSSDelFunction(SSDelFunction body)
{
    return replace(bodies().del, std::move(body));
}

SSFreeFunction SetSSFreeFunction(SSFreeFunction body)
{
    return replace(bodies().free, std::move(body));
}

SSLengthFunction SetSSLengthFunction(SSLengthFunction body)
{
    return replace(bodies().length, std::move(body));
}

SSNameFunction SetSSNameFunction(SSNameFunction body)
{
    return replace(bodies().name, std::move(body));
}

SSGetFunction SetSSGetFunction(SSGetFunction body)
{
    return replace(bodies().get, std::move(body));
}
} // namespace Ky

#pragma once

#include <cstdint>
#include <functional>

#include "KyExport.h"

// Runs the completion of a file opening, and counts the font loads the
// opening waits for. The count is a plain value: one thread at a time.
class KYCAD_API KyPrepareOpenFileCompletion
{
public:
    using Function = std::function<void(void*)>;

    // lifetime: until destroyInstance.
    static KyPrepareOpenFileCompletion* getInstance();
    static void destroyInstance();

    // Calls function(data) before it returns; an empty function is ignored.
    void RunTask(const Function& function, void* data);

    void setNeedFontLoadResultConut(int32_t count) { m_needFontLoadCount = count; }
    // The font loader calls this when one load finishes.
    void ReleaseOneNeedFontLoadResultConut() { --m_needFontLoadCount; }
    int32_t getNeedFontLoadResultConut() const { return m_needFontLoadCount; }

private:
    KyPrepareOpenFileCompletion() = default;
    ~KyPrepareOpenFileCompletion() = default;
    KyPrepareOpenFileCompletion(const KyPrepareOpenFileCompletion&) = delete;
    KyPrepareOpenFileCompletion& operator=(const KyPrepareOpenFileCompletion&) = delete;

    static KyPrepareOpenFileCompletion* s_pInstance;
    int32_t m_needFontLoadCount = 0;
};

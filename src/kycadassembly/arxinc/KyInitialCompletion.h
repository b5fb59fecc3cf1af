#pragma once

#include <functional>

#include "KyExport.h"

// Runs a completion callback; on this platform at once, on the calling thread.
class KYCAD_API KyInitialCompletion
{
public:
    using Function = std::function<void(void*)>;

    // lifetime: until destroyInstance.
    static KyInitialCompletion* getInstance();
    static void destroyInstance();

    // Calls function(data) before it returns; an empty function is ignored.
    void RunTask(const Function& function, void* data);

private:
    KyInitialCompletion() = default;
    ~KyInitialCompletion() = default;
    KyInitialCompletion(const KyInitialCompletion&) = delete;
    KyInitialCompletion& operator=(const KyInitialCompletion&) = delete;

    static KyInitialCompletion* s_pInstance;
};

#pragma once

#include "KyExport.h"

struct KyTimeObjectData;

// The process-wide timer object. Its timing operations are part of the API but
// measure nothing in this engine.
class KYCAD_API KyTimeObject
{
public:
    KyTimeObject() = default;
    virtual ~KyTimeObject();
    KyTimeObject(const KyTimeObject& other) = default;
    KyTimeObject& operator=(const KyTimeObject& other) = default;

    // The static instance; lifetime: the whole process.
    static KyTimeObject* getInstance();

    // Stores the switch; nothing reads it.
    void SetOut(bool out);
    void ReSetTimer();
    void OutLasetTimer(const char* text);
    // Always 0.0.
    double GetLastTimer();

    static KyTimeObject s_instance;
    static bool m_isOutTimer;

private:
    // Owned; never set in this engine, so copies share nothing but null.
    KyTimeObjectData* m_data = nullptr;
};

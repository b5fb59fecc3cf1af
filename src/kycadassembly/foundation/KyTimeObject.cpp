/*
 * A single static instance with an empty data record; only SetOut stores anything (a static flag),
 * the timer methods do nothing and GetLastTimer always returns 0.
 */
#include "KyTimeObject.h"

struct KyTimeObjectData
{
};

KyTimeObject KyTimeObject::s_instance;
bool KyTimeObject::m_isOutTimer = false;

KyTimeObject::~KyTimeObject()
{
    delete m_data;
}

KyTimeObject* KyTimeObject::getInstance()
{
    return &s_instance;
}

void KyTimeObject::SetOut(bool out)
{
    m_isOutTimer = out;
}

void KyTimeObject::ReSetTimer() {}

void KyTimeObject::OutLasetTimer(const char*) {}

double KyTimeObject::GetLastTimer()
{
    return 0.0;
}

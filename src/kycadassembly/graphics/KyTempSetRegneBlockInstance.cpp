/*
 * Turns on block-instance regeneration with a given view scale in the shared kernel data while
 * this object lives, and puts back the previous flag and scale when it is destroyed, so nested
 * scopes each restore what they found; the static getters read the current values.
 */
#include "KyTempSetRegneBlockInstance.h"

#include "KernelData.h"

KyTempSetRegneBlockInstance::KyTempSetRegneBlockInstance(double viewScale)
{
    KernelData& kernel = KernelData::get();
    m_savedFlag = kernel.regenBlockInstance;
    m_savedScale = kernel.blockInstanceViewScale;
    kernel.regenBlockInstance = true;
    kernel.blockInstanceViewScale = viewScale;
}

KyTempSetRegneBlockInstance::~KyTempSetRegneBlockInstance()
{
    KernelData& kernel = KernelData::get();
    kernel.regenBlockInstance = m_savedFlag;
    kernel.blockInstanceViewScale = m_savedScale;
}

bool KyTempSetRegneBlockInstance::isRegneBlockInstance()
{
    return KernelData::get().regenBlockInstance;
}

double KyTempSetRegneBlockInstance::regneBlockInstanceViewScale()
{
    return KernelData::get().blockInstanceViewScale;
}

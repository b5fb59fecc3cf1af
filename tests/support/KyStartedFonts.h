#pragma once

// The engine's font managers started for the length of a test that runs
// without a started kernel: the SHX manager with its default fonts, and a
// TrueType manager when the kernel has none. The kernel's state is put back
// afterwards.

#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyTrueTypeFontManager.h"

class KyStartedFonts
{
public:
    KyStartedFonts()
    {
        KernelData& kernel = KernelData::get();
        kernel.shxFilesManager->Init();
        if (!kernel.trueTypeFontManager) {
            kernel.trueTypeFontManager = new KyTTF::KyTrueTypeFontManager();
            kernel.trueTypeFontManager->init();
            m_ownTrueType = true;
        }
    }
    ~KyStartedFonts()
    {
        KernelData& kernel = KernelData::get();
        kernel.shxFilesManager->Clear();
        if (m_ownTrueType) {
            delete kernel.trueTypeFontManager;
            kernel.trueTypeFontManager = nullptr;
        }
    }
    KyStartedFonts(const KyStartedFonts&) = delete;
    KyStartedFonts& operator=(const KyStartedFonts&) = delete;

private:
    bool m_ownTrueType = false;
};

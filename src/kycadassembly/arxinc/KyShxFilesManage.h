#pragma once

#include <map>

#include "KyExport.h"
#include "KyStringA.h"

// The SHX font manager: finds and opens SHX font files in the engine's font
// folder and keeps the default text font and default big font.
class KYCAD_API KyShxFilesManage
{
public:
    KyShxFilesManage();
    virtual ~KyShxFilesManage();

    // Clears the manager and opens the default fonts from Ky::GetShxFileDir.
    // A font that cannot be opened is reported to the debugger output; the
    // built-in fallback stands in for it. Always true.
    bool Init();

    // Makes `name` the default text (big) font; with `load` the file is opened
    // first and false is returned, changing nothing, when that fails.
    bool SetDefaultText(const KyStringA& name, bool load);
    bool SetDefaultBigText(const KyStringA& name, bool load);

    static const char* GetDefTxtShx();
    static const char* GetDefBigTxtShx();

    // Whether the named font file was opened (false for a fallback stand-in).
    bool IsLoaded(const KyStringA& name) const;
    void Clear();

private:
    bool openFontFile(const KyStringA& name);

    // lower-case file name -> whether the file could be opened
    std::map<KyStringA, bool> m_files;
};

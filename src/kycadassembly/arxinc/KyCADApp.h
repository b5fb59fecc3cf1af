#pragma once

#include <string>

#include "KyExport.h"

// The engine for the whole process, as a host embeds it: the log, start-up and
// shut-down. A host makes one with the public constructor before anything else
// and destroys it (or calls Free) at the end.
// thread: the host's UI thread.
class KYCAD_API KyCADApp
{
public:
    // Becomes the instance and starts the engine.
    KyCADApp();
    // An owning object shuts the engine down.
    virtual ~KyCADApp();
    KyCADApp(const KyCADApp&) = delete;
    KyCADApp& operator=(const KyCADApp&) = delete;

    // The host's object, or the fallback object built at load (which never
    // starts or stops the engine).
    static KyCADApp& instance();
    static KyCADApp* s_pInstance;

    // Shuts the engine down; always true.
    bool Free();
    static void InitWorkDir(const std::string& dir);
    // Writes a line at once, whatever the filter.
    static void Log(const char* text);
    static void SetDefaultTrueTypeFontFile(const char* name);
    static void SetOpenGlThread(bool isOpenGlThread);
    static void SetUseUtf8(bool useUtf8);

protected:
    // notOwner true: neither becomes the instance nor starts the engine.
    explicit KyCADApp(bool notOwner);
    // Opens the log and starts the engine.
    void Init();
    void UnInit();

private:
    bool m_notOwner;
};

#pragma once

#include <functional>
#include <string>

#include "KyExport.h"

// The engine for the whole process, as a host embeds it: the log, start-up
// and shut-down, main-thread calls, the timer tick and global settings. A
// host makes one with the public constructor on its UI thread before
// anything else, and destroys it (or calls Free) at the end. The log goes to
// "KyCADLib/" in the engine's per-user private temporary folder, in files
// named "kycadlib_...".
// thread: the host's UI thread, except CallMain.
class KYCAD_API KyCADApp
{
public:
    // Becomes the instance and starts the engine.
    KyCADApp();
    // An owning object shuts the engine down and clears the instance.
    virtual ~KyCADApp();
    KyCADApp(const KyCADApp&) = delete;
    KyCADApp& operator=(const KyCADApp&) = delete;

    // The host's object, or the fallback object built at load (which never
    // starts or stops the engine).
    static KyCADApp& instance();
    static KyCADApp* s_pInstance;

    // Shuts the engine down; always true.
    bool Free();
    // Runs `function` on the UI thread (KyDraw::CallMain). thread: any.
    static void CallMain(const std::function<void()>& function, bool async);
    // The UI-thread timer tick of the command runner: queued main-thread
    // calls, posted messages and handed-over commands run here. The host
    // calls it regularly.
    static void CallMainIdeaTimer();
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

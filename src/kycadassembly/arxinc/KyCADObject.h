#pragma once

#include "KyExport.h"

class KcDbDatabase;
class KyOcxObject;
struct resbuf;

// One drawing without a window, as a host embeds it for reading, converting
// and writing files: a windowless control of 1700 x 1200 with its document
// and database. ReadFile and WriteFile answer 0 on success, -1 without a
// control and -2 when the operation failed.
// thread: the host's UI thread.
class KYCAD_API KyCADObject
{
public:
    KyCADObject() = default;
    // Frees the control.
    virtual ~KyCADObject();
    KyCADObject(const KyCADObject&) = delete;
    KyCADObject& operator=(const KyCADObject&) = delete;

    // Makes the windowless control when there is none yet; true in every
    // case, also when the engine could not make one (not started).
    bool Create();
    // The control, or null. lifetime: until this object is destroyed.
    void* getOcxHandle() const { return m_control; }
    // The control's drawing, or null.
    KcDbDatabase* GetDatabase() const;
    // Makes the control the current one; false without a control.
    bool MakeCurrent();
    // Reads the file into the control's drawing and regenerates it.
    int ReadFile(const char* path);
    // Saves the drawing (compression mode 1), without preloading file.
    int WriteFile(const char* path);
    // Queues the command with `params` (taken) for the control's document;
    // false without a control, else true whatever the queueing answered.
    bool SendStringToExecute(const char* command, resbuf* params);

private:
    friend class KyCADView;

    KyOcxObject* m_control = nullptr;
};

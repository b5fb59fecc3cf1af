#pragma once

#include <cstdint>
#include <vector>

#include "KyExport.h"

class KyDocBase;

// A tool that registers with a document's message manager to see input while
// no command takes it (the pan and zoom tool, transparent commands). The
// least the document needs: it knows its document and handles nothing yet.
// thread: the host's.
class KYCAD_API IIntelliCmd
{
public:
    explicit IIntelliCmd(KyDocBase* doc = nullptr) : m_doc(doc) {}
    virtual ~IIntelliCmd() = default;
    IIntelliCmd(const IIntelliCmd&) = delete;
    IIntelliCmd& operator=(const IIntelliCmd&) = delete;
    void SetDoc(KyDocBase* doc) { m_doc = doc; }
    KyDocBase* GetDoc() const { return m_doc; }

private:
    KyDocBase* m_doc;
};

// The registered tools of a message strategy, newest first; not owned.
class KYCAD_API KyIntelliCmdList
{
public:
    // Puts `tool` at the front unless it is there already; null is ignored.
    void registIntelliCmd(IIntelliCmd* tool);
    // Removes `tool`; one not registered is ignored.
    void unRegistIntelliCmd(IIntelliCmd* tool);
    const std::vector<IIntelliCmd*>& intelliCmds() const { return m_tools; }

private:
    std::vector<IIntelliCmd*> m_tools;
};

// The message strategy of a document while no command runs. The least the
// document base needs: it only knows its document. thread: the host's.
class KYCAD_API KcWaitMsgProcStrategy : public KyIntelliCmdList
{
public:
    explicit KcWaitMsgProcStrategy(KyDocBase* doc) : m_doc(doc) {}
    virtual ~KcWaitMsgProcStrategy() = default;
    KcWaitMsgProcStrategy(const KcWaitMsgProcStrategy&) = delete;
    KcWaitMsgProcStrategy& operator=(const KcWaitMsgProcStrategy&) = delete;
    KyDocBase* document() const { return m_doc; }

private:
    KyDocBase* m_doc;
};

// The message strategy of a document while a command runs. The least the
// document base needs: it only knows its document. thread: the host's.
class KYCAD_API KcRuningMsgProcStrategy : public KyIntelliCmdList
{
public:
    explicit KcRuningMsgProcStrategy(KyDocBase* doc) : m_doc(doc) {}
    virtual ~KcRuningMsgProcStrategy() = default;
    KcRuningMsgProcStrategy(const KcRuningMsgProcStrategy&) = delete;
    KcRuningMsgProcStrategy& operator=(const KcRuningMsgProcStrategy&) = delete;
    KyDocBase* document() const { return m_doc; }

private:
    KyDocBase* m_doc;
};

// The message manager of a document, to which its view passes every input
// event. The least the document and view bases need: it owns its two
// strategies and consumes no event yet (every input operation answers 0).
// Not copied. thread: the host's.
class KYCAD_API KyMessageManager
{
public:
    // Takes ownership of both strategies (either may be null).
    KyMessageManager(KcWaitMsgProcStrategy* waiting, KcRuningMsgProcStrategy* running, KyDocBase* doc);
    virtual ~KyMessageManager();
    KyMessageManager(const KyMessageManager&) = delete;
    KyMessageManager& operator=(const KyMessageManager&) = delete;

    // Non-zero when the event was consumed.
    virtual int64_t handleTouchesBegin(int count, int ids[], float xs[], float ys[]);
    virtual int64_t handleTouchesMove(int count, int ids[], float xs[], float ys[]);
    virtual int64_t handleTouchesEnd(int count, int ids[], float xs[], float ys[]);
    virtual int64_t handleTouchesCancel(int count, int ids[], float xs[], float ys[]);
    virtual int64_t mouseEvent(int button, int action, double x, double y);
    virtual int64_t mouseMove(double x, double y);
    virtual int64_t mouseScroll(double x, double y, double delta);
    virtual int64_t keyCallback(int key, int action);

    KyDocBase* document() const { return m_doc; }
    // Makes `tool` a tool of this manager's document and registers it with
    // both strategies (front of their lists, no duplicates).
    void RegistIntelliCmd(IIntelliCmd* tool);
    // Removes `tool` from both strategies.
    void unRegistIntelliCmd(IIntelliCmd* tool);
    KcWaitMsgProcStrategy* waitStrategy() const { return m_waiting; }
    KcRuningMsgProcStrategy* runningStrategy() const { return m_running; }

private:
    KcWaitMsgProcStrategy* m_waiting;
    KcRuningMsgProcStrategy* m_running;
    KyDocBase* m_doc;
};

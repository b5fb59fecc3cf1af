#pragma once

#include <cstdint>

#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

struct resbuf;
class KcEdCommandImp;
class KcEdCommandIteratorImp;
class KcEdCommandStackImp;

// The function a command runs: no arguments, no result.
typedef void (*KcRxFunctionPtr)();

// One registered command: group, global and local name, flags, the function
// it runs and a stored "undefined" switch the engine does not read. Of the
// flags the command runner reads 0x40000000 (run on the command thread),
// 0x1000000 (no undo mark) and 0x4000000 (no history entry); other bits are
// only stored. Copies carry every field. thread: not synchronised; see
// KcEdCommandStack for the commands the registry hands out.
// This class and KcEdCommandStack are runtime classes under "KcRxObject" that
// the engine's start-up class table leaves out: the first desc() of a started
// engine registers them.
class KYCAD_API KcEdCommand : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcEdCommand);

public:
    // Empty names, flags 3, no function, not undefined.
    KcEdCommand();
    KcEdCommand(const KcEdCommand& other);
    KcEdCommand& operator=(const KcEdCommand& other);
    ~KcEdCommand() override;

    // Null stores "".
    void SetGroupName(const char* name);
    void SetGlobalName(const char* name);
    void SetLocalName(const char* name);
    void SetCommandFlags(int32_t flags);
    void SetFunctionAddr(KcRxFunctionPtr function);
    void SetCommandUndef(bool undefined);

    // Never null. lifetime: until the name is set again or the command ends.
    const char* groupName() const;
    const char* globalName() const;
    const char* localName() const;
    int32_t commandFlags() const;
    KcRxFunctionPtr functionAddr() const;
    bool commandUndef() const;

private:
    KcEdCommandImp* m_pImp;
};

// Walks the registry's commands in the order of their upper-cased global
// names. It keeps its place by that name, not by a position in the map, and
// takes the registry's lock for each call: commands may be added or removed
// meanwhile. A step goes to the first name after the current one; when the
// current command was removed, command() is null and commandGroup() "" until
// the next step. Made by KcEdCommandStack::iterator; the caller deletes it.
// lifetime: the registry must outlive it. thread: one at a time.
class KYCAD_API KcEdCommandIterator : public KcRxObject
{
    friend class KcEdCommandStack;

public:
    ~KcEdCommandIterator() override;
    KcEdCommandIterator(const KcEdCommandIterator&) = delete;
    KcEdCommandIterator& operator=(const KcEdCommandIterator&) = delete;

    // True once past the last command.
    bool done() const;
    // False when already done; otherwise moves on and answers whether a
    // command is current afterwards.
    bool next();
    // The current command; null when done. lifetime: until it is removed.
    KcEdCommand* command() const;
    // The current command's group; "" when done. lifetime: as command().
    const char* commandGroup() const;

protected:
    // Takes ownership of `imp`.
    explicit KcEdCommandIterator(KcEdCommandIteratorImp* imp);

private:
    KcEdCommandIteratorImp* m_pImp;
};

// The engine's registry of named commands, keyed by the global name
// upper-cased in ASCII letters only (other bytes, UTF-8 included, stay as
// they are; keys compare byte by byte). While a command runs it also holds
// that command's argument list and name (KcEdCommandStackImpSetCommandParam).
// thread: any; every call takes the registry's one lock, so a host may
// register commands while the command thread looks them up. A command pointer
// handed out stays valid until that command is removed; registering its name
// again rewrites it in place, which must not race a reader of that command.
class KYCAD_API KcEdCommandStack : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcEdCommandStack);

public:
    KcEdCommandStack();
    // Releases the current arguments when a command's are still held.
    ~KcEdCommandStack() override;
    KcEdCommandStack(const KcEdCommandStack&) = delete;
    KcEdCommandStack& operator=(const KcEdCommandStack&) = delete;

    // Registers the command under its upper-cased global name, or rewrites
    // every field of the one already there (group included). Null texts count
    // as "". `command`, when given, receives the registered command.
    // Returns 0.
    Kcad::ErrorStatus addCommand(const char* groupName, const char* globalName, const char* localName,
                                 int32_t flags, KcRxFunctionPtr function, KcEdCommand** command = nullptr);
    // The same with the local name spelled as `globalName` is.
    Kcad::ErrorStatus addCommand(const char* groupName, const char* globalName, int32_t flags,
                                 KcRxFunctionPtr function, KcEdCommand** command = nullptr);

    // The command registered under the upper-cased name (null reads as ""),
    // or null. lifetime: until the command is removed.
    KcEdCommand* lookupGlobalCmd(const char* globalName) const;
    // The first command, in global-name order, whose local name equals the
    // text exactly (case-sensitive); null for none or a null text.
    // lifetime: until the command is removed.
    KcEdCommand* lookupLocalCmd(const char* localName) const;

    // A non-empty name removes the command of that global name from whatever
    // group holds it (the group is not consulted). An empty or null name
    // removes every command of the group (exact, case-sensitive; null reads
    // as ""); pointers to commands of other groups stay valid. Returns 0.
    Kcad::ErrorStatus removeCmd(const char* groupName, const char* commandName);
    // removeCmd(groupName, "").
    Kcad::ErrorStatus removeGroup(const char* groupName);

    // A new iterator on the first command. lifetime: owned by the caller.
    KcEdCommandIterator* iterator() const;

    // The running command's argument list; null when no command runs.
    // lifetime: until that command ends.
    resbuf* currentArguments() const;
    // The running command's name; "" when no command runs.
    KyStringA currentCommandName() const;

private:
    friend class KcEdCommandStackImpSetCommandParam;

    KcEdCommandStackImp* m_pImp;
};

// Makes a command's argument list and name the engine registry's current
// ones for the guard's life. The registry owns the list from construction:
// the destructor releases it once (Ky::kcutRelRb) and empties the name. A list
// still held from an earlier guard is released when replaced. Without a
// started engine the list is released at once. thread: the running command's.
class KYCAD_API KcEdCommandStackImpSetCommandParam
{
public:
    KcEdCommandStackImpSetCommandParam(resbuf* arguments, KyStringA name);
    virtual ~KcEdCommandStackImpSetCommandParam();
    KcEdCommandStackImpSetCommandParam(const KcEdCommandStackImpSetCommandParam&) = delete;
    KcEdCommandStackImpSetCommandParam& operator=(const KcEdCommandStackImpSetCommandParam&) = delete;
};

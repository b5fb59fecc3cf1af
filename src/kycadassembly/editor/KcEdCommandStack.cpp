/*
 * Holds commands keyed by upper-cased global name, together with the arguments and name of the
 * running command. addCommand stores a KcEdCommand by value in a std::map under the mutex,
 * replaces an existing entry with the same key in place, and hands out its address. Lookups,
 * removal and iterators use the same map; an iterator keeps a key rather than a map position and
 * finds it again on each step. KcEdCommandStackImpSetCommandParam puts arguments and a name on the
 * registry from Ky::kcedRegCmds while it lives, releases the resbuf it replaces, and clears both
 * when it is destroyed.
 */
#include "KcEdCommandStack.h"

#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "KcRxClass.h"
#include "KyDocumentFunctions.h"
#include "KyResbufList.h"

// The fields of one command; copied as a whole.
class KcEdCommandImp
{
public:
    virtual ~KcEdCommandImp() = default;

    bool undefined = false;
    // Flags are 3 until SetCommandFlags is called.
    int32_t flags = 3;
    KcRxFunctionPtr function = nullptr;
    std::string localName;
    std::string globalName;
    std::string groupName;
};

// The commands by upper-cased global name, held by value so that a command's
// address lasts until it is removed, and the running command's arguments
// (owned while set) and name. `lock` guards all three.
class KcEdCommandStackImp
{
public:
    // Arguments still set when the registry is destroyed are released with it.
    virtual ~KcEdCommandStackImp() { Ky::kcutRelRb(arguments); }

    // std::map nodes stay put when other keys are inserted or erased, so a handed-out KcEdCommand
    // address lasts until that key is erased.
    std::map<std::string, KcEdCommand> commands;
    resbuf* arguments = nullptr;
    std::string commandName;
    std::mutex lock;
};

// The registry walked and the key of the current command; no key once done.
class KcEdCommandIteratorImp
{
public:
    // Holds a reference, so the registry must outlive the iterator.
    explicit KcEdCommandIteratorImp(KcEdCommandStackImp& registry) : registry(registry) {}
    virtual ~KcEdCommandIteratorImp() = default;

    // The command under `key`, or null (also when done). Takes the lock.
    KcEdCommand* current() const
    {
        if (done)
            return nullptr;
        std::lock_guard<std::mutex> guard(registry.lock);
        const auto found = registry.commands.find(key);
        // The pointer is used after the lock is released and stays valid only while the command
        // remains registered.
        return found == registry.commands.end() ? nullptr : &found->second;
    }
    // Moves to the first command whose key sorts after `key` (`fromStart`:
    // the first command at all), or becomes done. Takes the lock.
    void moveAfter(bool fromStart)
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        // upper_bound finds the next key even if the current command was removed meanwhile, so the
        // walk continues.
        const auto found = fromStart ? registry.commands.begin() : registry.commands.upper_bound(key);
        done = found == registry.commands.end();
        key = done ? std::string() : found->first;
    }

    KcEdCommandStackImp& registry;
    std::string key;
    bool done = true;
};

namespace
{
// The registry's key of a command name: ASCII letters upper-cased, every
// other byte as it is (no locale is consulted). Null reads as "".
std::string commandRegistryKey(const char* name)
{
    // Example: "line" and "Line" both give the key "LINE".
    KyStringA key(name);
    key.MakeUpper();
    return std::move(key);
}

template <class RegistryClass>
KcRxObject* newCommandRegistryObject()
{
    // Factory used by the class registrations below.
    return new RegistryClass();
}
} // namespace

// These classes are not in the engine's start-up class table: the first
// lookup in a started engine registers them.
KCRX_DEFINE_MEMBERS_REGISTERED_ON_USE(KcEdCommand, "KcRxObject", &newCommandRegistryObject<KcEdCommand>, true)
KCRX_DEFINE_MEMBERS_REGISTERED_ON_USE(KcEdCommandStack, "KcRxObject", &newCommandRegistryObject<KcEdCommandStack>,
                                      true)

KcEdCommand::KcEdCommand() : m_pImp(new KcEdCommandImp()) {}

// Deep copy: each command owns its own set of fields.
KcEdCommand::KcEdCommand(const KcEdCommand& other) : KcRxObject(other), m_pImp(new KcEdCommandImp(*other.m_pImp)) {}

// Assignment copies the fields into this command's existing imp; its address does not change.
KcEdCommand& KcEdCommand::operator=(const KcEdCommand& other)
{
    *m_pImp = *other.m_pImp;
    return *this;
}

KcEdCommand::~KcEdCommand()
{
    delete m_pImp;
}

void KcEdCommand::SetGroupName(const char* name)
{
    // Null is stored as "", so the getters never return null.
    m_pImp->groupName = name ? name : "";
}

void KcEdCommand::SetGlobalName(const char* name)
{
    m_pImp->globalName = name ? name : "";
}

void KcEdCommand::SetLocalName(const char* name)
{
    m_pImp->localName = name ? name : "";
}

void KcEdCommand::SetCommandFlags(int32_t flags)
{
    m_pImp->flags = flags;
}

void KcEdCommand::SetFunctionAddr(KcRxFunctionPtr function)
{
    m_pImp->function = function;
}

void KcEdCommand::SetCommandUndef(bool undefined)
{
    m_pImp->undefined = undefined;
}

// Points into the command's own string and is valid until that name is set again or the command is
// destroyed.
const char* KcEdCommand::groupName() const
{
    return m_pImp->groupName.c_str();
}

const char* KcEdCommand::globalName() const
{
    return m_pImp->globalName.c_str();
}

const char* KcEdCommand::localName() const
{
    return m_pImp->localName.c_str();
}

int32_t KcEdCommand::commandFlags() const
{
    return m_pImp->flags;
}

KcRxFunctionPtr KcEdCommand::functionAddr() const
{
    return m_pImp->function;
}

bool KcEdCommand::commandUndef() const
{
    return m_pImp->undefined;
}

KcEdCommandIterator::KcEdCommandIterator(KcEdCommandIteratorImp* imp) : m_pImp(imp) {}

KcEdCommandIterator::~KcEdCommandIterator()
{
    delete m_pImp;
}

bool KcEdCommandIterator::done() const
{
    return m_pImp->done;
}

bool KcEdCommandIterator::next()
{
    // Once done, an iterator stays done.
    if (m_pImp->done)
        return false;
    m_pImp->moveAfter(false);
    return !m_pImp->done;
}

KcEdCommand* KcEdCommandIterator::command() const
{
    return m_pImp->current();
}

const char* KcEdCommandIterator::commandGroup() const
{
    const KcEdCommand* current = m_pImp->current();
    // Returns "" when the iterator is done or its command was removed.
    return current ? current->groupName() : "";
}

KcEdCommandStack::KcEdCommandStack() : m_pImp(new KcEdCommandStackImp()) {}

KcEdCommandStack::~KcEdCommandStack()
{
    delete m_pImp;
}

Kcad::ErrorStatus KcEdCommandStack::addCommand(const char* groupName, const char* globalName, const char* localName,
                                               int32_t flags, KcRxFunctionPtr function, KcEdCommand** command)
{
    // The stored global name is the key, so globalName() returns "LINE" for "line"; the local name
    // is kept as given.
    std::string key = commandRegistryKey(globalName);
    KcEdCommand registered;
    registered.SetGroupName(groupName);
    registered.SetGlobalName(key.c_str());
    registered.SetLocalName(localName);
    registered.SetCommandFlags(flags);
    registered.SetFunctionAddr(function);

    std::lock_guard<std::mutex> guard(m_pImp->lock);
    auto found = m_pImp->commands.find(key);
    if (found == m_pImp->commands.end())
        found = m_pImp->commands.emplace(std::move(key), registered).first;
    else
        found->second = registered;
    // The out parameter is optional.
    if (command)
        *command = &found->second;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcEdCommandStack::addCommand(const char* groupName, const char* globalName, int32_t flags,
                                               KcRxFunctionPtr function, KcEdCommand** command)
{
    // The local name is the global name as passed, not upper-cased.
    return addCommand(groupName, globalName, globalName, flags, function, command);
}

KcEdCommand* KcEdCommandStack::lookupGlobalCmd(const char* globalName) const
{
    const std::string key = commandRegistryKey(globalName);
    std::lock_guard<std::mutex> guard(m_pImp->lock);
    const auto found = m_pImp->commands.find(key);
    return found == m_pImp->commands.end() ? nullptr : &found->second;
}

// Linear, case-sensitive scan; if two commands share a local name, the one with the lower key
// wins.
KcEdCommand* KcEdCommandStack::lookupLocalCmd(const char* localName) const
{
    if (!localName)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_pImp->lock);
    for (auto& entry : m_pImp->commands) {
        if (std::strcmp(entry.second.localName(), localName) == 0)
            return &entry.second;
    }
    return nullptr;
}

Kcad::ErrorStatus KcEdCommandStack::removeCmd(const char* groupName, const char* commandName)
{
    const std::string key = commandRegistryKey(commandName);
    const std::string group = groupName ? groupName : "";
    std::lock_guard<std::mutex> guard(m_pImp->lock);
    // With a command name, only that key is erased and the group is ignored; a missing key still
    // returns eOk.
    if (!key.empty()) {
        m_pImp->commands.erase(key);
        return Kcad::eOk;
    }
    // Erased in place: the commands of other groups keep their addresses.
    for (auto entry = m_pImp->commands.begin(); entry != m_pImp->commands.end();)
        entry = group == entry->second.groupName() ? m_pImp->commands.erase(entry) : std::next(entry);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcEdCommandStack::removeGroup(const char* groupName)
{
    // An empty command name selects the whole-group path of removeCmd.
    return removeCmd(groupName, "");
}

KcEdCommandIterator* KcEdCommandStack::iterator() const
{
    // The caller owns the returned iterator.
    auto* imp = new KcEdCommandIteratorImp(*m_pImp);
    imp->moveAfter(true);
    return new KcEdCommandIterator(imp);
}

resbuf* KcEdCommandStack::currentArguments() const
{
    std::lock_guard<std::mutex> guard(m_pImp->lock);
    // The registry keeps ownership; the pointer is valid until the next parameter scope replaces
    // or clears the arguments.
    return m_pImp->arguments;
}

KyStringA KcEdCommandStack::currentCommandName() const
{
    std::lock_guard<std::mutex> guard(m_pImp->lock);
    return KyStringA(m_pImp->commandName);
}

// Takes ownership of `arguments`; without a registry they are released at once.
KcEdCommandStackImpSetCommandParam::KcEdCommandStackImpSetCommandParam(resbuf* arguments, KyStringA name)
{
    KcEdCommandStack* registry = Ky::kcedRegCmds();
    resbuf* replaced = arguments;
    if (registry) {
        std::lock_guard<std::mutex> guard(registry->m_pImp->lock);
        // The old arguments are swapped out under the lock and released after it.
        replaced = std::exchange(registry->m_pImp->arguments, arguments);
        registry->m_pImp->commandName = std::move(name);
    }
    Ky::kcutRelRb(replaced);
}

KcEdCommandStackImpSetCommandParam::~KcEdCommandStackImpSetCommandParam()
{
    KcEdCommandStack* registry = Ky::kcedRegCmds();
    if (!registry)
        return;
    resbuf* released = nullptr;
    {
        std::lock_guard<std::mutex> guard(registry->m_pImp->lock);
        // The arguments are taken out under the lock and released after it, and the name is
        // cleared.
        released = std::exchange(registry->m_pImp->arguments, nullptr);
        registry->m_pImp->commandName.clear();
    }
    Ky::kcutRelRb(released);
}

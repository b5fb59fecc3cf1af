/*
 * Exercises the command registry KcEdCommandStack: ASCII-only upper-casing of global names,
 * case-insensitive global and exact local lookup, rewriting an existing command when its name is
 * registered again, copying commands, removal by name and by group, iterators that survive
 * changes, and one thread adding while another looks up and iterates. Two command functions with
 * counters let the tests tell which function pointer a command holds. Engine fixture tests then
 * check the guard that sets the running command's arguments and name, and the runtime class
 * information of the registry types.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KcEdCommandStack.h"
#include "KcRxClass.h"
#include "KyCommandLineFunctions.h"
#include "KyDocumentFunctions.h"
#include "KyEngineFixture.h"
#include "KyResbufList.h"
#include "resbuf.h"

namespace
{
// Two command functions that differ in body, so that no linker folds them
// into one address.
int registryLineRuns = 0;
// Only registryLineRuns is ever raised by a call; registryRunCircle is compared by address and
// never called.
int registryCircleRuns = 0;
void registryRunLine()
{
    ++registryLineRuns;
}
void registryRunCircle()
{
    ++registryCircleRuns;
}

// The global names in iteration order.
std::vector<std::string> registeredGlobalNames(const KcEdCommandStack& registry)
{
    std::vector<std::string> names;
    // The caller owns the iterator from iterator(); done() is tested before command() is read, and
    // next() moves on.
    const std::unique_ptr<KcEdCommandIterator> walk(registry.iterator());
    for (; !walk->done(); walk->next())
        names.push_back(walk->command()->globalName());
    return names;
}

// Every field of a command, for setting and checking them all at once.
struct RegistryCommandFields
{
    // Null names may be given to the setters; the getters then read them back as "".
    const char* group;
    const char* global;
    const char* local;
    int32_t flags;
    KcRxFunctionPtr function;
    bool undefined;
};

void setCommandFields(KcEdCommand& command, const RegistryCommandFields& fields)
{
    command.SetGroupName(fields.group);
    command.SetGlobalName(fields.global);
    command.SetLocalName(fields.local);
    command.SetCommandFlags(fields.flags);
    command.SetFunctionAddr(fields.function);
    command.SetCommandUndef(fields.undefined);
}

// EXPECT_STREQ treats nullptr and "" as different, so expected names must be written as "" where a
// null was stored.
void expectCommandFields(const KcEdCommand& command, const RegistryCommandFields& fields)
{
    EXPECT_STREQ(command.groupName(), fields.group);
    EXPECT_STREQ(command.globalName(), fields.global);
    EXPECT_STREQ(command.localName(), fields.local);
    EXPECT_EQ(command.commandFlags(), fields.flags);
    EXPECT_EQ(command.functionAddr(), fields.function);
    EXPECT_EQ(command.commandUndef(), fields.undefined);
}

// Only a to z are raised; the bytes of multibyte UTF-8 letters pass unchanged, and an empty name
// registers as an empty name.
TEST(CommandRegistry, GlobalNamesAreUpperCasedInAsciiLettersOnly)
{
    const struct
    {
        const char* registered;
        const char* stored;
    } cases[] = {
        {"line", "LINE"},
        {"Ky_GridEdit", "KY_GRIDEDIT"},
        {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},         // ß keeps its two bytes
        {"caf\xC3\xA9", "CAF\xC3\xA9"},                   // é is not turned into É
        {"\xE7\x9B\xB4\xE7\xBA\xBFx", "\xE7\x9B\xB4\xE7\xBA\xBFX"},  // 直线x
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.registered);
        KcEdCommandStack registry;
        KcEdCommand* added = nullptr;
        // The five-argument form takes no local name, so the local name copies the spelling the
        // caller gave.
        EXPECT_EQ(registry.addCommand("Draw", c.registered, 0, &registryRunLine, &added), Kcad::eOk);
        ASSERT_NE(added, nullptr);
        EXPECT_STREQ(added->globalName(), c.stored);
        // The short form keeps the caller's spelling as the local name.
        EXPECT_STREQ(added->localName(), c.registered);
        // Looking up by the caller's spelling and by the stored spelling must find the same
        // object.
        EXPECT_EQ(registry.lookupGlobalCmd(c.registered), added);
        EXPECT_EQ(registry.lookupGlobalCmd(c.stored), added);
    }
}

TEST(CommandRegistry, GlobalLookupIgnoresCaseAndLocalLookupDoesNot)
{
    KcEdCommandStack registry;
    KcEdCommand* line = nullptr;
    // The six-argument form takes group, global name, local name, flags, function and an out
    // pointer to the stored command.
    registry.addCommand("Draw", "line", "Line", 0x40000000, &registryRunLine, &line);
    ASSERT_NE(line, nullptr);
    const struct
    {
        const char* name;
        bool global;
        bool local;
    } lookups[] = {
        {"LINE", true, false}, {"Line", true, true}, {"line", true, false},
        {"LINE ", false, false}, {"", false, false}, {nullptr, false, false},
    };
    // Global lookup folds case but not a trailing space; local lookup matches "Line" exactly;
    // empty and null names find nothing in either.
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.name ? lookup.name : "(null)");
        EXPECT_EQ(registry.lookupGlobalCmd(lookup.name), lookup.global ? line : nullptr);
        EXPECT_EQ(registry.lookupLocalCmd(lookup.name), lookup.local ? line : nullptr);
    }
    EXPECT_STREQ(line->globalName(), "LINE");
    EXPECT_STREQ(line->groupName(), "Draw");
    EXPECT_EQ(line->commandFlags(), 0x40000000);
    // Calling the stored pointer proves it is registryRunLine; the counter is reset afterwards so
    // it reads zero in the other tests.
    line->functionAddr()();
    EXPECT_EQ(registryLineRuns, 1);
    registryLineRuns = 0;
}

TEST(CommandRegistry, RegisteringANameAgainRewritesTheCommandInPlace)
{
    KcEdCommandStack registry;
    KcEdCommand* first = nullptr;
    registry.addCommand("Draw", "line", "Line", 0x40000000, &registryRunLine, &first);
    ASSERT_NE(first, nullptr);
    first->SetCommandUndef(true);

    KcEdCommand* second = nullptr;
    // The same name in upper case under another group returns the same object and keeps a single
    // entry; the null local name becomes "" and the undefined switch set just before is cleared.
    registry.addCommand("Edit", "LINE", nullptr, 0x1000005, &registryRunCircle, &second);
    EXPECT_EQ(second, first);
    EXPECT_EQ(registeredGlobalNames(registry), std::vector<std::string>{"LINE"});
    // Every field comes from the new registration, the stored switch too.
    expectCommandFields(*first, {"Edit", "LINE", "", 0x1000005, &registryRunCircle, false});
}

TEST(CommandRegistry, CommandsCopyEveryField)
{
    // A default command has empty names, flags 3, no function and is not undefined.
    expectCommandFields(KcEdCommand(), {"", "", "", 3, nullptr, false});

    const RegistryCommandFields circle = {"Draw", "CIRCLE", "Circle", 0x4000000, &registryRunCircle, true};
    KcEdCommand source;
    setCommandFields(source, circle);
    KcEdCommand copied(source);
    KcEdCommand assigned;
    assigned.SetLocalName("other");
    // The local name set beforehand proves the assignment overwrites every field.
    assigned = source;
    // Changing the source afterwards must not reach the copies; null names read as "".
    setCommandFields(source, {nullptr, nullptr, nullptr, 0, nullptr, false});
    expectCommandFields(source, {"", "", "", 0, nullptr, false});
    expectCommandFields(copied, circle);
    expectCommandFields(assigned, circle);
}

// Each case starts from LINE, ARC, CIRCLE and CIRCLE2 in Draw, MOVE in Edit and PLAIN with no
// group, and the expected lists show the walk runs in alphabetical order of global names. A name
// removes that one command whatever group is given, matched without case and not as a prefix
// (CIRCLE2 stays); an empty or null name removes the exact group, which is matched with case
// ("draw" removes nothing), and a null group takes the ungrouped PLAIN.
TEST(CommandRegistry, RemovalByNameIgnoresTheGroupAndByEmptyNameTakesTheExactGroup)
{
    const struct
    {
        const char* group;
        const char* name;
        bool wholeGroup;   // removeGroup(group) instead of removeCmd
        std::vector<std::string> left;
    } cases[] = {
        {"Draw", "circle", false, {"ARC", "CIRCLE2", "LINE", "MOVE", "PLAIN"}},
        {"Edit", "Circle", false, {"ARC", "CIRCLE2", "LINE", "MOVE", "PLAIN"}},
        {"Draw", "NOPE", false, {"ARC", "CIRCLE", "CIRCLE2", "LINE", "MOVE", "PLAIN"}},
        {"Draw", "", false, {"MOVE", "PLAIN"}},
        {"Draw", nullptr, false, {"MOVE", "PLAIN"}},
        {"Draw", nullptr, true, {"MOVE", "PLAIN"}},
        {"draw", nullptr, true, {"ARC", "CIRCLE", "CIRCLE2", "LINE", "MOVE", "PLAIN"}},
        {nullptr, nullptr, true, {"ARC", "CIRCLE", "CIRCLE2", "LINE", "MOVE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group ? c.group : "(null)") + " / " + (c.name ? c.name : "(null)"));
        KcEdCommandStack registry;
        for (const char* drawn : {"line", "arc", "circle", "circle2"})
            registry.addCommand("Draw", drawn, 0, &registryRunLine);
        registry.addCommand("Edit", "move", 0, &registryRunCircle);
        registry.addCommand(nullptr, "plain", 0, &registryRunCircle);
        // Every case expects eOk, including the ones that remove nothing.
        EXPECT_EQ(c.wholeGroup ? registry.removeGroup(c.group) : registry.removeCmd(c.group, c.name), Kcad::eOk);
        EXPECT_EQ(registeredGlobalNames(registry), c.left);
    }
}

// The pointer to MOVE is taken before 64 Draw commands are added, so growing and then emptying the
// registry must leave that object in place.
TEST(CommandRegistry, RemovingAGroupKeepsCommandsOfOtherGroupsWhereTheyWere)
{
    KcEdCommandStack registry;
    KcEdCommand* move = nullptr;
    registry.addCommand("Edit", "move", "Move", 0, &registryRunCircle, &move);
    for (int i = 0; i < 64; ++i)
        registry.addCommand("Draw", ("draw" + std::to_string(i)).c_str(), 0, &registryRunLine);
    registry.removeGroup("Draw");
    // Freed memory here would be reported by the address sanitizer.
    EXPECT_STREQ(move->globalName(), "MOVE");
    EXPECT_STREQ(move->localName(), "Move");
    EXPECT_STREQ(move->groupName(), "Edit");
    EXPECT_EQ(registry.lookupGlobalCmd("move"), move);
    EXPECT_EQ(registeredGlobalNames(registry), std::vector<std::string>{"MOVE"});
}

// On an empty registry, next() returns false and leaves the iterator done, with no command and an
// empty group.
TEST(CommandRegistry, AnIteratorOverNothingIsDoneAtOnce)
{
    const KcEdCommandStack registry;
    const std::unique_ptr<KcEdCommandIterator> walk(registry.iterator());
    EXPECT_TRUE(walk->done());
    EXPECT_FALSE(walk->next());
    EXPECT_TRUE(walk->done());
    EXPECT_EQ(walk->command(), nullptr);
    EXPECT_STREQ(walk->commandGroup(), "");
}

// After its current command is removed the iterator has no command yet is not done, and next()
// continues with the following name.
TEST(CommandRegistry, AnIteratorKeepsItsPlaceWhileCommandsComeAndGo)
{
    KcEdCommandStack registry;
    registry.addCommand("Draw", "arc", 0, &registryRunLine);
    registry.addCommand("Edit", "circle", 0, &registryRunLine);
    registry.addCommand("Draw", "line", 0, &registryRunLine);
    const std::unique_ptr<KcEdCommandIterator> walk(registry.iterator());
    ASSERT_FALSE(walk->done());
    EXPECT_STREQ(walk->command()->globalName(), "ARC");
    EXPECT_STREQ(walk->commandGroup(), "Draw");

    // The current command goes: no command, not done, and the walk goes on after it.
    registry.removeCmd(nullptr, "arc");
    EXPECT_FALSE(walk->done());
    EXPECT_EQ(walk->command(), nullptr);
    EXPECT_STREQ(walk->commandGroup(), "");
    // ALIGN sorts before the current position and is never visited, while ZOOM, added later but
    // sorting after LINE, is.
    registry.addCommand("Draw", "align", 0, &registryRunLine);
    EXPECT_TRUE(walk->next());
    EXPECT_STREQ(walk->command()->globalName(), "CIRCLE");
    EXPECT_STREQ(walk->commandGroup(), "Edit");
    registry.addCommand("Draw", "zoom", 0, &registryRunLine);
    EXPECT_TRUE(walk->next());
    EXPECT_STREQ(walk->command()->globalName(), "LINE");
    EXPECT_TRUE(walk->next());
    EXPECT_STREQ(walk->command()->globalName(), "ZOOM");
    // Past the end next() keeps returning false.
    EXPECT_FALSE(walk->next());
    EXPECT_TRUE(walk->done());
    EXPECT_FALSE(walk->next());
}

TEST(CommandRegistry, AHostRegistersWhileAnotherThreadLooksUp)
{
    KcEdCommandStack registry;
    // The host gives each command its index as flags, so the looker can check every field of a
    // found command.
    constexpr int kCommands = 3000;
    std::atomic<bool> hostDone{false};
    std::thread host([&] {
        for (int i = 0; i < kCommands; ++i) {
            registry.addCommand("Host", ("cmd" + std::to_string(i)).c_str(), i, &registryRunLine);
            // A group that comes and goes; the other thread never reads its commands.
            registry.addCommand("Scratch", "scratch", 0, &registryRunCircle);
            registry.removeGroup("Scratch");
        }
        hostDone = true;
    });
    int mismatches = 0;
    int found = 0;
    std::thread looker([&] {
        // The looker keeps going until the host has finished and it has made at least two rounds,
        // so the last rounds see the full registry.
        for (int round = 0; !hostDone || round < 2; ++round) {
            for (int i = 0; i < kCommands; i += 7) {
                const std::string name = "CMD" + std::to_string(i);
                if (const KcEdCommand* command = registry.lookupGlobalCmd(name.c_str())) {
                    ++found;
                    // The bool adds one for any found command whose name, flags or group differ.
                    mismatches += name != command->globalName() || command->commandFlags() != i ||
                                  std::string(command->groupName()) != "Host";
                }
                registry.lookupLocalCmd("scratch");
            }
            // A full walk each round runs iteration against the host's additions and removals.
            const std::unique_ptr<KcEdCommandIterator> walk(registry.iterator());
            while (walk->next()) {
            }
        }
    });
    host.join();
    looker.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(found, 0);
    // All Scratch commands are gone, leaving exactly the host's 3000.
    EXPECT_EQ(registeredGlobalNames(registry).size(), size_t(kCommands));
}

using CommandRegistryOfTheEngine = EngineTest;

TEST_F(CommandRegistryOfTheEngine, ACommandsArgumentsLiveAsLongAsItsParameterGuard)
{
    // The engine fixture provides the registry that kcedRegCmds returns; after UnInitArx it
    // returns null.
    KcEdCommandStack* registry = Ky::kcedRegCmds();
    ASSERT_NE(registry, nullptr);
    // The lists are never freed by the test: each is handed to a guard.
    resbuf* first = Ky::kcutBuildList(KyRb::kString, "first", 0);
    resbuf* second = Ky::kcutBuildList(KyRb::kLong, 2, 0);
    {
        KcEdCommandStackImpSetCommandParam running(first, KyStringA("LINE"));
        EXPECT_EQ(Ky::kcedGetArgs(), first);
        EXPECT_EQ(registry->currentCommandName(), "LINE");
        {
            // The registry owns what it holds: the list it replaces is released.
            KcEdCommandStackImpSetCommandParam inner(second, KyStringA("ZOOM"));
            EXPECT_EQ(Ky::kcedGetArgs(), second);
            EXPECT_EQ(registry->currentCommandName(), "ZOOM");
        }
        // Ending the inner guard clears the arguments and the name instead of restoring the outer
        // guard's.
        EXPECT_EQ(Ky::kcedGetArgs(), nullptr);
        EXPECT_EQ(registry->currentCommandName(), "");
    }
    // Released once: a second release would be reported by the address sanitizer.
    EXPECT_EQ(Ky::kcedGetArgs(), nullptr);
    EXPECT_EQ(registry->currentCommandName(), "");

    // An engine released while a command runs takes the arguments with it.
    {
        KcEdCommandStackImpSetCommandParam running(Ky::kcutBuildList(KyRb::kString, "late", 0), KyStringA("LATE"));
        Ky::UnInitArx();
    }
    EXPECT_EQ(Ky::kcedRegCmds(), nullptr);
    // Without an engine the guard releases the list at once.
    KcEdCommandStackImpSetCommandParam orphan(Ky::kcutBuildList(KyRb::kString, "none", 0), KyStringA("NONE"));
    EXPECT_EQ(Ky::kcedGetArgs(), nullptr);
}

// The command and the registry report their own classes, while the iterator reports only
// KcRxObject; the class dictionary finds each class by its name.
TEST_F(CommandRegistryOfTheEngine, RegistryClassesAnswerTheirRuntimeClass)
{
    KcEdCommandStack* registry = Ky::kcedRegCmds();
    ASSERT_NE(registry, nullptr);
    const KcEdCommand command;
    const std::unique_ptr<KcEdCommandIterator> walk(registry->iterator());
    const struct
    {
        const KcRxObject* object;
        KcRxClass* expected;
        const char* name;
    } cases[] = {
        {&command, KcEdCommand::desc(), "KcEdCommand"},
        {registry, KcEdCommandStack::desc(), "KcEdCommandStack"},
        {walk.get(), KcRxObject::desc(), "KcRxObject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.expected, nullptr);
        EXPECT_EQ(c.object->isA(), c.expected);
        EXPECT_STREQ(c.expected->name(), c.name);
        EXPECT_EQ(c.expected, Ky::ClassDictionaryAt(KyStringA(c.name)));
    }
    for (KcRxClass* cls : {KcEdCommand::desc(), KcEdCommandStack::desc()}) {
        SCOPED_TRACE(cls->name());
        EXPECT_EQ(cls->GetParent(), KcRxObject::desc());
        // create() makes a new object of that class, owned here so that it is freed.
        const std::unique_ptr<KcRxObject> made(cls->create());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isA(), cls);
    }
    EXPECT_EQ(KcEdCommand::cast(&command), &command);
    EXPECT_EQ(KcEdCommandStack::cast(registry), registry);
    // cast returns null for an object of another class and for null.
    EXPECT_EQ(KcEdCommand::cast(registry), nullptr);
    EXPECT_EQ(KcEdCommandStack::cast(&command), nullptr);
    EXPECT_EQ(KcEdCommandStack::cast(walk.get()), nullptr);
    EXPECT_EQ(KcEdCommand::cast(nullptr), nullptr);
}
} // namespace

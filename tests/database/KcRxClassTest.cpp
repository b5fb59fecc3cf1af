/*
 * Exercises the runtime class tree that the engine fixture starts: lookups by name and by file id,
 * kind tests up the parent chain, descriptor fields set from the registration table, protocol
 * extensions found through parents, and the system registry. Registering a name a second time
 * returns the first descriptor unchanged. A class whose parent name is not registered gets no
 * descriptor, and before the engine starts every lookup yields null. The last test calls InitArx
 * and UnInitArx itself, checking that shutdown clears the static descriptors and the event reactor
 * and that a second start rebuilds them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArxData.h"
#include "KcDbLine.h"
#include "KcRxClass.h"
#include "KcRxDictionary.h"
#include "KyEngineFixture.h"
#include "KySystemEventManager.h"
#include "database/KyArxSystemEventReactor.h"

namespace
{
// A class whose parent is never registered.
class KcTestOrphan : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcTestOrphan);
};

KcRxObject* newOrphan()
{
    return new KcTestOrphan();
}
} // namespace

// The parent name is one no class registers, so rxInit finds no parent and leaves the descriptor
// null, as ClassUnderUnregisteredParentStaysUnregistered checks.
KCRX_DEFINE_MEMBERS(KcTestOrphan, "NoSuchParent", newOrphan, true)

namespace
{
// Looks a descriptor up by exact name; the lookup is case-sensitive ("kcdbline" finds nothing) and
// gives null before the engine starts.
KcRxClass* byName(const char* name)
{
    return Ky::ClassDictionaryAt(KyStringA(name));
}

KcRxObject* newDictionary()
{
    return new KcRxDictionary();
}

using RuntimeClasses = EngineTest;

// ClassDictionaryIsKindOf takes the possible ancestor first; a line is a kind of each class up to
// the root, not of its sibling the circle, a parent is not a kind of its child, and a null on
// either side gives false.
TEST_F(RuntimeClasses, KindTestWalksTheParentChain)
{
    KcRxClass* line = byName("KcDbLine");
    ASSERT_NE(line, nullptr);
    for (const char* ancestor : {"KcDbLine", "KcDbCurve", "KcDbEntity", "KcRxObject"})
        EXPECT_TRUE(Ky::ClassDictionaryIsKindOf(byName(ancestor), line)) << ancestor;
    EXPECT_FALSE(Ky::ClassDictionaryIsKindOf(byName("KcDbCircle"), line));
    EXPECT_FALSE(Ky::ClassDictionaryIsKindOf(line, byName("KcDbCurve")));
    EXPECT_FALSE(Ky::ClassDictionaryIsKindOf(nullptr, line));
    EXPECT_FALSE(Ky::ClassDictionaryIsKindOf(line, nullptr));
}

// isA() returns the exact descriptor; isKindOf by name is false for unknown or null names, and
// cast() returns null for null or for an object of another class.
TEST_F(RuntimeClasses, ObjectsAnswerKindByNameAndCast)
{
    KcRxDictionary dictionary;
    EXPECT_EQ(dictionary.isA(), KcRxDictionary::desc());
    EXPECT_STREQ(dictionary.isA()->name(), "KcRxDictionary");
    EXPECT_TRUE(dictionary.isKindOf("KcRxObject"));
    EXPECT_TRUE(dictionary.isKindOf("KcRxDictionary"));
    EXPECT_FALSE(dictionary.isKindOf("KcDbLine"));
    EXPECT_FALSE(dictionary.isKindOf("NoSuchClass"));
    EXPECT_FALSE(dictionary.isKindOf(static_cast<const char*>(nullptr)));
    EXPECT_EQ(KcRxDictionary::cast(&dictionary), &dictionary);
    EXPECT_EQ(KcRxDictionary::cast(nullptr), nullptr);

    KcRxObject plain;
    EXPECT_EQ(plain.isA(), KcRxObject::desc());
    EXPECT_EQ(KcRxDictionary::cast(&plain), nullptr);
    // The clone of a dictionary reports the plain KcRxObject descriptor, not KcRxDictionary.
    KcRxObject* copy = dictionary.clone();
    EXPECT_EQ(copy->isA(), KcRxObject::desc());
    delete copy;
}

// rxInit under an unregistered parent leaves gpDesc null and registers the class under neither its
// name nor file id 200.
TEST_F(RuntimeClasses, ClassUnderUnregisteredParentStaysUnregistered)
{
    KcTestOrphan::rxInit("ORPHAN", 200, "orphan", false, 1);
    EXPECT_EQ(KcTestOrphan::gpDesc, nullptr);
    EXPECT_EQ(KcTestOrphan::desc(), nullptr);
    EXPECT_EQ(byName("KcTestOrphan"), nullptr);
    EXPECT_EQ(Ky::ClassDictionaryAt(short(200)), nullptr);

    KcTestOrphan orphan;
    KcRxDictionary dictionary;
    // With no descriptor, isA() is null, so kind tests and casts involving the orphan all fail.
    EXPECT_EQ(orphan.isA(), nullptr);
    EXPECT_FALSE(orphan.isKindOf(KcRxObject::desc()));
    EXPECT_EQ(KcTestOrphan::cast(&orphan), nullptr);
    EXPECT_EQ(KcTestOrphan::cast(&dictionary), nullptr);
}

// One expected registration row: class name, file id, DXF name and application name.
struct DescriptorRow
{
    const char* name;
    short fileId;
    const char* dxf;
    const char* app;
};

TEST_F(RuntimeClasses, EngineDescriptorsCarryTheirTableValues)
{
    const DescriptorRow rows[] = {
        {"KcDbLine", 33, "LINE", "直线"},
        {"KcDbCustomEntity", -2, "CUSTOMENTITY", "KcObject KcDbCustomEntity"},
        {"KcDbRasterImage", 45, "IMAGE", "光栅图像"},
        {"KcDbAttribute", 41, "ATTRIB", "属性文字"},
        {"KcDbAttributeDefinition", 42, "ATTDEF", "属性定义文字"},
        {"KcDbViewportTableRecord", 14, "", ""},
        {"KcDbSysVarUndoObject", 97, "", ""},
        {"KcDbDatabase", 67, "", ""},
        {"KcDbDimension", 51, "DIMENSION", ""},
        {"KcDbRay", 104, "RAY", "射线"},
        {"KcRxDictionary", 69, "", ""},
    };
    for (const DescriptorRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows with a positive file id are looked up by id, which also checks the id index; -2
        // rows have no id slot and are looked up by name.
        KcRxClass* cls = row.fileId > 0 ? Ky::ClassDictionaryAt(row.fileId) : byName(row.name);
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->name(), row.name);
        EXPECT_EQ(cls->GetFileId(), row.fileId);
        EXPECT_STREQ(cls->DXF0(), row.dxf);
        EXPECT_STREQ(cls->App(), row.app);
    }
    // No class answers -2, which several classes share as "no id", nor 18 or 0.
    EXPECT_EQ(Ky::ClassDictionaryAt(short(-2)), nullptr);
    EXPECT_EQ(Ky::ClassDictionaryAt(short(18)), nullptr);
    EXPECT_EQ(Ky::ClassDictionaryAt(short(0)), nullptr);
    EXPECT_EQ(byName("kcdbline"), nullptr);

    KcRxClass* line = byName("KcDbLine");
    // These FileVar, Var and proxy flag values are the same ones newKcRxClass gives when they are
    // not passed, as the KcTestDefaults case shows.
    EXPECT_EQ(line->FileVar(), 500);
    EXPECT_EQ(line->Var(), 201);
    EXPECT_EQ(line->ProxyFlags(), 3071);
    EXPECT_TRUE(line->IsSystemEntity());
    EXPECT_TRUE(line->IsSetModifyFlag());
    EXPECT_EQ(line->getEntityVersion(), 1);
    EXPECT_FALSE(line->isUpgrade());
    EXPECT_FALSE(line->isDynamicRegen());
    // create() runs the class's own creator, so the result casts to KcDbLine; the unique_ptr
    // deletes it.
    const std::unique_ptr<KcRxObject> made(line->create());
    EXPECT_NE(KcDbLine::cast(made.get()), nullptr);

    EXPECT_FALSE(byName("KcDbCustomEntity")->IsSystemEntity());
    EXPECT_FALSE(byName("KcDbViewportTableRecord")->IsSetModifyFlag());
    EXPECT_FALSE(byName("KcDbSysVarUndoObject")->IsSetModifyFlag());

    KcRxClass* image = byName("KcDbRasterImage");
    // The raster image is the only case here with dynamic regen type 1; the other upgraded classes
    // report 0.
    EXPECT_EQ(image->getDynmainRegenType(), 1);
    EXPECT_TRUE(image->isUpgrade());
    for (const char* upgraded : {"KcDbPolyline", "KcDbProxyEntity", "KcDbHatch", "KcDbSpatialFilter"}) {
        EXPECT_TRUE(byName(upgraded)->isUpgrade()) << upgraded;
        EXPECT_EQ(byName(upgraded)->getDynmainRegenType(), 0) << upgraded;
    }
    // The root is made by the tree itself, as a fresh descriptor.
    EXPECT_FALSE(byName("KcRxObject")->IsSystemEntity());
    // The root has no file id (-2) and a null parent, which is where the parent-chain walks stop.
    EXPECT_EQ(byName("KcRxObject")->GetFileId(), -2);
    EXPECT_EQ(byName("KcRxObject")->GetParent(), nullptr);
}

// Walks the tree depth-first from the root through child and sibling links, checking that each
// child points back to its parent, and counts every reachable descriptor.
TEST_F(RuntimeClasses, EveryTableRowIsRegistered)
{
    std::vector<std::string> names;
    std::vector<const KcRxClass*> pending = {byName("KcRxObject")};
    while (!pending.empty()) {
        const KcRxClass* cls = pending.back();
        pending.pop_back();
        names.push_back(cls->name());
        for (const KcRxClass* child = cls->GetChild(); child; child = child->GetSibling()) {
            EXPECT_EQ(child->GetParent(), cls);
            pending.push_back(child);
        }
    }
    // The root, the 86 rows, and the two list filers, the id mapping and its
    // iterator registered after them.
    EXPECT_EQ(names.size(), 91u);
}

// A parent's children are linked in the order they were registered, earliest first.
TEST_F(RuntimeClasses, ChildrenFollowRegistrationOrder)
{
    std::vector<std::string> children;
    for (const KcRxClass* child = byName("KcDbCurve")->GetChild(); child; child = child->GetSibling())
        children.push_back(child->name());
    const std::vector<std::string> expected = {"KcDbLine",   "KcDbCircle", "KcDbArc",   "KcDbPolyline",
                                               "KcDbEllipse", "KcDbSpline", "KcDbXline", "KcDbRay"};
    EXPECT_EQ(children, expected);
}

// Both registration entry points return the existing descriptor when the name is taken; the new
// parent, DXF and app names, file id 150, flags, version and creator are all ignored.
TEST_F(RuntimeClasses, SecondRegistrationReturnsTheFirstUnchanged)
{
    KcRxClass* line = byName("KcDbLine");
    EXPECT_EQ(Ky::innerNewKcRxClass(KyStringA("KcDbLine"), KyStringA("KcDbEntity"), newDictionary, "OTHER", false,
                                    150, "other", true, 7),
              line);
    EXPECT_EQ(Ky::newKcRxClass(KyStringA("KcDbLine"), KyStringA("KcRxObject"), 1, 2, 3, newDictionary, "X", "Y"),
              line);
    EXPECT_EQ(line->GetParent(), byName("KcDbCurve"));
    EXPECT_STREQ(line->DXF0(), "LINE");
    EXPECT_STREQ(line->App(), "直线");
    EXPECT_EQ(line->GetFileId(), 33);
    EXPECT_TRUE(line->IsSetModifyFlag());
    EXPECT_FALSE(line->isDynamicRegen());
    EXPECT_EQ(line->getEntityVersion(), 1);
    // The creator stays the line's own.
    const std::unique_ptr<KcRxObject> made(line->create());
    EXPECT_NE(KcDbLine::cast(made.get()), nullptr);
    EXPECT_EQ(Ky::ClassDictionaryAt(short(150)), nullptr);

    const KcRxClass* firstDictionaryDesc = KcRxDictionary::desc();
    // rxInit on a class that already has a descriptor keeps that descriptor and its file id 69.
    KcRxDictionary::rxInit("DICT", 170, "dict", true, 3);
    EXPECT_EQ(KcRxDictionary::desc(), firstDictionaryDesc);
    EXPECT_EQ(KcRxDictionary::desc()->GetFileId(), 69);
}

TEST_F(RuntimeClasses, ExtensionClassesAreRegisteredUnderTheirParent)
{
    KcRxClass* custom = Ky::newKcRxClass(KyStringA("KcTestExtension"), KyStringA("KcDbLine"), 600, 202, 1,
                                         newDictionary, nullptr, nullptr, true, 4);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetParent(), byName("KcDbLine"));
    // KcDbLine's GetChild() returns the new class, so it heads the line's child list.
    EXPECT_EQ(byName("KcDbLine")->GetChild(), custom);
    EXPECT_FALSE(custom->IsSystemEntity());
    EXPECT_TRUE(custom->IsSetModifyFlag());
    // Classes added this way are not system entities and get no file id (-2); null DXF and app
    // names read back as empty strings.
    EXPECT_EQ(custom->GetFileId(), -2);
    EXPECT_EQ(custom->FileVar(), 600);
    EXPECT_EQ(custom->Var(), 202);
    EXPECT_EQ(custom->ProxyFlags(), 1);
    EXPECT_STREQ(custom->DXF0(), "");
    EXPECT_STREQ(custom->App(), "");
    EXPECT_TRUE(custom->isDynamicRegen());
    EXPECT_EQ(custom->getEntityVersion(), 4);
    KcRxObject* made = custom->create();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf(KcRxDictionary::desc()));
    delete made;

    // The short overload fills FileVar, Var and ProxyFlags with the table defaults seen on
    // KcDbLine.
    KcRxClass* defaults =
        Ky::newKcRxClass(KyStringA("KcTestDefaults"), KyStringA("KcRxObject"), nullptr, "TESTDXF", "test app");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->FileVar(), 500);
    EXPECT_EQ(defaults->Var(), 201);
    EXPECT_EQ(defaults->ProxyFlags(), 3071);
    EXPECT_STREQ(defaults->App(), "test app");
    // Parent lookup is case-sensitive, so "kcrxobject" finds no parent and the call returns null.
    EXPECT_EQ(Ky::newKcRxClass(KyStringA("KcTestNoParent"), KyStringA("kcrxobject"), nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(RuntimeClasses, ProtocolExtensionsAreFoundThroughTheParentChain)
{
    KcRxClass* curve = byName("KcDbCurve");
    KcRxClass* line = byName("KcDbLine");
    const KcRxClass* key = KcRxDictionary::desc();
    KcRxObject first;
    KcRxObject second;

    // addX keeps the first extension stored on a class for a key and returns it; queryX searches
    // the class then its parents, so the line sees the curve's extension while the entity above
    // finds none.
    EXPECT_EQ(curve->addX(key, &first), &first);
    EXPECT_EQ(curve->addX(key, &second), &first);
    EXPECT_EQ(curve->queryX(key), &first);
    EXPECT_EQ(line->queryX(key), &first);
    EXPECT_EQ(byName("KcDbEntity")->queryX(key), nullptr);

    EXPECT_EQ(line->addX(key, &second), &second);
    EXPECT_EQ(line->queryX(key), &second);
    // delX removes only the class's own entry and returns it, or null when it has none; the line
    // then falls back to the curve's extension again.
    EXPECT_EQ(line->delX(key), &second);
    EXPECT_EQ(line->delX(key), nullptr);
    EXPECT_EQ(line->queryX(key), &first);
    EXPECT_EQ(curve->delX(key), &first);
    EXPECT_EQ(line->queryX(key), nullptr);
}

// A copied or assigned descriptor carries the name, child link and extensions, but deleting from
// the copy leaves the original's extension in place.
TEST_F(RuntimeClasses, CopiedDescriptorKeepsItsOwnExtensions)
{
    KcRxClass* curve = byName("KcDbCurve");
    KcRxObject extension;
    curve->addX(curve, &extension);
    {
        KcRxClass copy(*curve);
        EXPECT_STREQ(copy.name(), "KcDbCurve");
        EXPECT_EQ(copy.GetChild(), curve->GetChild());
        EXPECT_EQ(copy.queryX(curve), &extension);
        EXPECT_EQ(copy.delX(curve), &extension);
        KcRxClass assigned;
        assigned = *curve;
        EXPECT_EQ(assigned.GetFileId(), 32);
    }
    EXPECT_EQ(curve->queryX(curve), &extension);
    // Removes the extension so the shared curve descriptor does not keep a pointer to this stack
    // object after the test.
    curve->delX(curve);
}

TEST_F(RuntimeClasses, SystemRegistryOwnsWhatItStores)
{
    KcRxDictionary* registry = Ky::kcrxSysRegistry();
    ASSERT_NE(registry, nullptr);
    KcRxObject* first = new KcRxObject();
    KcRxObject* second = new KcRxObject();
    // atPut returns the object the key held before without deleting it, so the caller deletes the
    // replaced object; keys are case-sensitive.
    EXPECT_EQ(registry->atPut("key", first), nullptr);
    EXPECT_EQ(registry->atPut("key", second), first);
    delete first;
    EXPECT_EQ(registry->at("key"), second);
    EXPECT_TRUE(registry->has("key"));
    EXPECT_FALSE(registry->has("KEY"));
    EXPECT_EQ(registry->at("KEY"), nullptr);

    KcRxObject* unnamed = new KcRxDictionary();
    // A null key is stored as the empty key, so "" finds the same object.
    EXPECT_EQ(registry->atPut(nullptr, unnamed), nullptr);
    EXPECT_EQ(registry->at(nullptr), unnamed);
    EXPECT_EQ(registry->at(""), unnamed);
    EXPECT_TRUE(registry->has(nullptr));
    // Releasing the engine deletes both stored objects (the sanitizer build sees a leak otherwise).
}

TEST_F(RuntimeClasses, DictionaryClassCreatesEmptyDictionaries)
{
    // The dictionary descriptor's creator makes an empty dictionary that has no "" entry.
    KcRxObject* made = KcRxDictionary::desc()->create();
    KcRxDictionary* dictionary = KcRxDictionary::cast(made);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_FALSE(dictionary->has(""));
    delete made;
}

// Without the fixture no engine is running: class lookups, the system registry and registration
// all give null, and a plain object has no class.
TEST(RuntimeClassesBeforeStart, LookupsFindNothing)
{
    EXPECT_EQ(Ky::ClassDictionaryAt(KyStringA("KcRxObject")), nullptr);
    EXPECT_EQ(Ky::ClassDictionaryAt(short(33)), nullptr);
    EXPECT_EQ(Ky::kcrxSysRegistry(), nullptr);
    EXPECT_EQ(Ky::innerNewKcRxClass(KyStringA("KcTestEarly"), KyStringA("KcRxObject"), nullptr, nullptr, true, 5,
                                    nullptr, false, 1),
              nullptr);
    KcRxObject plain;
    EXPECT_EQ(plain.isA(), nullptr);
    EXPECT_FALSE(plain.isKindOf("KcRxObject"));
}

TEST(RuntimeClassesRestart, SecondStartRegistersEveryClassAgain)
{
    Ky::InitArx();
    const KcRxClass* firstDictionary = KcRxDictionary::desc();
    ASSERT_NE(firstDictionary, nullptr);
    ASSERT_NE(KcRxObject::desc(), nullptr);
    KySystemEventReactor* firstReactor = Ky::arxData().systemEventReactor;
    EXPECT_TRUE(KySystemEventManager::getInstance()->IsRegister(firstReactor));
    Ky::UnInitArx();

    // Shutdown resets each static descriptor pointer, unregisters the system event reactor and
    // drops it from the engine data.
    EXPECT_EQ(KcRxDictionary::gpDesc, nullptr);
    EXPECT_EQ(KcRxObject::gpDesc, nullptr);
    EXPECT_FALSE(KySystemEventManager::getInstance()->IsRegister(firstReactor));
    EXPECT_EQ(Ky::arxData().systemEventReactor, nullptr);

    Ky::InitArx();
    KcRxClass* line = Ky::ClassDictionaryAt(short(33));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->name(), "KcDbLine");
    EXPECT_EQ(KcRxDictionary::desc(), Ky::ClassDictionaryAt(short(69)));
    EXPECT_EQ(KcRxDictionary::gpDesc, Ky::ClassDictionaryAt(short(69)));
    EXPECT_TRUE(KcRxDictionary().isKindOf(KcRxObject::desc()));
    // After the second start the new reactor is the event manager's one registered reactor.
    EXPECT_EQ(KySystemEventManager::getInstance()->Begin()[0],
              static_cast<KySystemEventReactor*>(Ky::arxData().systemEventReactor));
    EXPECT_EQ(KySystemEventManager::getInstance()->End() - KySystemEventManager::getInstance()->Begin(), 1);
    EXPECT_NE(Ky::arxData().docManager, nullptr);
    EXPECT_NE(Ky::arxData().freeJsObjectManager, nullptr);
    Ky::UnInitArx();
    // The event manager singleton is still reachable after UnInitArx, so the test destroys it
    // itself.
    KySystemEventManager::destroyInstance();
}
} // namespace

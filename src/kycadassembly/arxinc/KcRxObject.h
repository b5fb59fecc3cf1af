#pragma once

#include "KyExport.h"

class KcRxClass;

// The root of every runtime-typed object of the engine. Objects tell their
// class through the engine's own class tree (KcRxClass), not through the
// language's type information, so that classes can be created by name and
// stored in files under their short class id.
class KYCAD_API KcRxObject
{
public:
    KcRxObject() = default;
    KcRxObject(const KcRxObject&) = default;
    KcRxObject& operator=(const KcRxObject&) = default;
    virtual ~KcRxObject();

    // The descriptor of this object's class; null while that class is not
    // registered. Every registered class overrides it with its own `desc`.
    virtual KcRxClass* isA() const;
    // A new object; the root copies nothing. lifetime: owned by the caller.
    virtual KcRxObject* clone() const;

    // True when isA() is non-null and `cls` is isA() or one of its ancestors.
    bool isKindOf(const KcRxClass* cls) const;
    // As above for the class registered under `className` (null reads as "");
    // false for a name that is not registered.
    bool isKindOf(const char* className) const;

    static KcRxClass* gpDesc;
    // The descriptor of "KcRxObject"; null before the engine has started.
    static KcRxClass* desc();
    static KcRxObject* cast(const KcRxObject* object) { return const_cast<KcRxObject*>(object); }
};

// The runtime-class members of a registered class. Put it in the class body:
//   class KYCAD_API KcDbLine : public KcDbCurve { KCRX_DECLARE_MEMBERS(KcDbLine); ... };
// `rxInit` registers the class once; `desc` finds its descriptor (cached after
// the first successful lookup); `cast` answers the object when it is a kind of
// the class, else null.
#define KCRX_DECLARE_MEMBERS(CLASS)                                                                      \
public:                                                                                                  \
    static KcRxClass* gpDesc;                                                                            \
    static KcRxClass* desc();                                                                            \
    static CLASS* cast(const KcRxObject* object);                                                        \
    static void rxInit(const char* dxfName, short fileId, const char* appName, bool dynamicRegen,        \
                       short entityVersion);                                                             \
    KcRxClass* isA() const override

#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcGiSubEntityTraitsImp;
class KyClipPoints;

namespace Ky
{
class KySubEntityIdArray;
}

// Scoped guards that change one trait of a drawing pass's sub-entity traits
// while a block reference, a viewport or another drawer draws its contents,
// and put back what they found when they end. Nested guards end in the
// reverse order of their construction. None marks the traits changed: what
// they set is read directly by the builder and the linetype resolution.
// Not copied. thread: the drawing pass's. lifetime of the traits: at least
// the guard's.

// Turns the database off: setLayer and setLineType do nothing meanwhile.
class KYCAD_API KcGiSubEntityTraitsImpNoTratisDatabase
{
public:
    explicit KcGiSubEntityTraitsImpNoTratisDatabase(KcGiSubEntityTraitsImp* traits);
    virtual ~KcGiSubEntityTraitsImpNoTratisDatabase();
    KcGiSubEntityTraitsImpNoTratisDatabase(const KcGiSubEntityTraitsImpNoTratisDatabase&) = delete;
    KcGiSubEntityTraitsImpNoTratisDatabase& operator=(const KcGiSubEntityTraitsImpNoTratisDatabase&) = delete;

private:
    KcGiSubEntityTraitsImp* m_traits;
    bool m_saved;
};

// A viewport's linetype scale, which replaces the drawing's while positive.
class KYCAD_API KySetViewPortLinetypeSclae
{
public:
    KySetViewPortLinetypeSclae(KcGiSubEntityTraitsImp* traits, double scale);
    virtual ~KySetViewPortLinetypeSclae();
    KySetViewPortLinetypeSclae(const KySetViewPortLinetypeSclae&) = delete;
    KySetViewPortLinetypeSclae& operator=(const KySetViewPortLinetypeSclae&) = delete;

private:
    KcGiSubEntityTraitsImp* m_traits;
    double m_saved;
};

// Appends the id of a block reference to the sub-entity ids of the display
// parameters; the end removes the last id.
class KYCAD_API KySubEntityIdPush
{
public:
    KySubEntityIdPush(KcGiSubEntityTraitsImp* traits, const KcDbObjectId& id);
    virtual ~KySubEntityIdPush();
    KySubEntityIdPush(const KySubEntityIdPush&) = delete;
    KySubEntityIdPush& operator=(const KySubEntityIdPush&) = delete;

private:
    KcGiSubEntityTraitsImp* m_traits;
};

// The clip boundary new units take (may be null; not owned).
class KYCAD_API KySetClipPoints
{
public:
    KySetClipPoints(KcGiSubEntityTraitsImp* traits, KyClipPoints* clipPoints);
    virtual ~KySetClipPoints();
    KySetClipPoints(const KySetClipPoints&) = delete;
    KySetClipPoints& operator=(const KySetClipPoints&) = delete;

private:
    KcGiSubEntityTraitsImp* m_traits;
    KyClipPoints* m_saved;
};

// The sub-entity id path new units take (may be null; no reference is taken).
class KYCAD_API KySetSubEntitys
{
public:
    KySetSubEntitys(KcGiSubEntityTraitsImp* traits, Ky::KySubEntityIdArray* path);
    virtual ~KySetSubEntitys();
    KySetSubEntitys(const KySetSubEntitys&) = delete;
    KySetSubEntitys& operator=(const KySetSubEntitys&) = delete;

private:
    KcGiSubEntityTraitsImp* m_traits;
    Ky::KySubEntityIdArray* m_saved;
};

#pragma once

#include <vector>

#include "KcDbEntityImpODDrawing.h"
#include "KcDbMText.h"
#include "KyExport.h"
#include "KyStringA.h"

// The implementation object of an MText: the fragments its layout gave, in
// the order the layout produced them. The least the MText layout needs: the
// entity's fields stay on KcDbMText for now, beside the removal of colour
// codes that temporary recolouring needs. Each kept fragment owns its
// points and strings; copies copy them.
class KYCAD_API KcDbMTextImp : public KcDbEntityImpODDrawing
{
public:
    explicit KcDbMTextImp(KcDbMText* mtext);
    KcDbMTextImp(const KcDbMTextImp& other);
    KcDbMTextImp& operator=(const KcDbMTextImp& other);
    ~KcDbMTextImp() override;

    // Appends a copy of `fragment` that owns its own points and strings; the
    // caller keeps (and frees) what it handed in.
    void AddTextFragment(const KcDbMTextFragment& fragment);
    // lifetime: until the fragments are cleared or laid out again.
    const std::vector<KcDbMTextFragment>& fragments() const { return m_fragments; }
    void clearFragments();

    // Clears the entity's fragments and lays its contents out again with the
    // drawing code-page index `codePage`; 0 takes the database's code page,
    // or the current drawing code page outside a database. The layout's
    // status: 0 laid out, -3 no run (and no fragment). -3 for a null entity.
    static int RecomputeMText(KcDbMText* mtext, int codePage);

    // `contents` (null counts as empty) without its colour codes: a
    // backslash, C or c, the digits after it and an optional semicolon. An
    // escaped backslash (two backslashes) is text and stays. True when a code
    // was removed.
    // Compares the texts of this mtext's and `other`'s fragments, each
    // joined in layout order; an mtext not laid out yet is laid out first.
    // True when they differ, and for a null `other`.
    bool compareContent(const KcDbMTextImp* other) const;

    static bool ModifyMtextColor(const char* contents, KyStringA& withoutColors);

private:
    std::vector<KcDbMTextFragment> m_fragments;
};

#pragma once

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbDatabase;

// Carries system variable changes through object undo: the recording step
// parks a variable's old value in it just long enough for its before-image
// to be taken; when undo reads such an image back and closes the object, the
// value is written to the variable again. One per database.
// thread: its database's.
class KYCAD_API KcDbSysVarUndoObject : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbSysVarUndoObject);

public:
    KcDbSysVarUndoObject();
    ~KcDbSysVarUndoObject() override;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    void objectClose(const KcDbObject* object) override;

    const KyStringA& name() const { return m_name; }
    // lifetime: until the object changes.
    const resbuf* value() const { return m_value; }
    // Takes a copy of `value` (null clears).
    void set(const char* name, const resbuf* value);

    // Records the variable's current value as an undo unit of its own; does
    // nothing when it cannot be read or the object cannot be opened.
    static void RecordOldValue(KcDbDatabase* database, const char* name);

private:
    void releaseValue();

    KyStringA m_name;
    resbuf* m_value = nullptr;
    bool m_applyOnClose = true;
};

extern template class KcDbObjectPointerBase<KcDbSysVarUndoObject>;
extern template class KcDbObjectPointer<KcDbSysVarUndoObject>;

#pragma once

#include <cstdint>

#include "KcDbObjectId.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbLayerTableRecord;

// The least sub-entity traits the curve entities and the point display need:
// the drawing's point display mode and size (PDMODE, PDSIZE), read from its
// database when the traits are made, and the current layer record, kept open
// for read while it is current. thread: the drawing pass's.
class KYCAD_API KcGiSubEntityTraits : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiSubEntityTraits);

public:
    // PDMODE 0 and PDSIZE 0 without a database; a variable the database does
    // not have keeps that value. lifetime of `database`: at least the traits'.
    explicit KcGiSubEntityTraits(KcDbDatabase* database = nullptr);
    // Closes the layer record.
    ~KcGiSubEntityTraits() override;
    KcGiSubEntityTraits(const KcGiSubEntityTraits&) = delete;
    KcGiSubEntityTraits& operator=(const KcGiSubEntityTraits&) = delete;

    // Makes the layer record of `layerId` current: the null id closes the
    // current record; the current record's id changes nothing; any other id
    // closes the current record and opens the new one for read, keeping it
    // only when it is a layer record (otherwise no layer is current).
    virtual void setLayer(KcDbObjectId layerId);
    // The current layer record's id, or the null id.
    virtual KcDbObjectId layerId() const;
    virtual int pointDisplayMode() const;
    virtual double pointDisplaySize() const;
    // The database the traits were made with, or null.
    virtual KcDbDatabase* database() const;

    void setPointDisplayMode(int mode);
    // Closes the current layer record, if any; no layer is current afterwards.
    void closeLayer();
    // The current layer record's name, or null without one.
    // lifetime of `name`: while the record is current and unrenamed.
    void getLayerName(const char*& name) const;

private:
    KcDbDatabase* m_database;
    KcDbLayerTableRecord* m_layerRecord = nullptr;
    int32_t m_pointDisplayMode = 0;
    double m_pointDisplaySize = 0.0;
};

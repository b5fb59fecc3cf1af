#include "KyDocArx.h"

#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbHostApplicationServices.h"
#include "KyStringA.h"
#include "KyViewArx.h"

namespace
{
// The document interface of an engine document.
class KyArxApDocument : public KcApDocument
{
public:
    KyArxApDocument(KyDocArx* doc, KcDbDatabase* database) : m_doc(doc), m_database(database) {}
    KyDocBase* GetDocBase() const override { return m_doc; }
    KcDbDatabase* database() const override { return m_database; }
    const char* name() const override { return m_fileName.c_str(); }
    void SetFileName(const char* fileName) override { m_fileName = fileName ? fileName : ""; }

private:
    KyDocArx* m_doc;
    KcDbDatabase* m_database;
    KyStringA m_fileName;
};
} // namespace

KyDocArx::KyDocArx() : m_services(new KcDbHostApplicationServices())
{
    SetView(new KyViewArx(this));
    m_apDoc.reset(new KyArxApDocument(this, m_services->workingDatabase()));
    m_services->workingDatabase()->getImpDatabase()->SetDocument(m_apDoc.get());
}

KyDocArx::~KyDocArx()
{
    m_services->workingDatabase()->getImpDatabase()->SetDocument(nullptr);
    m_services.reset();
}

KcDbDatabase& KyDocArx::DataBase() const
{
    return *m_services->workingDatabase();
}

KcDbHostApplicationServices& KyDocArx::AppServices() const
{
    return *m_services;
}

KcApDocument* KyDocArx::KcApDoc() const
{
    return m_apDoc.get();
}

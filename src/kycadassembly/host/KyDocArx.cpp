#include "KyDocArx.h"

#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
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

KyDocArx::KyDocArx() : m_database(new KcDbDatabase())
{
    SetView(new KyViewArx(this));
    m_apDoc.reset(new KyArxApDocument(this, m_database));
    m_database->getImpDatabase()->SetDocument(m_apDoc.get());
}

KyDocArx::~KyDocArx()
{
    m_database->getImpDatabase()->SetDocument(nullptr);
    delete m_database;
}

KcDbDatabase& KyDocArx::DataBase() const
{
    return *m_database;
}

KcApDocument* KyDocArx::KcApDoc() const
{
    return m_apDoc.get();
}

#include "KyDocArx.h"

#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbHostApplicationServices.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDispalyTable.h"
#include "KyStringA.h"
#include "KyViewArx.h"
#include "resbuf.h"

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

KyDocArx::KyDocArx() : KyDocBase(new KyViewArx(nullptr)), m_services(new KcDbHostApplicationServices())
{
    m_apDoc.reset(new KyArxApDocument(this, m_services->workingDatabase()));
    m_services->workingDatabase()->getImpDatabase()->SetDocument(m_apDoc.get());
}

KyDocArx::~KyDocArx()
{
    // The display handles' units point into the drawing's layer records.
    DispalyTable()->Clear();
    m_services->workingDatabase()->getImpDatabase()->SetDocument(nullptr);
    m_services.reset();
}

void KyDocArx::onPaintEvent() {}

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

KyViewArx* KyDocArx::GetViewArx() const
{
    return static_cast<KyViewArx*>(GetView());
}

KcDbObjectId KyDocArx::GetCurLayoutId() const
{
    const KyDabebaseSystemVariable* variables = DataBase().getImpDatabase()->SysVar();
    return variables ? variables->GetCurLayoutId() : KcDbObjectId::kNull;
}

int KyDocArx::KcedInitGet(int flags, const char* keywords, int cursorType, int touchType)
{
    m_keywordFlags = flags;
    m_keywords = keywords ? keywords : "";
    m_keywordInput = "";
    m_cursorType = cursorType;
    m_touchType = touchType;
    return KyRb::kNorm;
}

KyStringA KyDocArx::KcedGetInput()
{
    KyStringA keyword = m_keywordInput;
    m_keywordInput = "";
    return keyword;
}

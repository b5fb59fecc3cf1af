/*
 * Writes and reads the system variables section of the current database: the section tag, the
 * variables' own fields through a filer, then their extended data as one resbuf chain. On read,
 * references met in either part are handed to the current reader with their keys instead of being
 * applied at once.
 */
#include "fileformat/KyFileSystemVariable.h"

#include <cstring>
#include <utility>
#include <vector>

#include "KcDbDatabaseImp.h"
#include "KyDabebaseSystemVariable.h"
#include "KyResbufList.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileRead.h"
#include "fileformat/KyFileResbufObject.h"
#include "fileformat/KyFileSectionTag.h"

KyFileSystemVariable::~KyFileSystemVariable() = default;

Kcad::ErrorStatus KyFileSystemVariable::write()
{
    Kcad::ErrorStatus status = KyFileSectionTag::writeSectionTag(KyFileSectionTag::kSystemVariables);
    if (status != Kcad::eOk)
        return status;
    KyDabebaseSystemVariable* variables = KyFileContext::current().databaseImp->SysVar();
    {
        // Each part gets its own filer; this one is scoped so it is destroyed before the chain's
        // filer is made.
        KyFileFiler filer(this, 1, nullptr, false);
        status = variables->dwgOutFields(&filer);
    }
    if (status != Kcad::eOk)
        return status;
    resbuf* chain = variables->GetInnerExData();
    KyFileFiler filer(this, 1, nullptr, false);
    status = KyFileResbufObject(chain).write(filer);
    // The chain from GetInnerExData is released after the write whether or not the write
    // succeeded.
    Ky::kcutRelRb(chain);
    return status;
}

Kcad::ErrorStatus KyFileSystemVariable::read()
{
    KyFileRead& reader = *KyFileContext::current().reader;
    char tag[KyFileSectionTag::kSectionTagSize];
    // Only the first 7 bytes of the tag are compared.
    if (KyFileSectionTag::readSectionTag(tag) != Kcad::eOk ||
        std::memcmp(tag, KyFileSectionTag::kSystemVariables, 7) != 0)
        return Kcad::eKyWebSysVarTag;
    KyDabebaseSystemVariable* variables = KyFileContext::current().databaseImp->SysVar();
    {
        std::vector<int64_t> keys;
        KyFileFiler filer(this, 1, &keys, false);
        variables->dwgInFields(&filer);
        // The collected keys are passed on only when the fields held a reference.
        if (filer.sawReference())
            reader.setSysVarKeys(keys);
    }
    std::vector<int64_t> keys;
    KyFileFiler filer(this, 1, &keys, false);
    KyFileResbufObject chain;
    const Kcad::ErrorStatus status = chain.read(filer);
    if (status != Kcad::eOk)
        return status;
    resbuf* nodes = chain.release();
    if (!nodes)
        return Kcad::eOk;
    // A chain with references waits in the reader together with its keys; a chain without them is
    // given to the variables now and then released.
    if (filer.sawReference()) {
        reader.setSysVarExData(KyFilePendingChain{nodes, std::move(keys)});
    } else {
        variables->SetInnerExData(nodes);
        Ky::kcutRelRb(nodes);
    }
    return Kcad::eOk;
}

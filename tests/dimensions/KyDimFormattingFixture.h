#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "CCharCodePage.h"
#include "CKySysVar.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KernelData.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDocArx.h"
#include "KyEngineFixture.h"
#include "KyIconv.h"
#include "KyIconvDataBuilder.h"
#include "KyTestSupport.h"
#include "resbuf.h"

// A started engine whose working drawing is that of an active document, and a
// converter whose code-page data has no degree sign: the formatting routines
// read their unit variables from that drawing and write the byte 0xB0.
class DimFormattingTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        useIconvData(standardIconvData());
        document = std::make_unique<KyDocArx>();
        Ky::SetKernelActiveDoc(document.get());
    }
    void TearDown() override
    {
        Ky::SetKernelActiveDoc(nullptr);
        document.reset();
        KyIconv::destroyInstance();
        CCharCodePage::setCurrentCodePage(39);
        EngineTest::TearDown();
    }

    void useIconvData(const IconvDataBuilder& data)
    {
        KyIconv::destroyInstance();
        folder.write("kyiconv.data", data.bytes());
        ASSERT_TRUE(KyIconv::Instance()->init(folder.file("kyiconv.data").c_str()));
    }

    // Sets an integer variable of the working drawing in the kind it has, or
    // creates it as a 16-bit one.
    void setVariable(const char* name, int16_t value)
    {
        KyDabebaseSystemVariable* store = document->DataBase().getImpDatabase()->SysVar();
        KyDabebaseSystemVariableAutoCreateSysVar create(store);
        const resbuf* held = store->GetSysVar(name);
        resbuf node{};
        node.type = held && held->type == KyRb::kLong ? KyRb::kLong : KyRb::kShort;
        if (node.type == KyRb::kLong)
            node.value.longValue = value;
        else
            node.value.shortValue = value;
        ASSERT_EQ(Ky::kcedSetVar(name, &node), KyRb::kNorm) << name;
    }

    ScratchFolder folder;
    std::unique_ptr<KyDocArx> document;
};

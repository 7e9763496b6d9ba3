#pragma once
// A fresh instrument definition model for each test, and small helpers to fill it.
#include "InstrMgr/InsFile.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/RealNameList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class InstrMgrFixture : public testing::Test
{
protected:
    void SetUp() override { InitInstrMgr(); }
    void TearDown() override { ShutdownInstrMgr(); }

    // A 128-name list added to the collection, with the own texts given as {n, text} pairs.
    static CRealNameList* AddList(TNameLists& lists, const char* title,
                                  std::initializer_list<std::pair<int, const char*>> texts = {},
                                  int size = 128)
    {
        auto* list = new CRealNameList(size, title, nullptr);
        for (const auto& [n, text] : texts)
            list->SetEntry(n, text);
        EXPECT_TRUE(AddSorted(lists, list));
        return list;
    }
    static CInstrument* AddNewInstrument(const char* name)
    {
        auto* instrument = new CInstrument(name);
        EXPECT_TRUE(AddInstrument(instrument));
        return instrument;
    }
    static CInstrument* Instrument(const char* name)
    {
        CInstrument* instrument = nullptr;
        FindByName(GetInstruments(), name, instrument);
        return instrument;
    }
    static CNameList* List(const TNameLists& lists, const char* title)
    {
        CNameList* list = nullptr;
        FindByTitle(lists, title, list);
        return list;
    }
};

inline std::filesystem::path InstrTestDataFile(const char* name)
{
    return std::filesystem::path(ZIN_TESTDATA_DIR) / "ins" / name;
}

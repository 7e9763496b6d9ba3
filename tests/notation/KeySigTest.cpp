// Key signatures: how many glyph positions and naturals a change takes, and how the item behaves
// towards selection, dragging and voices.
#include "RestTestSupport.h"

#include "notation/KeySig.h"

#include <gtest/gtest.h>

namespace {

// Key codes as the record takes them: 0 is C, flats count up from 1 and sharps go on from 8, so
// kFlats(3) is 3 and kSharps(2) is 9.
constexpr int kFlats(int n)
{
    return n;
}
constexpr int kSharps(int n)
{
    return 7 + n;
}

TEST(KeySig, CountsPositionsAndNaturals)
{
    struct Case
    {
        const char* what;
        int previous;
        int key;
        int mode;
        int symbols;
        int naturals;
    };
    // Three flats to one flat leaves 2 flats to cancel, so 2 + 1 = 3 positions, or 3 + 1 = 4 when
    // all three are cancelled. From 1 flat to 3 flats the one natural adds no position and the
    // count stays 3.
    const Case kCases[] = {
        {"3 flats to 1 flat, changed only", kFlats(3), kFlats(1), kCancelChanged, 3, 2},
        {"3 flats to 1 flat, cancel all", kFlats(3), kFlats(1), kCancelAll, 4, 3},
        {"2 sharps to 3 flats, changed only", kSharps(2), kFlats(3), kCancelChanged, 5, 2},
        {"to C without naturals", kSharps(2), 0, kCancelNone, 0, 0},
        {"1 flat to 3 flats, cancel all: the new key covers the old", kFlats(1), kFlats(3),
         kCancelAll, 3, 1},
        {"same key takes only its own", kSharps(2), kSharps(2), kCancelAll, 2, 0},
        {"mixed mode counts naturals like cancel all", kFlats(3), kFlats(1), kCancelMixed, 3, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TRecordBuffer record(CKeySig::kKind, CKeySig::kLength);
        CKeySig& keySig = record.Item().As<CKeySig>();
        keySig.Rec().previousKey = static_cast<uint8_t>(c.previous);
        keySig.Rec().key = static_cast<uint8_t>(c.key);
        keySig.SetCancelMode(c.mode);
        EXPECT_EQ(keySig.CountSymbols(), c.symbols);
        EXPECT_EQ(keySig.CountNaturals(), c.naturals);
        // Set after the plain counts are read: with the naturals apart, the item's own count
        // leaves them out, which gives 3 - 3 = 0 for the mixed mode.
        keySig.Rec().flags |= kKeySigNaturalsApart;
        EXPECT_EQ(keySig.GetOwnSymbolCount(), c.symbols - c.naturals);
    }
}

TEST(KeySig, IsNeverSelectedDraggedOrVoiced)
{
    TRecordBuffer record(CKeySig::kKind, CKeySig::kLength);
    CKeySig& keySig = record.Item().As<CKeySig>();
    EXPECT_FALSE(keySig.IsSelectable());
    EXPECT_FALSE(keySig.IsMovable());
    EXPECT_FALSE(keySig.CanDragCopy());
    EXPECT_EQ(keySig.CreateDragTask(0), nullptr);
    EXPECT_FALSE(keySig.UsesVoiceColour());
    // The voice is dropped and reads back as 0, while the value below keeps its key code, here 10.
    keySig.SetVoice(5);
    EXPECT_EQ(keySig.GetVoice(), 0);
    keySig.SetValue(kSharps(3));
    EXPECT_EQ(keySig.GetValue(), kSharps(3));
}

} // namespace

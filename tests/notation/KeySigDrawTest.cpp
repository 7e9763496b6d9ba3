// Drawing a key change: the naturals and the new key's accidentals the staff draws for it, and
// when the item draws nothing at all.
#include "ArtistTestSupport.h"
#include "RestTestSupport.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/KeySig.h"

#include <gtest/gtest.h>

namespace {

// Draws key changes onto a recording surface and counts the glyphs that come out, with the
// naturals counted apart from the new key's accidentals. The set-up builds a staff and a bar by
// hand and puts both into the score context, from which the key signature takes its position and
// whether keys are shown. Each test then fills a key signature record and calls Draw or GetBounds
// on it.
constexpr int kNaturalGlyph = 35; // the music font's natural sign

class KeySigDrawTest : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        m_staff = CStaff::Construct(m_staffBytes.data());
        TStaffRec& staff = m_staff->Rec();
        // These values must agree with each other: four spacings of 6 make the height of 24, from
        // 188 to 212 around the middle line at 200.
        staff.lineSpacing = 6;
        staff.staffHeight = 24;
        staff.middleY = 200;
        staff.top = 188;
        staff.bottom = 212;
        staff.left = 50;
        staff.right = 500;
        staff.lineMask = kFiveLineMask;
        staff.flagsB = kStaffBKeys;
        m_bar = CBar::Construct(m_barBytes.data());
        m_bar->Rec().left = 100;
        m_bar->Rec().scaledKeyWidth = 30;
        gScoreContext.staff = m_staff;
        gScoreContext.bar = m_bar;
    }

    // Music glyphs drawn: all of them and the naturals among them.
    void CountGlyphs(int& all, int& naturals) const
    {
        all = naturals = 0;
        for (const TDrawRecord& r : Records(TDrawRecord::kText)) {
            // One text record can hold several glyphs, so characters are counted and not records.
            all += int(r.text.size());
            for (char c : r.text)
                naturals += static_cast<unsigned char>(c) == kNaturalGlyph;
        }
    }

    CScoreContextSaver m_saver;
    // The staff and bar are constructed inside these buffers, which must last as long as the score
    // context points at them.
    std::vector<unsigned char> m_staffBytes = std::vector<unsigned char>(CStaff::kRecordLength, 0);
    std::vector<unsigned char> m_barBytes = std::vector<unsigned char>(CBar::kRecordLength, 0);
    CStaff* m_staff = nullptr;
    CBar* m_bar = nullptr;
};

TEST_F(KeySigDrawTest, DrawsNaturalsAndTheNewKey)
{
    struct Case
    {
        const char* what;
        int previous;
        int key;
        int mode;
        int glyphs;
        int naturals;
    };
    // Keys 1 and 3 are flats and key 9 is two sharps. From 3 flats to 1, two naturals and one flat
    // make 3; cancelling all makes it three naturals and one flat. From 2 sharps to 3 flats, both
    // sharps are cancelled: 2 + 3 = 5.
    const Case kCases[] = {
        {"3 flats to 1 flat, changed only", 3, 1, kCancelChanged, 3, 2},
        {"3 flats to 1 flat, cancel all", 3, 1, kCancelAll, 4, 3},
        {"2 sharps to 3 flats, changed only", 9, 3, kCancelChanged, 5, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_dc.ClearRecords();
        TRecordBuffer record(CKeySig::kKind, CKeySig::kLength);
        CKeySig& keySig = record.Item().As<CKeySig>();
        keySig.Rec().previousKey = static_cast<uint8_t>(c.previous);
        keySig.Rec().key = static_cast<uint8_t>(c.key);
        keySig.SetCancelMode(c.mode);
        // The count must agree with what Draw really puts out, so both are held against the same
        // number.
        EXPECT_EQ(keySig.CountSymbols(), c.glyphs);
        keySig.Draw();
        int all = 0;
        int naturals = 0;
        CountGlyphs(all, naturals);
        EXPECT_EQ(all, c.glyphs);
        EXPECT_EQ(naturals, c.naturals);
        EXPECT_EQ(m_staff->GetRight(), 500); // the staff's edge comes back after erasing
    }
}

TEST_F(KeySigDrawTest, DrawsNothingAtASystemStartOrWhenTheStaffHidesKeys)
{
    TRecordBuffer record(CKeySig::kKind, CKeySig::kLength);
    CKeySig& keySig = record.Item().As<CKeySig>();
    // A key with accidentals to draw, so an empty recording can only come from the conditions set
    // below.
    keySig.Rec().key = 9;
    keySig.Rec().flags = kKeySigSystemStart;
    keySig.Draw();
    EXPECT_TRUE(m_dc.GetRecords().empty());
    // The first condition is lifted so that the staff's missing key flag alone has to stop the
    // drawing.
    keySig.Rec().flags = 0;
    m_staff->Rec().flagsB = 0;
    keySig.Draw();
    EXPECT_TRUE(m_dc.GetRecords().empty());
}

TEST_F(KeySigDrawTest, BoundsCoverTheSymbolCount)
{
    TRecordBuffer record(CKeySig::kKind, CKeySig::kLength);
    CKeySig& keySig = record.Item().As<CKeySig>();
    keySig.Rec().symbolCount = 3;
    RECT bounds{};
    keySig.GetBounds(bounds);
    // The symbols start one spacing of 6 after the bar's left edge of 100 and take 6 each: 106 + 3
    // * 6 = 124. The width comes from the stored count, with no drawing needed first.
    EXPECT_EQ(bounds.left, 106);
    EXPECT_EQ(bounds.right, 124);
    EXPECT_EQ(bounds.top, 188);
    EXPECT_EQ(bounds.bottom, 212);
}

} // namespace

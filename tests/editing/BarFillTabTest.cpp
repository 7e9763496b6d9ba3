// Music filled into a tablature track from a line of text lands as entry on tablature leaves it:
// each pitch on a string, showing its fret, the chord without a stem.
#include "editing/BarFill.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawNote.h"
#include "shell/Assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct THeadPlace
{
    int pitch;
    int line; // staff step of its string
    int type; // head type: 32 + the fret
    bool operator==(const THeadPlace&) const = default;
};

// The guitar's strings, top line first: E 76, B 71, G 67, D 62, A 57, E 52 on steps 4 to -6.
TEST(BarFillTab, PitchesGoToTheHighestFreeStringThatPlaysThem)
{
    CAssembly assembly;
    TNewScoreSettings settings;
    settings.SetDefaults();
    settings.scoreType = kNewScoreGuitar;
    CZinDoc doc;
    ASSERT_TRUE(doc.CreateScore(settings));
    CScore& score = doc.GetScore();
    score.MakeCurrent();
    ASSERT_TRUE(score.GetTrack(1)->IsTablature());

    struct Case
    {
        const char* items;
        std::vector<THeadPlace> heads; // lowest pitch first, as the chord keeps them
    };
    const Case kCases[] = {
        {"n76+71+67", {{67, 0, 32}, {71, 2, 32}, {76, 4, 32}}},
        {"n79", {{79, 4, 35}}},
        // Below the top strings: the first string low enough, then the next one down.
        {"n60", {{60, -4, 35}}},
        {"n64+65", {{64, -4, 39}, {65, -2, 35}}},
        {"n52/2", {{52, -6, 32}}},
    };
    ASSERT_GE(score.GetBarCount(), 8);
    int16_t bar = 0; // a bar of its own for each case
    for (const Case& c : kCases) {
        CTrkBar& trkBar = *score.GetTrkBar(1, bar++);
        std::string why;
        ASSERT_TRUE(FillTrkBar(trkBar, c.items, why)) << c.items << ": " << why;
        CBarItem* item = trkBar.GetItems();
        while (item && !item->IsEnd() && (item->IsDeleted() || !item->IsNoteOrRawNote()))
            item = item->GetNext();
        ASSERT_TRUE(item && !item->IsEnd()) << c.items;
        const auto& chord = item->As<CRawNote>();
        std::vector<THeadPlace> heads;
        for (int n = 0; n < chord.GetHeadCount(); ++n)
            heads.push_back({chord.GetHead(n).pitch, chord.GetHead(n).line,
                             CRawNote::GetHeadType(chord.GetHead(n))});
        EXPECT_EQ(heads, c.heads) << c.items;
        EXPECT_TRUE(chord.HasNoStem()) << c.items;
        EXPECT_TRUE(chord.IsFretChord()) << c.items;
    }

    // Out of reach: below the lowest string, or past the highest fret; nothing is left behind.
    for (const char* items : {"n40", "n102", "n52+53"}) {
        CTrkBar& trkBar = *score.GetTrkBar(1, bar++);
        std::string why;
        EXPECT_FALSE(FillTrkBar(trkBar, items, why)) << items;
        EXPECT_NE(why.find("out of reach"), std::string::npos) << why;
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            EXPECT_TRUE(item->IsDeleted() || !item->IsNoteOrRawNote()) << items;
    }
}

} // namespace

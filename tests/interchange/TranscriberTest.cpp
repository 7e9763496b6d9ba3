// The transcription of performed notes: starts rounded to the grid, chords of notes played
// together, and notes held across the bar line tied.
#include "model/DocTestSupport.h"

#include "foundation/Errors.h"
#include "interchange/Transcriber.h"
#include "model/PerformedNote.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

namespace {

struct TTranscribedNote
{
    int bar;
    int time;
    int heads;
    bool tiedOn;
};

class TranscriberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TScoreShape shape;
        shape.bars = 3;
        m_doc = MakeDocument(shape);
    }
    CScore& Score() { return m_doc->GetScore(); }
    void Play(int bar, int time, int pitch, int duration)
    {
        TPerformedNote played;
        played.time = int16_t(time);
        played.pitch = uint8_t(pitch);
        played.playedDuration = duration;
        ASSERT_TRUE(Score().GetTrkBar(0, int16_t(bar))->AddRawNote(played));
    }
    std::vector<TTranscribedNote> Transcribe()
    {
        gTranscriber.Setup(&Score(), 120, true, true, false);
        EXPECT_EQ(gTranscriber.TranscribeBars(0, 0, 2, 0), kErrNone);
        std::vector<TTranscribedNote> notes;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            for (CBarItem* item = Score().GetTrkBar(0, b)->GetItems(); item->Rec().item.kind != 255;
                 item = item->GetNext()) {
                if (item->IsDeleted())
                    continue;
                EXPECT_NE(item->Rec().item.kind, trkbar::kKindRawNote);
                if (item->Rec().item.kind != trkbar::kKindNote)
                    continue;
                auto& note = *static_cast<CRawNote*>(item);
                notes.push_back({b, item->Rec().time, note.GetHeadCount(),
                                 (note.GetHead(0).ties & kHeadTieStart) != 0});
            }
        }
        return notes;
    }
    std::unique_ptr<CZinDoc> m_doc;
};

TEST_F(TranscriberTest, RoundToGrid)
{
    gTranscriber.Setup(&Score(), 120, true, true, false);
    struct Case
    {
        int time;
        int rounded;
    };
    const Case kCases[] = {{58, 0}, {61, 0}, {62, 120}, {480 + 61, 480}, {480 + 62, 600}, {0, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(gTranscriber.RoundToGrid(c.time), c.rounded) << c.time;
}

TEST_F(TranscriberTest, StartsLandOnTheGridAndKeepTheirPlayedTime)
{
    Play(0, 480 + 58, 60, 400);
    Play(0, 960 + 61, 62, 400);
    Play(0, 1440 + 62, 64, 300);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].time, 480);
    EXPECT_EQ(notes[1].time, 960);
    EXPECT_EQ(notes[2].time, 1560);
    // The played start is time plus offset.
    CBarItem* first = Score().GetTrkBar(0, 0)->GetItems();
    while (first->Rec().item.kind != trkbar::kKindNote)
        first = first->GetNext();
    EXPECT_EQ(first->Rec().time + static_cast<CRawNote*>(first)->GetHead(0).startOffset, 538);
}

TEST_F(TranscriberTest, NotesPlayedTogetherMakeAChord)
{
    Play(0, 0, 60, 470);
    Play(0, 20, 64, 470);
    Play(0, 10, 67, 470);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].heads, 3);
}

TEST_F(TranscriberTest, ANoteAcrossTheBarLineBecomesTwoTiedNotes)
{
    Play(0, 1440, 60, 960);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].bar, 0);
    EXPECT_EQ(notes[0].time, 1440);
    EXPECT_TRUE(notes[0].tiedOn);
    EXPECT_EQ(notes[1].bar, 1);
    EXPECT_EQ(notes[1].time, 0);
}

} // namespace

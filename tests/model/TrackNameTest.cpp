// Track names at the start of systems: the full name on the first system and the abbreviation on
// the others, split into lines at ",", centred left of the staff (between the staves of a piano
// pair), drawn by the system, making room in its left margin and hit as result 5.
#include "BarLayoutSupport.h"

#include "notation/ArtistTestSupport.h"

#include "model/Page.h"
#include "model/ScorePos.h"
#include "notation/FontMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TrackNameTest : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        m_score =
            std::make_unique<CTestScore>(TScoreShape{.tracks = 2, .bars = 2, .barsPerLine = 1});
        m_score->Score().SetHost(&m_host);
        m_score->Page(0).RespaceStaves(false);
        m_score->Page(0).SetUpdateRect();
        CTrack& track = m_score->Track(0);
        track.SetName("Violin,Solo");
        track.SetAbbreviation("Vn.");
        track.Rec().trackFlags |= kTrackShowName | kTrackShowAbbreviation;
        m_dc.ClearRecords();
    }
    void TearDown() override
    {
        m_score->Score().SetHost(nullptr);
        m_score.reset();
        *CBaseItem::GetUpdateRect() = RECT{0, 0, 0, 0};
        gHitItem = nullptr;
        gHitBar = nullptr;
        gHitTrkBar = nullptr;
        gHitPart = gHitPartCode = 0;
        CArtistOnRecording<CArtist>::TearDown();
    }

    int LineHeight()
    {
        m_artist.PushFont();
        m_artist.SetFontSpec(m_score->Score().TextStyles().trackName);
        TFontMetrics metrics{};
        m_artist.GetFontMetrics(metrics);
        m_artist.PopFont();
        return std::max(1, metrics.ascent + metrics.descent);
    }
    // The centre the name of track t is placed around on system l (points).
    POINT Place(int l, int t, bool first)
    {
        CLine& line = m_score->Line(l);
        CPage& page = m_score->Page(0);
        const CTrack& track = m_score->Track(t);
        return POINT{line.Rec().left - page.ToDeviceUnits(line.Rec().nameMargin) +
                         page.ToDeviceUnits(track.GetNameX(first)),
                     m_score->Staff(l, t).GetMiddleY() + page.ToDeviceUnits(track.GetNameY(first))};
    }
    std::vector<TDrawRecord> Texts(const std::string& text) const
    {
        std::vector<TDrawRecord> found;
        for (const TDrawRecord& r : Records(TDrawRecord::kText))
            if (r.text == text)
                found.push_back(r);
        return found;
    }

    CLayoutHost m_host;
    std::unique_ptr<CTestScore> m_score;
};

TEST_F(TrackNameTest, NameRectCoversItsLinesCentredOnItsPlace)
{
    // Characters are 10 points wide here: "Violin" over "Solo" is 60 wide, plus 2.
    CTrack& track = m_score->Track(0);
    m_score->Line(0).MakeCurrent();
    const int height = 2 * LineHeight();
    POINT place = Place(0, 0, true);
    RECT rect = track.GetNameRect(true);
    EXPECT_EQ(rect.left, place.x - (62 + 1) / 2);
    EXPECT_EQ(rect.right - rect.left, 62);
    EXPECT_EQ(rect.top, place.y - (height + 1) / 2);
    EXPECT_EQ(rect.bottom - rect.top, height);

    // The second system shows the one-line abbreviation.
    m_score->Line(1).MakeCurrent();
    place = Place(1, 0, false);
    rect = track.GetNameRect(false);
    EXPECT_EQ(rect.right - rect.left, 32);
    EXPECT_EQ(rect.bottom - rect.top, LineHeight());
    EXPECT_EQ(rect.left, place.x - (32 + 1) / 2);

    // Without its flag, or on a hidden staff, the name takes no room.
    track.Rec().trackFlags &= uint8_t(~kTrackShowAbbreviation);
    rect = track.GetNameRect(false);
    EXPECT_EQ(rect.right - rect.left, 0);
    m_score->Line(0).MakeCurrent();
    m_score->Staff(0, 0).Rec().flagsA &= uint8_t(~kStaffAVisible);
    rect = track.GetNameRect(true);
    EXPECT_EQ(rect.right - rect.left, 0);
}

TEST_F(TrackNameTest, PianoPairNameSitsBetweenItsStaves)
{
    m_score->Line(0).AddBracket(kBracketBrace, 0, 1, false);
    m_score->Track(1).SetClef(1);
    ASSERT_TRUE(m_score->Track(0).IsBracedPairTop());
    EXPECT_FALSE(m_score->Track(1).IsBracedPairTop());
    m_score->Line(0).MakeCurrent();
    const int between = (m_score->Staff(0, 1).GetMiddleY() - m_score->Staff(0, 0).GetMiddleY()) / 2;
    const RECT rect = m_score->Track(0).GetNameRect(true);
    const int height = 2 * LineHeight();
    EXPECT_EQ(rect.top, Place(0, 0, true).y + between - (height + 1) / 2);

    m_dc.ClearRecords();
    m_score->Line(0).Draw();
    const std::vector<TDrawRecord> upper = Texts("Violin");
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0].points[0].y, Place(0, 0, true).y + between - LineHeight() / 2);
}

TEST_F(TrackNameTest, SystemsDrawTheNameOfTheirKindCentredLineUnderLine)
{
    m_score->Line(0).Draw();
    const std::vector<TDrawRecord> first = Texts("Violin");
    const std::vector<TDrawRecord> second = Texts("Solo");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const POINT place = Place(0, 0, true);
    EXPECT_EQ(first[0].points[0].x, place.x);
    EXPECT_NE(first[0].align & TA_CENTER, 0u);
    EXPECT_EQ(first[0].points[0].y, place.y - LineHeight() / 2);
    EXPECT_EQ(second[0].points[0].y - first[0].points[0].y, LineHeight());
    EXPECT_TRUE(Texts("Vn.").empty());

    m_dc.ClearRecords();
    m_score->Line(1).Draw();
    EXPECT_TRUE(Texts("Violin").empty());
    ASSERT_EQ(Texts("Vn.").size(), 1u);
    EXPECT_EQ(Texts("Vn.")[0].points[0].y, Place(1, 0, false).y);
}

TEST_F(TrackNameTest, NamesWidenTheMarginAndAreHitAsResultFive)
{
    CLine& line = m_score->Line(0);
    const int16_t indentBefore = line.Rec().leftIndent;
    line.CalcLeftMargin();
    // 62 points are 1240 page units; with 60 to spare and less the offset of -30: 1330.
    EXPECT_EQ(line.Rec().nameMargin, 1330 / 2);
    EXPECT_GE(line.Rec().leftIndent, 1330);
    EXPECT_GE(line.Rec().leftIndent, indentBefore);

    line.MakeCurrent();
    const RECT rect = m_score->Track(0).GetNameRect(true);
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    TScorePos position;
    ASSERT_EQ(m_score->Score().HitTest(x, y, position), 1);
    EXPECT_EQ(m_score->Score().HitTestLineStart(x, y, position), 5);
    EXPECT_EQ(position.trackIndex, 0);
    EXPECT_EQ(position.track, &m_score->Track(0));
    // Track 1 shows no name: beside its staff nothing is hit.
    const int lowerY = m_score->Staff(0, 1).GetMiddleY();
    ASSERT_EQ(m_score->Score().HitTest(x, lowerY, position), 1);
    EXPECT_EQ(m_score->Score().HitTestLineStart(x, lowerY, position), 0);
}

} // namespace

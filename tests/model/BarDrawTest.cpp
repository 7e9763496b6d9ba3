// A bar drawn on the recording surface: barlines, then track by track the items of the other
// voices before those of the current voice, then the bar-level items; texts met among the items
// are drawn last (by the page when it draws, else at the end of the bar's items).
#include "BarLayoutSupport.h"

#include "notation/ArtistTestSupport.h"
#include "notation/TextTestSupport.h"

#include "model/DeferredItems.h"
#include "model/Page.h"
#include "notation/DrawingState.h"
#include "notation/KeySig.h"
#include "notation/Lyric.h"
#include "notation/Tie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWholeRestGlyph = 97;

class BarDrawTest : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        m_score = std::make_unique<CTestScore>(TScoreShape{.tracks = 2, .bars = 2});
        m_host.m_allVoices = false;
        m_host.m_voice = 0;
        m_score->Score().SetHost(&m_host);
        m_score->Page(0).SetUpdateRect();

        // Bar 0: a double start barline; track 0 a rest in voice 1 and one in the current voice
        // 0, and a text; track 1 a rest; the bar's own list a text.
        CTestScore& score = *m_score;
        score.Bar(0).SetStartBarline(kBarlineDouble);
        AddRest(score, 0, 0, 0, kValueQuarter, 1).Rec().position = 0;
        AddRest(score, 0, 0, 480, kValueQuarter, 0).Rec().position = 512;
        AddRest(score, 1, 0, 0, kValueQuarter, 0).Rec().position = 256;
        AddText(score.TrkBar(0, 0).InsertItemCopy(MakeText("Late").Text()));
        AddText(score.Bar(0).InsertItem(MakeText("Bar").Text()));
        m_dc.ClearRecords();
    }
    void TearDown() override
    {
        m_score->Score().SetHost(nullptr);
        m_score.reset();
        *CBaseItem::GetUpdateRect() = RECT{0, 0, 0, 0};
        CArtistOnRecording<CArtist>::TearDown();
    }

    static CTextRecord MakeText(const std::string& characters)
    {
        TTextSpec spec;
        spec.characters = characters;
        spec.y = -600;
        return CTextRecord(spec);
    }
    static void AddText(CBarItem* item) { ASSERT_NE(item, nullptr); }

    // What each record drew, in order: "start" and "end" barlines of bar 0, the rests by their
    // position ("rest 0", "rest 256", "rest 512"), whole rests, and the texts by their characters.
    std::vector<std::string> Labels()
    {
        CBar& bar = m_score->Bar(0);
        const std::string restGlyph(1, char(CRest::GetGlyph(kValueQuarter)));
        std::vector<std::string> labels;
        for (const TDrawRecord& r : m_dc.GetRecords()) {
            if (r.kind == TDrawRecord::kLine && r.points.size() == 2 &&
                r.points[0].x == r.points[1].x) {
                const int x = r.points[0].x;
                if (std::abs(x - bar.GetLeft()) <= 4)
                    labels.push_back("start");
                else if (std::abs(x - bar.GetRight()) <= 2)
                    labels.push_back("end");
            } else if (r.kind == TDrawRecord::kText && r.text == restGlyph) {
                int best = 0;
                for (int position : {0, 256, 512})
                    if (std::abs(r.points[0].x - bar.PosToX(position)) <
                        std::abs(r.points[0].x - bar.PosToX(best)))
                        best = position;
                labels.push_back(
                    "rest " + std::to_string(best) +
                    (r.textColor == m_artist.GetColorValue(kColorSilver) ? " silver" : ""));
            } else if (r.kind == TDrawRecord::kText &&
                       r.text == std::string(1, char(kWholeRestGlyph))) {
                labels.push_back("whole rest");
            } else if (r.kind == TDrawRecord::kText && (r.text == "Late" || r.text == "Bar")) {
                labels.push_back(r.text);
            }
        }
        // The strokes of one barline (a double barline has two) count once.
        std::vector<std::string> merged;
        for (const std::string& label : labels)
            if (merged.empty() || merged.back() != label || (label != "start" && label != "end"))
                merged.push_back(label);
        return merged;
    }

    CLayoutHost m_host;
    std::unique_ptr<CTestScore> m_score;
};

TEST_F(BarDrawTest, BarDrawsBarlinesTracksVoicesThenBarItems)
{
    m_score->Bar(0).Draw();
    // Drawn on its own the bar draws its deferred text after its items.
    const std::vector<std::string> expected = {
        "start", "end", "rest 0 silver", "rest 512", "rest 256", "Late", "Bar"};
    EXPECT_EQ(Labels(), expected);
    EXPECT_EQ(CDeferredItems::GetCount(), 0);
}

TEST_F(BarDrawTest, AllVoicesAlikeIsOnePassInRunOrder)
{
    m_host.m_allVoices = true;
    m_score->Bar(0).Draw();
    const std::vector<std::string> expected = {"start",    "end",  "rest 0", "rest 512",
                                               "rest 256", "Late", "Bar"};
    EXPECT_EQ(Labels(), expected);
}

TEST_F(BarDrawTest, PageDrawsDeferredTextsOverEverything)
{
    m_score->Page(0).Draw();
    const std::vector<std::string> labels = Labels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "Late");
    // Bar 1 is empty: each of its two staves gets a whole rest, drawn before the deferred text.
    int wholeRests = 0;
    for (const std::string& label : labels)
        wholeRests += label == "whole rest";
    EXPECT_EQ(wholeRests, 2);
    EXPECT_FALSE(CDeferredItems::IsCollecting());
}

// Bar 1 starts empty on both staves (track 0 above track 1). Heads and rests drawn on the
// neighbouring staff fill that staff too; one pointing beyond the last staff fills nothing more.
TEST_F(BarDrawTest, FilledRestsCountWhatCrossesFromOtherStaves)
{
    struct Case
    {
        const char* name;
        int track;
        bool rest;
        int staffOffset;
        int wholeRests;
    };
    const Case kCases[] = {
        {"a head of track 0 on staff 1", 0, false, 1, 0},
        {"a rest of track 1 on staff 0", 1, true, -1, 0},
        {"a head of track 1 below the last staff", 1, false, 1, 1},
        {"a note on its own staff", 1, false, 0, 1},
    };
    CTestScore& score = *m_score;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CBarItem& item = c.rest ? AddRest(score, c.track, 1, 0, kValueQuarter)
                                : AddNote(score, c.track, 1, 0, kValueQuarter);
        if (c.rest) {
            item.As<CRest>().SetStaffOffset(c.staffOffset);
        } else {
            CRawNote& note = item.As<CRawNote>();
            THeadRec head = note.GetHead(0);
            head.trill = uint8_t(head.trill & 0x1F) | uint8_t(c.staffOffset << 5);
            note.SetHead(0, head);
        }
        ASSERT_EQ(item.IsCrossStaff(), c.staffOffset != 0);
        m_dc.ClearRecords();
        score.Page(0).Draw(); // bar 0 has rests on both staves: any whole rest is bar 1's
        const std::vector<std::string> labels = Labels();
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "whole rest"), c.wholeRests);
        item.Rec().flags |= kItemDeleted; // the bar is empty again for the next case
    }
}

TEST_F(BarDrawTest, HiddenItemsAndTimesLimitWhatIsDrawn)
{
    CBarItem* hidden = m_score->TrkBar(1, 0).GetItems();
    ASSERT_TRUE(hidden->IsRest());
    hidden->Rec().flags |= kItemInvisible;
    m_score->Bar(0).DrawItems(0);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"rest 0 silver", "rest 512", "Late"}));
    m_dc.ClearRecords();
    m_score->Bar(0).DrawItems(480);
    EXPECT_EQ(Labels(), std::vector<std::string>{"rest 512"});
    // Selected, a hidden item is drawn (in the selection's colour).
    hidden->Rec().flags |= kItemSelected;
    m_dc.ClearRecords();
    m_score->Bar(0).DrawItems(0);
    EXPECT_EQ(Labels(),
              (std::vector<std::string>{"rest 0 silver", "rest 512", "rest 256", "Late"}));
}

TEST_F(BarDrawTest, ItemsOfATooSmallSizeAreRepaired)
{
    CBarItem* rest = m_score->TrkBar(1, 0).GetItems();
    rest->Header().sizePercent = 10;
    m_score->Bar(0).DrawItems(-32767);
    EXPECT_EQ(rest->Header().sizePercent, 25);
}

TEST_F(BarDrawTest, CourtesyKeysBeforeABreakAndNaturalsBeforeABarline)
{
    constexpr char kSharp = 33;
    constexpr char kNatural = 35;
    CTestScore score({.tracks = 1, .bars = 3, .barsPerLine = 2});
    auto count = [&](char glyph, int& leftmost) {
        int n = 0;
        leftmost = 1 << 20;
        for (const TDrawRecord& r : Records(TDrawRecord::kText))
            for (char c : r.text)
                if (c == glyph) {
                    ++n;
                    leftmost = std::min<int>(leftmost, r.points[0].x);
                }
        return n;
    };
    const int spacing = score.Staff(0, 0).GetLineSpacing();
    int left = 0;

    // D major begins the second system: the first system's last bar announces it.
    CKeySig& major = score.AddTrackItem(0, 2, CKeySig::kKind, 0, 9).As<CKeySig>();
    major.Rec().previousKey = 0;
    major.Rec().flags = kKeySigAnnounce;
    m_dc.ClearRecords();
    score.Bar(1).DrawCourtesy();
    EXPECT_EQ(count(kSharp, left), 2);
    EXPECT_GE(left, score.Bar(1).GetRight() + spacing);

    // Inside a system a change from D to G with its natural apart: only the natural, before
    // the barline.
    CKeySig& change = score.AddTrackItem(0, 1, CKeySig::kKind, 0, 8).As<CKeySig>();
    change.Rec().previousKey = 9;
    change.Rec().flags = kKeySigAnnounce | kKeySigNaturalsApart;
    change.SetCancelMode(kCancelChanged);
    m_dc.ClearRecords();
    score.Bar(0).DrawCourtesy();
    EXPECT_EQ(count(kSharp, left), 0);
    EXPECT_EQ(count(kNatural, left), 1);
    EXPECT_LT(left, score.Bar(0).GetRight());
}

// A tie and a lyric line that run on from the last bar of a system into the first bar of the
// next: the first bar of the new system draws what continues there.
class BarContinuationTest : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        m_score =
            std::make_unique<CTestScore>(TScoreShape{.tracks = 1, .bars = 2, .barsPerLine = 1});
        m_score->Score().SetHost(&m_host);
        m_score->Page(0).RespaceStaves(false);
        m_score->Page(0).SetUpdateRect();
        m_dc.ClearRecords();
    }
    void TearDown() override
    {
        m_score->Score().SetHost(nullptr);
        m_score.reset();
        *CBaseItem::GetUpdateRect() = RECT{0, 0, 0, 0};
        CArtistOnRecording<CArtist>::TearDown();
    }
    std::vector<TDrawRecord> Curves() const
    {
        std::vector<TDrawRecord> found;
        for (const TDrawRecord& r : m_dc.GetRecords())
            if (r.kind == TDrawRecord::kPath || r.kind == TDrawRecord::kBezier ||
                r.kind == TDrawRecord::kPolygon || r.kind == TDrawRecord::kPolyline)
                found.push_back(r);
        return found;
    }

    CLayoutHost m_host;
    std::unique_ptr<CTestScore> m_score;
};

TEST_F(BarContinuationTest, TieIntoTheNextSystemIsDrawnAgainOnIt)
{
    m_score->Bar(1).DrawContinuations();
    EXPECT_TRUE(Curves().empty());

    CBarItem& tie = m_score->AddTrackItem(0, 0, CTie::kKind, 0, 0);
    tie.As<CTie>().Setup(0, 0, 0, 0, 0, 0, true, true, false);
    m_dc.ClearRecords();
    m_score->Bar(1).DrawContinuations();
    const std::vector<TDrawRecord> curves = Curves();
    ASSERT_FALSE(curves.empty());
    // Drawn on the second system's staff, from left of its first note.
    const CStaff& staff = m_score->Staff(1, 0);
    const int space = staff.GetLineSpacing();
    for (const TDrawRecord& curve : curves)
        for (const POINT& point : curve.points) {
            EXPECT_GT(point.y, staff.GetTop() - 3 * space);
            EXPECT_LT(point.y, staff.GetBottom() + 3 * space);
            EXPECT_LT(point.x, m_score->Bar(1).PosToX(0) + 2 * space);
        }
}

TEST_F(BarContinuationTest, LyricLineRunsOnOnlyOntoANewPage)
{
    CBarItem& lyric = m_score->AddTrackItem(0, 0, CLyric::kKind, 0, kLyricLine | kLyricNextBar);
    ASSERT_GE(lyric.Header().length, CLyric::kLength);
    CBar& bar = m_score->Bar(1);
    const CStaff& staff = m_score->Staff(1, 0);
    const int y = staff.OffsetToY(staff.Rec().verseLines[0]);
    auto extenders = [&] {
        std::size_t count = 0;
        for (const TDrawRecord& r : Records(TDrawRecord::kLine))
            if (r.points[0].y == y && r.points[1].y == y && r.points[0].x == bar.GetLeft() &&
                r.points[1].x == bar.GetLeft() + bar.Rec().prefixWidth + staff.GetLineSpacing())
                ++count;
        return count;
    };
    // On the same page the lyric draws its own run-on line.
    bar.DrawContinuations();
    EXPECT_EQ(extenders(), 0u);
    m_score->Line(1).Rec().systemFlags |= kLineFirstOnPage;
    m_dc.ClearRecords();
    bar.DrawContinuations();
    EXPECT_EQ(extenders(), 1u);
}

} // namespace

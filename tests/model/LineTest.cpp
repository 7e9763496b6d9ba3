// The system: staff addressing, brackets, vertical layout, justification, drawing on the
// recording surface and the "LINE" chunk with its staves.
#include "StaffTestSupport.h"

#include "RecordTestSupport.h"
#include "foundation/Errors.h"
#include "model/StaffArray.h"
#include "platform/Exception.h"

namespace {

// Justify shares the points between barsX and right in proportion to the bars' needs. With needs
// of 1000 and 3000 over 400 points the bars get 100 and 300.
TEST(Line, JustifySharesTheWidthRoundingEachBarlineOnce)
{
    struct Case
    {
        std::vector<int16_t> widths;
        // In points, while the bar widths are in page units, 20 to the point at this staff space;
        // a prefix is added to its bar's need before sharing.
        int prefix;
        int available;
        std::vector<int> drawn;
    };
    const Case kCases[] = {
        {{1440, 1440, 1440}, 0, 600, {200, 200, 200}},
        {{1000, 1000, 1000}, 0, 601, {200, 201, 200}}, // barlines at 200.3 and 400.7
        {{1000, 3000}, 0, 400, {100, 300}},
        {{1000, 1000}, 30, 500, {250, 250}}, // prefixes of 30 points weigh 600 units each
        // Each barline is rounded once where the needs before it put it (100.6, 201.2, 301.8,
        // 402.4): rounded widths would add up to 404 and leave the last bar 99.
        {{1000, 1000, 1000, 1000, 1000}, 0, 503, {101, 100, 101, 100, 101}},
    };
    for (const Case& c : kCases) {
        CScoreFixture score;
        CLine* line = score.AddLine(1);
        line->Rec().firstBar = 0;
        for (int16_t width : c.widths)
            score.AddBar(width, int16_t(c.prefix));
        line->Rec().barCount = int16_t(c.widths.size());
        line->Rec().staffSpace = 6;
        line->Rec().barsX = 36;
        line->Rec().right = 36 + c.available;
        line->Justify();
        // Follows the barlines along the system: a bar must start exactly where the one before
        // ended, and the last must end on the right edge, whatever the rounding did.
        int x = 36;
        for (std::size_t n = 0; n < c.drawn.size(); ++n) {
            EXPECT_EQ(score.Bar(int(n))->GetWidth(), c.drawn[n]) << n;
            EXPECT_EQ(score.Bar(int(n))->GetLeft(), x);
            x += c.drawn[n];
        }
        EXPECT_EQ(x, 36 + c.available);
    }
}

// Bars 0 and 2 carry the weight and share 600 points, 300 each. Bar 1 gets one point at 300, the
// same place where bar 2 starts, and bars 3 and 4 take the last two points at 598 and 599,
// overlapping the end of bar 2.
TEST(Line, BarsInsideMultiRestsTakeOnePoint)
{
    CScoreFixture score;
    CLine* line = score.AddLine(1);
    score.AddBar(1440);
    score.AddBar(1440, 0, kBarInMultiRest);
    score.AddBar(1440);
    score.AddBar(1440, 0, kBarInMultiRest);
    score.AddBar(1440, 0, kBarInMultiRest);
    line->Rec().barCount = 5;
    line->Rec().staffSpace = 6;
    line->Rec().barsX = 0;
    line->Rec().right = 600;
    line->Justify();
    EXPECT_EQ(score.Bar(0)->GetWidth(), 300);
    EXPECT_EQ(score.Bar(1)->GetWidth(), 1);
    EXPECT_EQ(score.Bar(1)->GetLeft(), score.Bar(2)->GetLeft()); // where the next bar starts
    EXPECT_EQ(score.Bar(2)->GetLeft() + score.Bar(2)->GetWidth(), 600);
    EXPECT_EQ(score.Bar(4)->GetLeft(), 599); // trailing ones walk back from the end
    EXPECT_EQ(score.Bar(3)->GetLeft(), 598);
    // Passing true counts the bars inside multi-rests as well.
    EXPECT_EQ(line->CountShownBars(false), 2);
    EXPECT_EQ(line->CountShownBars(true), 5);
}

// A total need of zero gives no proportion to share by, so Justify has to return before dividing
// and leave the widths alone.
TEST(Line, WithoutWeightNothingIsJustified)
{
    CScoreFixture score;
    CLine* line = score.AddLine(1);
    score.AddBar(0);
    line->Rec().barCount = 1;
    line->Rec().right = 600;
    // A width that Justify would not arrive at by itself, so any write to the bar shows.
    score.Bar(0)->SetWidth(77);
    line->Justify();
    EXPECT_EQ(score.Bar(0)->GetWidth(), 77);
}

// GetStaff takes plain indexes, two special addresses that skip hidden staves, and out-of-range
// numbers, which are clamped: with four staves -5 gives staff 0 and 9 gives staff 3.
TEST(Line, StaffAddresses)
{
    CScoreFixture score;
    CLine* line = score.AddLine(4);
    line->GetStaff(0)->SetVisible(false);
    line->GetStaff(3)->SetVisible(false);
    struct Case
    {
        int16_t address;
        int16_t staff;
    };
    const Case kCases[] = {
        {kFirstVisibleStaff, 1}, {kLastVisibleStaff, 2}, {-5, 0}, {9, 3}, {2, 2}};
    for (const Case& c : kCases)
        EXPECT_EQ(line->GetStaff(c.address)->GetIndex(), c.staff) << c.address;
    // With no staff shown, the search for the last visible one falls back to staff 0 instead of
    // returning nothing.
    for (int16_t i = 0; i < 4; ++i)
        line->GetStaff(i)->SetVisible(false);
    EXPECT_EQ(line->GetStaff(kLastVisibleStaff)->GetIndex(), 0);
    EXPECT_EQ(line->CountVisibleStaves(), 0);
}

TEST(Line, InsertedStavesAreNumberedAndSpaced)
{
    CScoreFixture score;
    CLine* line = score.AddLine(2);
    ASSERT_TRUE(line->InsertStaff(0));
    EXPECT_EQ(line->GetStaffCount(), 3);
    EXPECT_EQ(line->GetStaff(0)->GetDistance(), 0);
    // Distances run from the top of one staff to the top of the next: 480 units for the staff
    // itself, four spaces of 120, and 720 of gap. The top staff has none.
    EXPECT_EQ(line->GetStaff(1)->GetDistance(), 720 + 480);
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(line->GetStaff(i)->GetIndex(), i);
        EXPECT_EQ(line->GetStaff(i)->IsLastElement(), i == 2);
    }
    // The mark for the last element has to move up to staff 1 when the staff that held it goes.
    line->DeleteStaff(2);
    EXPECT_EQ(line->GetStaffCount(), 2);
    EXPECT_TRUE(line->GetStaff(1)->IsLastElement());
}

// The x of a bracket is an offset from the system's left edge, so it grows more negative as
// brackets stack. The brace takes -140 to 0, and the bracket added after it over the same staves
// goes 100 further out, to -240.
TEST(Line, BracketsStackLeftwards)
{
    CScoreFixture score;
    CLine* line = score.AddLine(4);
    line->AddBracket(1, 0, 1, false);
    line->AddBracket(2, 0, 3, false);
    // Copies, not references: the values checked below stay as they were at this point.
    const TBracketSlot brace = line->GetStaff(0)->GetBracket(0);
    const TBracketSlot bracket = line->GetStaff(0)->GetBracket(1);
    EXPECT_EQ(brace.kind, 1);
    EXPECT_EQ(brace.x, -140);
    EXPECT_EQ(brace.width, 140);
    EXPECT_EQ(bracket.kind, 2);
    EXPECT_EQ(bracket.x, -240);
    // The span counts the staves below the first one, so staves 0 to 3 give 3.
    EXPECT_EQ(bracket.span, 3);
    // Kind 7 fills the same slot on staves that the bracket passes through, with the same x, so
    // that later brackets can see that the place is taken.
    EXPECT_EQ(line->GetStaff(1)->GetBracket(1).kind, 7);
    EXPECT_EQ(line->GetStaff(2)->GetBracket(1).kind, 7);
    EXPECT_EQ(line->GetStaff(2)->GetBracket(1).x, -240);
    // A bracket starting on a staff that a bracket from above reaches goes left of it.
    line->AddBracket(3, 2, 3, false);
    EXPECT_EQ(line->GetStaff(2)->GetBracket(0).x, -340);
    // Kind 127 joins barlines instead.
    line->AddBracket(127, 1, 3, false);
    // The flag joins a staff to the one below it, so a group of staves 1 to 3 sets it on 1 and 2
    // but not on 3.
    EXPECT_FALSE(line->GetStaff(0)->Rec().flagsA & kStaffAJoined);
    EXPECT_TRUE(line->GetStaff(1)->Rec().flagsA & kStaffAJoined);
    EXPECT_TRUE(line->GetStaff(2)->Rec().flagsA & kStaffAJoined);
    EXPECT_FALSE(line->GetStaff(3)->Rec().flagsA & kStaffAJoined);
    // Renumbering keeps spans inside the system.
    line->DeleteStaff(3);
    EXPECT_EQ(line->GetStaff(0)->GetBracket(1).span, 2);
}

// Staff 1 is hidden and takes no room: staff 2 lies 1200 units, or 60 points, below the top of
// staff 0. Its bottom, 24 points of staff further down, closes the bounds at 228.
TEST(Line, StavesAreStackedFromTheTopOffset)
{
    CScoreFixture score;
    score.AddPage();
    CLine* line = score.AddLine(3);
    line->GetStaff(1)->SetVisible(false);
    line->Rec().left = 72;
    line->Rec().right = 540;
    line->Rec().topOffset = 1440;
    line->GetStaff(2)->SetDistance(1200);
    line->LayoutStaves();
    // Top margin 72 + 1440 page units (72 points); the middle line two spaces lower.
    EXPECT_EQ(line->GetStaff(0)->GetMiddleY(), 144 + 12);
    EXPECT_EQ(line->GetStaff(2)->GetMiddleY(), 144 + 60 + 12);
    RECT bounds;
    line->GetBounds(bounds);
    EXPECT_EQ(bounds.top, 144);
    EXPECT_EQ(bounds.bottom, 144 + 60 + 24);
    EXPECT_EQ(line->Rec().staffSpace, 6);
    line->GetStaff(2)->SetVisible(false);
    line->GetStaff(0)->SetDistance(500);
    line->GetStaff(1)->SetDistance(700);
    // Staff 0 is now the one shown staff and adds its own 480 units. The 500 given to it as a
    // distance must not count, because nothing stands above it, and it reads 0 afterwards.
    EXPECT_EQ(line->CalcHeight(), 1080 + 480);
    EXPECT_EQ(line->GetStaff(0)->GetDistance(), 0);
}

// Here Layout works out the edges itself. Twenty points of indent move the left margin from 72 to
// 92, and an offset of minus ten points pulls the right edge from 540 in to 530.
TEST(Line, LayoutPlacesTheSystemBetweenTheMarginsAndJustifies)
{
    CScoreFixture score;
    score.AddPage();
    CLine* line = score.AddLine(1, 2);
    line->Rec().leftIndent = 400;   // 20 points
    line->Rec().rightOffset = -200; // 10 points
    line->Layout();
    EXPECT_EQ(line->Rec().left, 92);
    EXPECT_EQ(line->Rec().right, 530);
    // Clef shown and no key or meter... the new staff shows its meter, so clef-to-other.
    // 120 + 420 = 540 units = 27 points; the meter: 240 units (first bar's meter width 0).
    EXPECT_EQ(line->Rec().clefKeyPrefix, 27);
    EXPECT_EQ(line->Rec().meterPrefix, 12);
    EXPECT_EQ(line->GetBarsX(), 92 + 39);
    // Justification has to run after the prefix is known, since the bars share what is left
    // between 131 and 530.
    EXPECT_EQ(score.Bar(1)->GetLeft() + score.Bar(1)->GetWidth(), 530);
}

// Expected widths are in page units and leave out the meter, which has its own prefix; its
// presence still matters, because the space after a clef is 420 before another sign and 600 before
// notes.
TEST(Line, PrefixForClefKeyAndMeter)
{
    struct Case
    {
        uint8_t key;
        bool meter;
        bool clef;
        int clefKey;
    };
    const Case kCases[] = {
        {0, false, true, 120 + 600},              // clef before notes
        {0, true, true, 120 + 420},               // clef before a meter
        {10, false, true, 120 + 420 + 360 + 180}, // three sharps
        {10, false, false, 360 + 180},
        {0, false, false, 0},
    };
    for (const Case& c : kCases) {
        CScoreFixture score;
        CLine* line = score.AddLine(2);
        for (int16_t i = 0; i < 2; ++i) {
            CStaff* staff = line->GetStaff(i);
            // The key goes on the upper staff alone, so the prefix has to come from the staff that
            // needs most room and not from the last one looked at.
            staff->Rec().key = i == 0 ? c.key : 0;
            staff->SetFlagB(kStaffBStartMeter, c.meter);
            staff->SetFlagB(kStaffBStartClef, c.clef);
        }
        line->Rec().staffSpace = 12;
        line->CalcPrefixWidth();
        // A staff space is 120 units, so at 12 points to the space ten units make a point: three
        // sharps with a clef need 1080 units, or 108 points.
        EXPECT_EQ(line->Rec().clefKeyPrefix, c.clefKey / 10) << int(c.key);
    }
}

TEST(Line, DrawsStavesBracketsAndTheOpeningBarline)
{
    CDrawingFixture drawing;
    CScoreFixture score;
    score.AddPage();
    CLine* line = score.AddLine(2);
    line->Rec().left = 100;
    line->Rec().right = 500;
    line->AddBracket(1, 0, 1, false);
    line->LayoutStaves();
    *CBaseItem::GetUpdateRect() = RECT{0, 0, 612, 792};
    line->MakeCurrent();
    line->Draw();
    // Two staves of five lines, plus the barline that opens the system.
    EXPECT_EQ(drawing.Records(TDrawRecord::kLine).size(), 10u + 1u); // staff lines, barline
    auto braceTop = drawing.Glyphs(62);
    auto braceBottom = drawing.Glyphs(63);
    ASSERT_EQ(braceTop.size(), 1u);
    ASSERT_EQ(braceBottom.size(), 1u);
    // The brace is made of two glyphs, an upper and a lower half, and stands left of the system's
    // edge at 100.
    EXPECT_LT(braceTop[0].points[0].x, 100);
    // Drawing marks the staves it has drawn; a staff skipped because it lies outside the update
    // area stays unmarked.
    EXPECT_TRUE(line->GetStaff(0)->IsMarked());
    const RECT rect = line->GetBracketRect(0, 0);
    EXPECT_EQ(rect.top, line->GetStaff(0)->GetTop());
    EXPECT_EQ(rect.bottom, line->GetStaff(1)->GetBottom());
    EXPECT_EQ(line->HitTestBracket(rect.left, rect.top + 1), 0);
    EXPECT_EQ(gHitPart, 0);
    *CBaseItem::GetUpdateRect() = RECT{0, 0, 0, 0};
}

// With one staff of a braced pair hidden on a system, the other stands alone: no brace beside
// it (and none to click); a bracket still marks its lone staff.
TEST(Line, ABraceOverOneShownStaffIsNotDrawn)
{
    // Both ways round, since staff 0 holds the bracket slots: hiding it must not lose the bracket,
    // and hiding staff 1 must not leave a brace beside staff 0.
    for (const int hidden : {0, 1}) {
        SCOPED_TRACE(hidden);
        CDrawingFixture drawing;
        CScoreFixture score;
        score.AddPage();
        CLine* line = score.AddLine(3);
        line->Rec().left = 100;
        line->Rec().right = 500;
        line->AddBracket(kBracketBrace, 0, 1, false);
        line->AddBracket(2, 0, 2, false);
        line->GetStaff(int16_t(hidden))->SetVisible(false);
        // Staff 2 is hidden as well, so the bracket over staves 0 to 2 also has a single shown
        // staff to mark.
        line->GetStaff(2)->SetVisible(false);
        line->LayoutStaves();
        *CBaseItem::GetUpdateRect() = RECT{0, 0, 612, 792};
        line->MakeCurrent();
        line->Draw();
        EXPECT_TRUE(drawing.Glyphs(62).empty());
        EXPECT_TRUE(drawing.Glyphs(63).empty());
        const RECT brace = line->GetBracketRect(0, 0);
        EXPECT_TRUE(brace.right <= brace.left && brace.bottom <= brace.top);
        // An empty rectangle must not be hit even at its own corner; -1 means that no bracket was
        // found.
        EXPECT_EQ(line->HitTestBracket(brace.left, brace.top), -1);
        // Slot 1 holds the bracket added second, which keeps a real width here.
        const RECT bracket = line->GetBracketRect(0, 1);
        EXPECT_LT(bracket.left, bracket.right);
        *CBaseItem::GetUpdateRect() = RECT{0, 0, 0, 0};
    }
}

// The update area starts at y 600, well below the staff. Its five lines are skipped, while the
// opening barline is drawn without that test.
TEST(Line, StavesOutsideTheUpdateAreaAreNotDrawn)
{
    CDrawingFixture drawing;
    CScoreFixture score;
    score.AddPage();
    CLine* line = score.AddLine(1);
    line->Rec().left = 100;
    line->Rec().right = 500;
    line->LayoutStaves();
    *CBaseItem::GetUpdateRect() = RECT{0, 600, 612, 792};
    line->Draw();
    EXPECT_FALSE(line->GetStaff(0)->IsMarked());
    EXPECT_EQ(drawing.Records(TDrawRecord::kLine).size(), 1u); // the opening barline only
    *CBaseItem::GetUpdateRect() = RECT{0, 0, 0, 0};
}

// Gives the whole chunk as bytes, header included, with the chunks of the staves after the
// system's own body.
std::vector<unsigned char> WriteLineOf(CLine& line)
{
    return WriteChunk([&](CChunkStream& stream) { line.Write(stream); });
}

TEST(Line, ChunkRoundTripWithStaves)
{
    CScoreFixture score;
    CLine* line = score.AddLine(3);
    line->Rec().pageIndex = 2;
    line->Rec().firstBar = 7;
    line->Rec().barCount = 4;
    line->Rec().storedA = 35;
    line->Rec().topOffset = 1500;
    line->Rec().leftIndent = 600;
    line->Rec().rightOffset = -100;
    line->Rec().nameMargin = 240;
    line->Rec().endSpace = 120;
    line->AddBracket(2, 0, 2, false);
    line->GetStaff(1)->Rec().clef = 1;
    auto bytes = WriteLineOf(*line);
    // Each chunk has a header of 8 bytes, and each of the three staves is a chunk of its own.
    ASSERT_EQ(bytes.size(), 8u + CLine::kChunkBodySize + 3 * (8u + CStaff::kChunkBodySize));

    // Starts with no staves, so the three found after reading must have come from the stream.
    CLine* back = score.AddLine(0);
    line = score.Line(0); // the array has grown
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    back->Read(stream);
    EXPECT_EQ(back->Rec().pageIndex, 2);
    EXPECT_EQ(back->Rec().firstBar, 7);
    EXPECT_EQ(back->Rec().barCount, 4);
    EXPECT_EQ(back->Rec().storedA, 35);
    EXPECT_EQ(back->Rec().topOffset, 1500);
    EXPECT_EQ(back->Rec().leftIndent, 600);
    EXPECT_EQ(back->Rec().rightOffset, -100);
    EXPECT_EQ(back->Rec().nameMargin, 240);
    EXPECT_EQ(back->Rec().endSpace, 120);
    ASSERT_EQ(back->GetStaffCount(), 3);
    // Everything but the geometry, which layout computes, comes back.
    constexpr std::size_t kGeometry = offsetof(TStaffRec, middleY);
    constexpr std::size_t kAfterGeometry = offsetof(TStaffRec, brackets);
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(0, std::memcmp(back->GetStaff(i)->Bytes(), line->GetStaff(i)->Bytes(), kGeometry))
            << i;
        EXPECT_EQ(0, std::memcmp(back->GetStaff(i)->Bytes() + kAfterGeometry,
                                 line->GetStaff(i)->Bytes() + kAfterGeometry,
                                 CStaff::kRecordLength - kAfterGeometry))
            << i;
    }
    // Writing the copy again must give the same bytes, which also covers stored fields that are
    // not compared one by one above.
    EXPECT_EQ(WriteLineOf(*back), bytes);
}

TEST(Line, BadStoredSystemsAreRefused)
{
    CScoreFixture score;
    CLine* line = score.AddLine(2);
    // Written before the loop, whose AddLine calls may move the systems and leave the pointer
    // stale.
    const auto good = WriteLineOf(*line);
    struct Case
    {
        const char* what;
        std::size_t at;
        uint8_t high;
        uint8_t low;
    };
    // Offsets count from the start of the chunk, and values are stored high byte first, so 0x80, 0
    // reads as -32768. The last case skips the system's header and its 22-byte body, then the
    // staff's header, to reach the spacing of the first staff.
    const Case kCases[] = {
        {"negative staff count", 8 + 6, 0xFF, 0xFF}, {"too many staves", 8 + 6, 0, 65},
        {"more staves than chunks", 8 + 6, 0, 3},    {"negative bar count", 8 + 4, 0x80, 0},
        {"staff spacing 0", 8 + 22 + 8 + 6, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so exactly one field is wrong at a time.
        auto bytes = good;
        bytes[c.at] = c.high;
        bytes[c.at + 1] = c.low;
        CLine* back = score.AddLine(0);
        CMemFile file(bytes.data(), bytes.size());
        CChunkStream stream;
        stream.SetFile(&file);
        // The code is global; clearing it shows that the error comes from this read and not from
        // the case before.
        gErrorCode = 0;
        EXPECT_THROW(back->Read(stream), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
    }
}

// CopyTo replaces the staves of the target, one before and two after, with an array of its own.
// The target keeps its own index, and a later change of key in the source, from 5 to 6, doesn't
// reach it.
TEST(Line, CopiesOwnTheirStaves)
{
    CScoreFixture score;
    CLine* line = score.AddLine(2);
    CLine* other = score.AddLine(1);
    line = score.Line(0); // the array has grown
    line->GetStaff(1)->Rec().key = 5;
    ASSERT_TRUE(line->CopyTo(*other));
    EXPECT_EQ(other->GetIndex(), 1);
    EXPECT_NE(other->GetStaves(), line->GetStaves());
    ASSERT_EQ(other->GetStaves()->GetCount(), 2);
    EXPECT_EQ(other->GetStaff(1)->GetKey(), 5);
    line->GetStaff(1)->Rec().key = 6;
    EXPECT_EQ(other->GetStaff(1)->GetKey(), 5);
    // The total takes in the staves that the system owns, not just its own record.
    EXPECT_EQ(line->GetTotalSize(), CLine::kRecordLength + 2 * CStaff::kRecordLength);
}

// A staff is shown when its track has content, and a braced partner is shown along with it. Raw
// MIDI data doesn't count as content, and if nothing else does, the top staff stays so that the
// system isn't left empty.
TEST(Line, AutoHideShowsStavesWithContent)
{
    struct Case
    {
        const char* what;
        // One item kind for each track, inserted at the start of bar 1; 0 leaves the track empty.
        std::vector<int> contentKinds;
        std::vector<bool> shown;
    };
    // Staves 0 and 1 are a braced treble and bass pair; staff 2 stands alone.
    const Case kCases[] = {
        {"a note on staff 2", {0, 0, 144}, {false, false, true}},
        {"raw MIDI data only", {0, 0, 171}, {true, false, false}},
        {"the bass of the pair", {0, 128, 0}, {true, true, false}},
        {"nothing anywhere", {0, 0, 0}, {true, false, false}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CScoreFixture score;
        CLine* line = score.AddLine(3, 2);
        line->AddBracket(1, 0, 1, false);
        score.AddTrack(0);
        score.AddTrack(1);
        score.AddTrack(0);
        for (int track = 0; track < 3; ++track) {
            CTrkBar* trkBar = score.TrkBar(track, 1);
            if (c.contentKinds[std::size_t(track)] != 0) {
                ASSERT_NE(trkBar->InsertNewItem(uint8_t(c.contentKinds[std::size_t(track)]), 0),
                          nullptr);
            }
        }
        line->AutoHideStaves();
        for (int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(line->GetStaff(i)->IsVisible(), c.shown[std::size_t(i)]) << i;
    }
}

TEST(Line, OlderPackedSystemBringsItsStaves)
{
    CScoreFixture score;
    CLine* line = score.AddLine(2);
    line->Rec().topOffset = 1600;
    line->GetStaff(1)->Rec().key = 9;
    CMemFile file;
    line->Save(file);
    // The order matters: Load reads the system's record first and then expects its staves straight
    // after it.
    line->GetStaves()->WriteToFile(file, ChunkTag("STAF"));
    const auto good = file.GetBytes();
    {
        // Begins with one staff, which loading has to replace with the two from the file.
        CLine* back = score.AddLine(1);
        CMemFile in(good.data(), good.size());
        back->Load(in);
        EXPECT_EQ(back->Rec().topOffset, 1600);
        ASSERT_EQ(back->GetStaffCount(), 2);
        EXPECT_EQ(back->GetStaff(1)->GetKey(), 9);
    }
    // A file that ends inside the staves: refused, and the system owns no stray array.
    CLine* back = score.AddLine(1);
    // Ten bytes short, so the system's record is complete and the failure falls inside the staves.
    // The staff that AddLine supplied must be gone too, not just the half-read ones.
    CMemFile in(good.data(), good.size() - 10);
    EXPECT_THROW(back->Load(in), CException);
    EXPECT_EQ(back->GetStaves(), nullptr);
}

// Save writes the zero spacing without complaint; the check sits in Load, which reports the same
// error as the chunk reader does for a spacing of 0.
TEST(Line, OlderStaffRecordsWithoutLineSpacingAreRefused)
{
    TStaffBuffer staff;
    staff.Staff().Rec().lineSpacing = 0;
    CMemFile file;
    staff.Staff().Save(file);
    // Saving leaves the position at the end of the file, so it has to go back before loading.
    file.SeekToBegin();
    TStaffBuffer read;
    gErrorCode = 0;
    EXPECT_THROW(read.Staff().Load(file), CException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
}

// The overlap of two staves' item rectangles: only rectangles that meet horizontally count, and
// the deepest reach of one above below the top of one below wins.
TEST(Line, OverlapOfItemRectangles)
{
    struct Case
    {
        const char* name;
        std::vector<RECT> above;
        std::vector<RECT> below;
        int overlap;
    };
    // Rectangles are left, top, right, bottom. In "deepest pair wins" the first above reaches 2
    // below the top at 10 and the second 15; the third, down to 99, meets nothing below it and is
    // ignored. Sharing just an edge, as at x 10 in "side by side", is not meeting.
    const Case kCases[] = {
        {"none above", {}, {{0, 10, 5, 20}}, 0},
        {"none below", {{0, 10, 5, 20}}, {}, 0},
        {"clear gap", {{0, 0, 10, 10}}, {{0, 20, 10, 30}}, 0},
        {"touching", {{0, 0, 10, 10}}, {{0, 10, 10, 30}}, 0},
        {"reaching in", {{0, 0, 10, 14}}, {{0, 10, 10, 30}}, 4},
        {"side by side", {{0, 0, 10, 40}}, {{10, 10, 20, 30}}, 0},
        {"deepest pair wins",
         {{0, 0, 10, 12}, {20, 0, 30, 25}, {50, 0, 60, 99}},
         {{5, 10, 25, 30}, {40, 20, 45, 30}},
         15},
        {"low one elsewhere", {{0, 0, 10, 50}, {20, 0, 30, 11}}, {{25, 10, 35, 30}}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A gap gives 0 and not a negative number: in "clear gap" the upper one ends 10 above the
        // lower.
        EXPECT_EQ(CLine::Overlap(c.above, c.below), c.overlap);
    }
}

} // namespace

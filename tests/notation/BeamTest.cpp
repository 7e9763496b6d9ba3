// Beams: the record and its stored form, the beaming engine's groups and the beam records it
// builds, the beam's drawing, hits and drags on the recording surface, and the meter windows
// of damaged meters.
#include "model/ScoreFixture.h"
#include "RestTestSupport.h"

#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "notation/Artist.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Data.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Note.h"
#include "notation/NoteMark.h"
#include "notation/Rest.h"
#include "notation/Tuplet.h"
#include "platform/Exception.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- building bars ------------------------------------------------------------------------------

struct TNoteSpec
{
    // In ticks, 480 to a quarter: a 4/4 bar runs from 0 to 1920 and eighths are 240 apart.
    int time;
    int value;    // value code: 3 quarter, 4 eighth, 5 sixteenth
    int line = 0; // staff step of the one head
    bool rest = false;
    bool grace = false;
    // The cases fill this struct by position, so {360, 5, 0, false, false, 1} is a dotted
    // sixteenth; a field added in the middle would shift the values of the existing cases.
    int dots = 0;
    // Three notes in the time of two are 3 here and 2 in the multiplier; 0 and 0 mean no tuplet.
    int divisor = 0; // tuplet ratio
    int multiplier = 0;
};

// A one-track score of one or more bars in a meter with its primary groups, the notes entered.
class CBeamScore
{
public:
    CBeamScore(int numerator, int denominator, std::vector<uint8_t> groups, int bars = 1,
               int tracks = 1)
        : m_score(TScoreShape{tracks, bars, numerator, denominator, 4, 4})
    {
        for (int b = 0; b < bars; ++b) {
            TMeter& meter = m_score.Bar(b).GetMeter();
            // All four counts are written, so none of the meter's own remain. The counts are in
            // eighths in these 4/4 cases: 2+2+2+2 makes groups of 480 ticks. A 0 after the first
            // count closes the list, so {4, 4} repeats as 4+4.
            for (int i = 0; i < 4; ++i)
                meter.primaryGroups[i] = i < int(groups.size()) ? groups[std::size_t(i)] : 0;
        }
    }

    CTrkBar& TrkBar(int b = 0, int t = 0) { return m_score.TrkBar(t, b); }
    CTestScore& Score() { return m_score; }

    CRawHead& Add(const TNoteSpec& spec, int bar = 0, int track = 0)
    {
        CTrkBar& trkBar = TrkBar(bar, track);
        const int barLength = m_score.Bar(bar).GetLength();
        CBarItem* item =
            trkBar.InsertNewItem(spec.rest ? CRest::kKind : CNote::kKind, int16_t(spec.time));
        EXPECT_NE(item, nullptr);
        auto& head = item->As<CRawHead>();
        // Positions divide the bar into 1024 parts whatever its meter: tick 240 of 1920 is 128,
        // and tick 240 of a 6/8 bar with 1440 ticks is 170.
        item->Rec().position = int16_t(spec.time * 1024 / barLength);
        head.SetValueCode(spec.value);
        head.SetDots(spec.dots);
        head.Rec().tupletDivisor = uint8_t(spec.divisor);
        head.Rec().tupletMultiplier = uint8_t(spec.multiplier);
        if (spec.grace)
            head.Rec().rhythm |= kRhythmGrace;
        if (spec.rest) {
            item->As<CRest>().Rec().line = int8_t(spec.line);
        } else {
            auto& note = item->As<CNote>();
            note.Rec().headCount = 1;
            // The head is a copy, so the changes take effect with SetHead.
            THeadRec h = note.GetHead(0);
            h.line = int8_t(spec.line);
            // Gives heads on different lines different pitches; the tie tests depend on it.
            h.pitch = uint8_t(71 + spec.line);
            h.duration = 240;
            note.SetHead(0, h);
        }
        // The reference points into the bar's run of items. A later insertion may move them, so
        // tests that add more notes fetch the heads again with Heads().
        return head;
    }

    // Every note and rest of track 0 in bar b, in order.
    std::vector<CRawHead*> Heads(int b = 0)
    {
        std::vector<CRawHead*> heads;
        CBarItem* item = TrkBar(b).GetItems();
        // Deleted items stay in the run with a flag until they are removed, so they have to be
        // passed over here and in Beams().
        for (; item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest())
                heads.push_back(&item->As<CRawHead>());
        return heads;
    }

    std::vector<CBeam*> Beams(int b = 0)
    {
        std::vector<CBeam*> beams;
        CBarItem* item = TrkBar(b).GetItems();
        for (; item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsBeam())
                beams.push_back(&item->As<CBeam>());
        return beams;
    }

    // Every note and rest of bar 0 given to the engine, then the beams built.
    bool BeamAll(bool byMeter, int strokes = 0)
    {
        // The engine is one global object. Begin starts a new collection for the bar and sets the
        // rule, the notes follow in order, and BeamCollected builds from what was added; leaving
        // out Begin would mix in the previous bar's notes.
        gBeamer.Begin(&TrkBar(), byMeter, strokes);
        for (CRawHead* head : Heads())
            gBeamer.AddNote(head, &TrkBar());
        return gBeamer.BeamCollected(false);
    }

    // The beams of bar 0: each "[segments]" with each segment as start-end:level and b (broken),
    // l (stub left), f (far side).
    std::string Dump()
    {
        std::string text;
        for (CBeam* beam : Beams()) {
            text += "[";
            for (int n = 0; n < beam->GetSegmentCount(); ++n) {
                const TBeamSegment& s = beam->Segment(n);
                if (n > 0)
                    text += " ";
                text += std::to_string(s.startPos) + "-" + std::to_string(s.endPos) + ":" +
                        std::to_string(CBeam::GetLevel(s));
                // A broken segment without the left flag is a stub to the right and is written r.
                // A dotted eighth and a sixteenth read "[0-192:1 192-192:2l]": one full line, then
                // a stub at the second note that points back.
                if (s.flags & kSegmentBroken)
                    text += (s.flags & kSegmentStubLeft) ? "l" : "r";
                if (s.flags & kSegmentFarSide)
                    text += "f";
                // A tuplet number follows its segment as #3, and is left out when it is 0.
                if (s.tupletNumber)
                    text += "#" + std::to_string(s.tupletNumber);
            }
            text += "]";
        }
        return text;
    }

private:
    CTestScore m_score;
};

std::vector<TNoteSpec> NoteRun(int count, int value, int step, int line = 0)
{
    std::vector<TNoteSpec> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(TNoteSpec{i * step, value, line});
    return notes;
}

// ---- the record
// -----------------------------------------------------------------------------------

struct TBeamBuffer
{
    // 1024 zeroed bytes hold the largest beam: 20 + 62 * 16 = 1012. The vector is never resized,
    // so references taken from Beam() stay valid.
    explicit TBeamBuffer(int segments) : bytes(1024, 0)
    {
        auto* item = reinterpret_cast<CScoreItem*>(bytes.data());
        ConstructItemOfKind(CBeam::kKind, item);
        Beam().Rec().segmentCount = uint8_t(segments);
        // The length is set along with the count; a test that needs the two to disagree changes
        // the count afterwards.
        item->Header().length = CBeam::LengthFor(segments);
    }
    CBeam& Beam() { return *reinterpret_cast<CBeam*>(bytes.data()); }
    std::vector<unsigned char> bytes;
};

TEST(BeamRecord, LengthIsTwentyAndSixteenPerSegmentStoredFourLess)
{
    TBeamBuffer one(1);
    // 20 + 16 = 36 for one segment and 20 + 3 * 16 = 68 for three.
    EXPECT_EQ(one.Beam().Header().length, 36);
    EXPECT_EQ(one.Beam().ComputeLength(), 36);
    EXPECT_EQ(one.Beam().GetStoredLength(), 32);
    TBeamBuffer three(3);
    EXPECT_EQ(three.Beam().ComputeLength(), 68);
    EXPECT_EQ(three.Beam().GetStoredLength(), 64);
}

TEST(BeamRecord, ChunkFormRoundTripsToMultiplesOfFive)
{
    TBeamBuffer written(2);
    TBeamRec& rec = written.Beam().Rec();
    rec.item.time = 240;
    rec.item.position = 128;
    rec.item.flags = uint8_t(kItemInvisible | (3 << kVoiceShift));
    rec.beamFlags = kBeamByMeter | kBeamFeatherEnd;
    written.Beam().SetStartStaff(-1);
    written.Beam().SetEndStaff(2);
    // The flag shares its byte with the two staff offsets, so it is added with |= once they are in
    // place.
    rec.staffOffsets |= kBeamHideNumber;
    rec.subdivision = 2;
    rec.startLine = -7;
    rec.endLine = 9;
    TBeamSegment& second = written.Beam().Segment(1);
    second.flags = kSegmentBroken | kSegmentStubLeft | kSegmentFarSide | (2 << kSegmentLevelShift);
    second.tupletNumber = 3;
    second.startBar = 1;
    second.endBar = 2;
    second.startPos = 512;
    // A negative end position has to keep its sign on the way through the file.
    second.endPos = -3;
    second.startInset = 120;
    second.endInset = -37; // not a multiple of 5: comes back as -35
    second.startOffset = 45;
    second.endOffset = -60;

    std::vector<unsigned char> place;
    int32_t left = -1;
    CBarItem& read = ReadItemChunk(WriteItemChunk(written.Beam()), place, left);
    EXPECT_EQ(left, 0);
    ASSERT_EQ(read.Header().length, 52);
    // The written record is changed to what the file can hold before the comparison: insets are
    // kept in fives, and -37 / 5 gives -7, or -35.
    second.endInset = -35;
    EXPECT_EQ(0, std::memcmp(place.data(), written.bytes.data(), 52));
    EXPECT_EQ(read.GetStaffOffset(), -1);
    EXPECT_EQ(read.GetEndStaffOffset(), 2);
}

TEST(BeamRecord, SegmentCountThatDoesNotFitIsRefused)
{
    // The header still says 52 bytes, room for two segments. A count of 0 leaves no primary line,
    // 3 runs past the length, and 63 is above the limit of 62; each has to be refused before
    // segments are read by that count.
    for (int count : {0, 3, 63}) {
        SCOPED_TRACE(count);
        TBeamBuffer written(2);
        written.Beam().Rec().segmentCount = uint8_t(count);
        std::vector<unsigned char> place;
        int32_t left = 0;
        // Cleared for each case, so the code checked below was set by this read.
        gErrorCode = 0;
        EXPECT_ANY_THROW(ReadItemChunk(WriteItemChunk(written.Beam()), place, left));
        EXPECT_EQ(gErrorCode, kErrBadFormat);
    }
}

// ---- the engine's beam cases
// ----------------------------------------------------------------------

struct TBeamCase
{
    const char* name;
    int numerator, denominator;
    std::vector<uint8_t> groups;
    std::vector<TNoteSpec> notes;
    bool byMeter;
    const char* expected;
};

TEST(Beamer, BeamCasesGiveTheseRecords)
{
    const TNoteSpec r{480, kValueEighth, 0, true};
    // Expected positions are tick * 1024 / bar length, rounded down. In 4/4 the eighths lie at 0,
    // 128, 256 and so on, and the triplet ends at 320 * 1024 / 1920 = 170. In 6/8, with 1440
    // ticks, the third eighth is at 341 and the sixth at 853. Grace notes take no time, so their
    // beams start and end at 0. A segment whose two positions are equal is either such a grace
    // line or a stub.
    const TBeamCase kCases[] = {
        {"eighths in 2+2+2+2",
         4,
         4,
         {2, 2, 2, 2},
         NoteRun(8, 4, 240),
         true,
         "[0-128:1][256-384:1][512-640:1][768-896:1]"},
        {"four eighths in 4+4", 4, 4, {4, 4}, NoteRun(4, 4, 240), true, "[0-384:1]"},
        {"sixteenths in 4+4, one beam a beat",
         4,
         4,
         {4, 4},
         NoteRun(8, 5, 120),
         true,
         "[0-192:1 0-192:2][256-448:1 256-448:2]"},
        {"a quarter ends the group",
         4,
         4,
         {4, 4},
         {{0, 4}, {240, 4}, {480, 3}, {960, 4}, {1200, 4}},
         true,
         "[0-128:1][512-640:1]"},
        {"a rest ends a group by meter",
         4,
         4,
         {4, 4},
         {{0, 4}, {240, 4}, r, {720, 4}},
         true,
         "[0-128:1]"},
        {"a rest stays in a manual beam",
         4,
         4,
         {4, 4},
         {{0, 4}, {240, 4}, r, {720, 4}},
         false,
         "[0-384:1]"},
        {"a manual beam stops before a rest at its end",
         4,
         4,
         {4, 4},
         {{0, 4}, {240, 4}, {480, 4, 0, true}},
         false,
         "[0-128:1]"},
        {"dotted eighth and sixteenth",
         4,
         4,
         {2, 2, 2, 2},
         {{0, 4, 0, false, false, 1}, {360, 5}},
         true,
         "[0-192:1 192-192:2l]"},
        {"sixteenth and dotted eighth",
         4,
         4,
         {2, 2, 2, 2},
         {{0, 5}, {120, 4, 0, false, false, 1}},
         true,
         "[0-64:1 0-0:2r]"},
        {"triplet eighths show 3",
         4,
         4,
         {2, 2, 2, 2},
         {{0, 4, 0, false, false, 0, 3, 2},
          {160, 4, 0, false, false, 0, 3, 2},
          {320, 4, 0, false, false, 0, 3, 2}},
         true,
         "[0-170:1#3]"},
        {"four grace notes get three lines",
         4,
         4,
         {2, 2, 2, 2},
         {{0, 4, 0, false, true},
          {0, 4, 0, false, true},
          {0, 4, 0, false, true},
          {0, 4, 0, false, true}},
         false,
         "[0-0:1 0-0:2 0-0:3]"},
        {"two grace notes get two lines",
         4,
         4,
         {2, 2, 2, 2},
         {{0, 4, 0, false, true}, {0, 4, 0, false, true}},
         false,
         "[0-0:1 0-0:2]"},
        {"six eighths in 6/8", 6, 8, {3, 3}, NoteRun(6, 4, 240), true, "[0-341:1][512-853:1]"},
    };
    for (const TBeamCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new score for each case, since beaming sets bits and stems on the notes themselves.
        CBeamScore score(c.numerator, c.denominator, c.groups);
        for (const TNoteSpec& note : c.notes)
            score.Add(note);
        EXPECT_TRUE(score.BeamAll(c.byMeter));
        EXPECT_EQ(score.Dump(), c.expected);
    }
}

TEST(Beamer, BeamedNotesCarryTheBitAndStemsFollowTheLine)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    score.Add({0, kValueEighth, -4});
    score.Add({240, kValueEighth, -2});
    ASSERT_TRUE(score.BeamAll(true));
    ASSERT_EQ(score.Beams().size(), 1u);
    const CBeam& beam = *score.Beams()[0];
    for (CRawHead* head : score.Heads()) {
        EXPECT_TRUE(head->IsBeamed());
        EXPECT_TRUE(head->IsStemUp()); // low notes: stems up, the beam above them
    }
    // Lines count upwards from the middle line, so a greater value puts the beam above its first
    // note.
    EXPECT_GT(beam.Rec().startLine, -4);
    EXPECT_TRUE(beam.Rec().beamFlags & kBeamByMeter);
    // The beam takes over the time of its first note.
    EXPECT_EQ(beam.Rec().item.time, 0);
    EXPECT_EQ(beam.GetVoice(), 0);
}

TEST(Beamer, SlopeIsPulledToTwoSteps)
{
    struct Case
    {
        int firstLine, lastLine;
    };
    // The notes differ by 8 to 10 steps, rising and falling, so the limit of 2 is tested in both
    // directions.
    const Case kCases[] = {{-6, 4}, {4, -6}, {-8, 0}, {2, -7}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.firstLine) + " to " + std::to_string(c.lastLine));
        CBeamScore score(4, 4, {2, 2, 2, 2});
        score.Add({0, kValueEighth, c.firstLine});
        score.Add({240, kValueEighth, c.lastLine});
        ASSERT_TRUE(score.BeamAll(true));
        ASSERT_EQ(score.Beams().size(), 1u);
        const TBeamRec& rec = score.Beams()[0]->Rec();
        EXPECT_LE(std::abs(rec.endLine - rec.startLine), 2);
    }
}

TEST(Beamer, CrossStaffBeamLiesBetweenTheStaves)
{
    // Two tracks, so that there is a staff below for the second note to move to.
    CBeamScore score(4, 4, {2, 2, 2, 2}, 1, 2);
    score.Add({0, kValueEighth, 0});
    CRawHead& lower = score.Add({240, kValueEighth, 0});
    THeadRec head = lower.As<CNote>().GetHead(0);
    // The top three bits of this byte hold the head's staff offset. The low five hold something
    // else, which the tremolo test reads, and have to be kept.
    head.trill = uint8_t((head.trill & 0x1F) | (1 << 5)); // the staff below
    lower.As<CNote>().SetHead(0, head);
    ASSERT_TRUE(score.BeamAll(true));
    ASSERT_EQ(score.Beams().size(), 1u);
    const CBeam& beam = *score.Beams()[0];
    // Each end counts from its own staff: 8 steps below the middle of the upper one and 8 above
    // the middle of the lower one, which puts both ends in the gap.
    EXPECT_EQ(beam.Rec().startLine, -8);
    EXPECT_EQ(beam.Rec().endLine, 8);
    EXPECT_EQ(beam.GetEndStaff(), 1);
    EXPECT_TRUE(beam.IsCrossStaff());
}

TEST(Beamer, OneNoteWithATremoloGetsAMarkInsteadOfABeam)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    score.Add({0, kValueQuarter, 0});
    ASSERT_TRUE(score.BeamAll(false, 2)); // "Tremolo 16ths"
    EXPECT_TRUE(score.Beams().empty());
    CRawHead& note = *score.Heads()[0];
    ASSERT_EQ(note.GetMarkCount(), 1);
    // The mark's code is 30 plus the number of strokes: 2 gives 32, and the 4 strokes asked for
    // next give 34.
    EXPECT_EQ(note.GetMark(0)->code, 32);
    // An old tremolo mark is replaced, not added to.
    gBeamer.Begin(&score.TrkBar(), false, 4);
    gBeamer.AddNote(score.Heads()[0], &score.TrkBar());
    ASSERT_TRUE(gBeamer.BeamCollected(false));
    ASSERT_EQ(score.Heads()[0]->GetMarkCount(), 1);
    EXPECT_EQ(score.Heads()[0]->GetMark(0)->code, 34);
}

TEST(Beamer, TremoloBetweenTwoNotesHalvesThemAndSilencesTheSecond)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    score.Add({0, kValueQuarter, 0});
    score.Add({480, kValueQuarter, 4});
    ASSERT_TRUE(score.BeamAll(false, 3));
    ASSERT_EQ(score.Beams().size(), 1u);
    const CBeam& beam = *score.Beams()[0];
    EXPECT_TRUE(beam.IsTremolo());
    // One segment for each stroke.
    EXPECT_EQ(beam.GetSegmentCount(), 3);
    CRawHead& first = *score.Heads()[0];
    CRawHead& second = *score.Heads()[1];
    // Both quarters are still written at full value in the score, so the first carries a halved
    // flag besides its stroke count. The second is flagged to stay silent in playback, or it would
    // sound in addition to the tremolo.
    EXPECT_TRUE(first.IsHalved());
    EXPECT_EQ(first.As<CRawNote>().GetRate(), 3);
    EXPECT_EQ(first.As<CRawNote>().GetHead(0).trill & 0x1F, 4);
    EXPECT_TRUE(second.Rec().item.workFlags & kWorkNoPlayback);
    // Deleting the beam undoes all of it.
    score.TrkBar().MakeCurrent();
    // Unlike setting the deleted flag by hand, this also takes the beam bit, the halving, the rate
    // and the silence off the notes.
    score.Beams()[0]->MarkDeleted();
    EXPECT_FALSE(first.IsBeamed());
    EXPECT_FALSE(first.IsHalved());
    EXPECT_EQ(first.As<CRawNote>().GetRate(), 0);
    EXPECT_FALSE(second.Rec().item.workFlags & kWorkNoPlayback);
}

TEST(Beamer, AutoBeamRebeamsTheVoiceAfterAChange)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    for (const TNoteSpec& note : NoteRun(8, kValueEighth, 240))
        score.Add(note);
    ASSERT_TRUE(score.TrkBar().AutoBeam(0, 0));
    EXPECT_EQ(score.Dump(), "[0-128:1][256-384:1][512-640:1][768-896:1]");
    // Regrouped by 4+4 and beamed again: the old beams go, two new ones come.
    score.Score().Bar(0).GetMeter().primaryGroups[0] = 4;
    score.Score().Bar(0).GetMeter().primaryGroups[1] = 4;
    // The 0 ends the cycle after 4+4. With the old count of 2 left here the cycle would go on as
    // 4+4+2+2; the fourth count is still 2 but is not reached.
    score.Score().Bar(0).GetMeter().primaryGroups[2] = 0;
    ASSERT_TRUE(score.TrkBar().AutoBeam(0, 0));
    EXPECT_EQ(score.Dump(), "[0-384:1][512-896:1]");
}

TEST(Beamer, ARestOpeningATupletGroupStaysOutOfTheBeamByTheMeter)
{
    // The last beat: a triplet of an eighth rest and two eighths. The beam joins the notes, and
    // only what it joins carries the beam bit.
    CBeamScore score(4, 4, {2, 2, 2, 2});
    // The last beat starts at 1440 and a triplet eighth lasts 480 / 3 = 160 ticks, so the notes
    // follow at 1600 and 1760.
    score.Add({1440, kValueEighth, 0, true, false, 0, 3, 2});
    score.Add({1600, kValueEighth, 0, false, false, 0, 3, 2});
    score.Add({1760, kValueEighth, 0, false, false, 0, 3, 2});
    ASSERT_TRUE(score.TrkBar().AutoBeam(0, 0));
    ASSERT_EQ(score.Beams().size(), 1u);
    const CBeam& beam = *score.Beams()[0];
    // The bit and the beam's range have to agree in both directions: a rest with the bit but no
    // beam is as wrong as a covered note without it.
    for (CRawHead* head : score.Heads())
        EXPECT_EQ(head->IsBeamed(), beam.Covers(*head, score.TrkBar())) << head->Rec().item.time;
    EXPECT_FALSE(score.Heads()[0]->IsBeamed());
}

TEST(Beamer, RebuildDropsANoteThatLostItsBeamBit)
{
    CBeamScore score(4, 4, {4, 4});
    for (const TNoteSpec& note : NoteRun(4, kValueEighth, 240))
        score.Add(note);
    ASSERT_TRUE(score.BeamAll(true));
    // Rebuilding keeps the notes that still have their beam bit. Taking it from the last one moves
    // the end back to the third note, tick 480 or position 256.
    score.Heads()[3]->SetBeamed(false);
    gBeamer.Begin(&score.TrkBar(), true, 0);
    CBeam* beam = gBeamer.RebuildBeam(score.Beams()[0], 0);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(score.Dump(), "[0-256:1]");
    // Down to one note, a beam by meter goes.
    score.Heads()[1]->SetBeamed(false);
    score.Heads()[2]->SetBeamed(false);
    gBeamer.Begin(&score.TrkBar(), true, 0);
    // One note cannot make a beam by the meter. The result is null, the old beam is deleted, and
    // the remaining note loses its bit, so a caller must not go on using the beam it passed in.
    EXPECT_EQ(gBeamer.RebuildBeam(score.Beams()[0], 0), nullptr);
    EXPECT_TRUE(score.Beams().empty());
    EXPECT_FALSE(score.Heads()[0]->IsBeamed());
}

TEST(Beamer, SegmentsStopAtSixtyTwo)
{
    // 64 manual grace-free thirty-seconds alternating with stubs would need more lines than fit.
    CBeamScore score(4, 4, {4, 4});
    // 64 notes 30 ticks apart fill the 1920 ticks of the bar exactly.
    for (int i = 0; i < 64; ++i) {
        const bool dotted = i % 2 == 0;
        score.Add({i * 30, dotted ? 7 : 8, 0, false, false, dotted ? 1 : 0});
    }
    ASSERT_TRUE(score.BeamAll(false));
    ASSERT_EQ(score.Beams().size(), 1u);
    EXPECT_LE(score.Beams()[0]->GetSegmentCount(), CBeam::kMaxSegments);
    // When the engine stops adding lines, the record's length has to match the segments it really
    // holds.
    EXPECT_EQ(score.Beams()[0]->Header().length,
              CBeam::LengthFor(score.Beams()[0]->GetSegmentCount()));
}

// ---- meter windows ------------------------------------------------------------------------------

TEST(BeatWindow, DamagedMetersStillEndTheirGroups)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> groups;
        uint8_t flags;
        uint8_t secondary, thirtySecond;
        int time;
        int groupStart, groupEnd;
    };
    // A unit is an eighth, 240 ticks. {0, 2, 2, 2} counts as 1+2+2+2 and lasts 1680 ticks; time
    // 1700 falls into the next cycle, whose first group ends at 1920. {2, 0, 5, 5} is groups of 2
    // only, so 1000 lies in 960 to 1440. With {4, 4}, time 1700 lies in the second half of the
    // bar.
    const Case kCases[] = {
        {"first count 0 is one unit", {0, 2, 2, 2}, 0, 0, 0, 1700, 1680, 1920},
        {"a 0 later ends the cycle", {2, 0, 5, 5}, 0, 0, 0, 1000, 960, 1440},
        {"secondary 0 with its flag", {4, 4}, kMeterSecondaryGiven, 0, 0, 1700, 960, 1920},
        {"thirty-second 0 with its flag", {4, 4}, kMeterThirtySecondGiven, 0, 0, 1700, 960, 1920},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CBeamScore score(4, 4, c.groups);
        TMeter& meter = score.Score().Bar(0).GetMeter();
        meter.displayFlags |= c.flags;
        meter.secondaryGroup = c.secondary;
        meter.thirtySecondGroup = c.thirtySecond;
        gBeamer.Begin(&score.TrkBar(), true, 0);
        gBeamer.SetBeatWindow(c.time);
        EXPECT_EQ(gBeamer.GetGroupStart(), c.groupStart);
        EXPECT_EQ(gBeamer.GetGroupEnd(), c.groupEnd);
        // The inner windows have to end after the time asked for. A group size of 0 taken
        // literally would give a window with no length, and a walk from window to window would not
        // advance.
        EXPECT_GT(gBeamer.GetSecondaryEnd(), c.time);
        EXPECT_GT(gBeamer.GetThirtySecondEnd(), c.time);
    }
}

// ---- drawing, hits and drags --------------------------------------------------------------------

class BeamDrawingTest : public testing::Test
{
protected:
    // The artist becomes current before the bracket opens, and the beam is built before the bar
    // gets its geometry. A failed assertion here keeps the test body from running, so Beam() is
    // not called on an empty list.
    void SetUp() override
    {
        m_savedArtist = gCurrentArtist;
        gCurrentArtist = &m_artist;
        m_dc.SetCharWidthRule([](const LOGFONT&, unsigned char) { return 8; });
        BeginDrawing(&m_dc);
        m_score.Add({0, kValueEighth, -4});
        m_score.Add({240, kValueEighth, -3});
        ASSERT_TRUE(m_score.BeamAll(true));
        ASSERT_EQ(m_score.Beams().size(), 1u);
        CBar& bar = m_score.Score().Bar(0);
        bar.Rec().left = 100;
        bar.Rec().prefixWidth = 0;
        // With 1024 units for the 1024 positions of a bar, one position is one unit wide, and the
        // second note lies 128 units after the first.
        bar.Rec().noteWidth = 1024;
        m_score.TrkBar().MakeCurrent();
        m_artist.SetMusicFont(24);
        // The setup must leave no records behind, because the tests count lines and polygons.
        m_dc.ClearRecords();
    }
    void TearDown() override
    {
        EndDrawing();
        gCurrentArtist = m_savedArtist;
        gPrinting = gDragFeedback = 0;
    }
    // Looked up on each call, so the tests hold no pointer across a change of the run.
    CBeam& Beam() { return *m_score.Beams()[0]; }
    int Count(TDrawRecord::EKind kind) const
    {
        int n = 0;
        for (const TDrawRecord& r : m_dc.GetRecords())
            n += r.kind == kind;
        return n;
    }

    CBeamScore m_score{4, 4, {2, 2, 2, 2}};
    CRecordingDC m_dc{4096, 4096, 96, 96, false};
    CArtist m_artist;
    CArtist* m_savedArtist = nullptr;
};

TEST_F(BeamDrawingTest, DrawsBothStemsAndTheLineAndHandlesWhenSelected)
{
    Beam().DrawInContext();
    const int plain = Count(TDrawRecord::kLine) + Count(TDrawRecord::kPolygon);
    // Two stems and the beam, one band.
    EXPECT_EQ(Count(TDrawRecord::kLine), 2);
    EXPECT_EQ(Count(TDrawRecord::kPolygon), 1);
    m_dc.ClearRecords();
    // Selection is a flag on the item, and drawing reads it to decide on the handles.
    Beam().Rec().item.flags |= kItemSelected;
    Beam().DrawInContext();
    EXPECT_GT(int(m_dc.GetRecords().size()), plain); // two handles besides
}

TEST_F(BeamDrawingTest, AMidiEventAmongTheBeamedNotesLeavesTheirStems)
{
    // An imported controller change before the first note: its position field holds its data
    // bytes (here past the beam's end), which must not end the walk over the beam's notes.
    CBeamScore score{4, 4, {2, 2, 2, 2}};
    CBarItem* event = score.TrkBar().InsertNewItem(CData::kController, 0);
    ASSERT_NE(event, nullptr);
    // For an event these two bytes take the place of the position, and the assertion further down
    // makes sure that the value lies beyond the beam's end at 128.
    event->As<CData>().SetBytes(10, 64);
    score.Add({0, kValueEighth, -4});
    score.Add({240, kValueEighth, -3});
    ASSERT_TRUE(score.BeamAll(true));
    ASSERT_EQ(score.Beams().size(), 1u);
    CBarItem* item = score.TrkBar().GetItems();
    // Stops at whichever comes first, a note or the event. If a note came first, the assertion
    // below would fail, and the case this test is about would not have been set up.
    while (item && !item->IsEnd() && !item->IsNote() && !item->IsController())
        item = item->GetNext();
    ASSERT_TRUE(item && item->IsController()); // it lies before the notes
    ASSERT_GT(item->Rec().position, score.Beams()[0]->Rec().primary.endPos);
    CBar& bar = score.Score().Bar(0);
    bar.Rec().left = 100;
    bar.Rec().prefixWidth = 0;
    bar.Rec().noteWidth = 1024;
    score.TrkBar().MakeCurrent();
    score.Beams()[0]->DrawInContext();
    EXPECT_EQ(Count(TDrawRecord::kLine), 2); // both stems
    EXPECT_EQ(Count(TDrawRecord::kPolygon), 1);
}

TEST_F(BeamDrawingTest, HitsTheEndsAndTheLine)
{
    TBeamEnds ends;
    Beam().GetLineEnds(ends);
    ASSERT_TRUE(Beam().HitTestPart(ends.x1, ends.y1));
    EXPECT_EQ(gHitPart, kBeamPartStart);
    ASSERT_TRUE(Beam().HitTestPart(ends.x2, ends.y2));
    EXPECT_EQ(gHitPart, kBeamPartEnd);
    // The ends have hit areas of their own, so the beam must be long enough for its middle to be
    // clear of both.
    ASSERT_GT(ends.x2 - ends.x1, 12);
    const int middle = (ends.x1 + ends.x2) / 2;
    // LineYAt gives the height of the slanted line at this x; one unit lower is still within the
    // beam's thickness, while 40 lower is not.
    ASSERT_TRUE(Beam().HitTestPart(middle, CBeam::LineYAt(ends, middle) + 1));
    EXPECT_EQ(gHitPart, kBeamPartLine);
    EXPECT_FALSE(Beam().HitTestPart(middle, CBeam::LineYAt(ends, middle) + 40));
}

TEST_F(BeamDrawingTest, DragsMoveOffsetsAndCtrlTogglesFeatheringOnce)
{
    CBeam& beam = Beam();
    TBeamSegment& primary = beam.Rec().primary;
    // Copied before the drags, because primary is a reference and changes with them.
    const int start = primary.startOffset, end = primary.endOffset;
    beam.DragPart(kBeamPartLine, 0, 30);
    EXPECT_EQ(primary.startOffset, start + 30);
    EXPECT_EQ(primary.endOffset, end + 30);
    beam.DragPart(kBeamPartEnd, 0, -15);
    // This drag adds to the one before: 30 from moving the whole line, then -15 at this end alone,
    // which leaves end + 15.
    EXPECT_EQ(primary.endOffset, end + 15);
    // Ctrl on an end of a beam with more lines feathers it, once per drag.
    TBeamBuffer lines(2);
    gCtrlDown = true;
    // Opens a new drag, so Ctrl may act once. A drag consists of many small moves; without this
    // limit the second call below would switch the feathering off again.
    CBeam::StartDrag();
    lines.Beam().Segment(1).endOffset = 40;
    lines.Beam().DragPart(kBeamPartEnd, 0, 10);
    lines.Beam().DragPart(kBeamPartEnd, 0, 10);
    // The key state is global and is cleared before the checks, so no later test runs with Ctrl
    // held.
    gCtrlDown = false;
    EXPECT_TRUE(lines.Beam().Rec().beamFlags & kBeamFeatherEnd);
    // Feathering draws the inner lines together at this end, so the 40 set on the second line is
    // dropped.
    EXPECT_EQ(lines.Beam().Segment(1).endOffset, 0);
    // Ending a drag shows the beam again and keeps a level beam exactly level.
    beam.Rec().item.flags |= kItemDeleted;
    // Offsets and lines are both made equal, so a difference after the drag could only come from
    // FinishDrag itself.
    primary.endOffset = primary.startOffset;
    beam.Rec().endLine = beam.Rec().startLine;
    beam.FinishDrag(true);
    EXPECT_FALSE(beam.IsDeleted());
    EXPECT_EQ(beam.Rec().startLine, beam.Rec().endLine);
}

// ---- links between items ------------------------------------------------------------------------

TEST(TrkBarLinks, TwoVoicesGetStemsUpAndDown)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    score.Add({0, kValueQuarter, 6});
    score.Add({0, kValueQuarter, 2});
    score.Heads()[1]->SetVoice(1);
    // Both stems start the wrong way round, so the result cannot be right by chance.
    score.Heads()[0]->SetStemUp(false);
    score.Heads()[1]->SetStemUp(true);
    score.TrkBar().SetVoiceStems();
    EXPECT_TRUE(score.Heads()[0]->IsStemUp());
    EXPECT_FALSE(score.Heads()[1]->IsStemUp());
    TVoiceStats stats;
    // The value returned is the number of voices in the bar; the averages belong to each voice
    // alone, here that of its single note.
    EXPECT_EQ(score.TrkBar().GetVoiceStats(stats), 2);
    EXPECT_EQ(stats.voice[0].averageLine, 6);
    EXPECT_EQ(stats.voice[1].averageLine, 2);
}

TEST(TrkBarLinks, FindNoteNearTakesAQuarterBeforeAndTheToleranceAfter)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    CRawHead& note = score.Add({960, kValueQuarter});
    // The entered position would be 960 * 1024 / 1920 = 512; a round 500 makes the limits easy to
    // read. A tolerance of 40 reaches to 540 after the note but just 40 / 4 = 10 before it, to
    // 490. The four positions tried are the two limits and their neighbours outside.
    note.Rec().item.position = 500;
    for (int position : {489, 490, 540, 541}) {
        SCOPED_TRACE(position);
        const bool expected = position >= 490 && position <= 540;
        EXPECT_EQ(score.TrkBar().FindNoteNear(0, int16_t(position), 40) != nullptr, expected);
    }
}

TEST(TrkBarLinks, FindsTheBeamOfANoteAndCollectsIt)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    score.Add({0, kValueEighth});
    score.Add({240, kValueEighth});
    ASSERT_TRUE(score.BeamAll(true));
    CRawHead& second = *score.Heads()[1];
    EXPECT_EQ(score.TrkBar().FindBeamOf(second), score.Beams()[0]);
    // The search returns the beam and leaves the bar that holds it in this global, which matters
    // when a link starts in another bar.
    EXPECT_EQ(gFoundTrkBar, &score.TrkBar());
    CBarItem* list[4] = {};
    // Collecting fills the caller's list, up to the size given, and returns how many links it
    // found. It deletes nothing.
    EXPECT_EQ(score.TrkBar().CollectNoteLinks(second, list, 4, 5), 1);
    EXPECT_FALSE(score.Beams()[0]->IsDeleted());
    EXPECT_EQ(score.TrkBar().CheckNoteLinks(second), score.Beams()[0]);
    // Setting the flag directly leaves the beam bit on the notes. CheckNoteLinks then finds no
    // live beam for that bit, clears it and returns the note itself, where a sound link gave the
    // beam.
    score.Beams()[0]->Rec().item.flags |= kItemDeleted;
    EXPECT_EQ(score.TrkBar().CheckNoteLinks(second), &second);
    EXPECT_FALSE(second.IsBeamed());
}

} // namespace

namespace {

// A tie-type record (tie 30, tuplet 31) at the time and position of track 0, bar b, with its
// anchors; returned as the run holds it (valid until the run changes).
CBarItem& AddCurve(CBeamScore& score, int b, uint8_t kind, int position, int startLine, int endLine,
                   int endBar, int endPos)
{
    // Turns a position back into ticks for a 4/4 bar: 768 * 1920 / 1024 = 1440. The position is
    // then stored as given, so rounding in the time does not move the anchor.
    CBarItem* item = score.TrkBar(b).InsertNewItem(kind, int16_t(position * 1920 / 1024));
    EXPECT_NE(item, nullptr);
    item->Rec().position = int16_t(position);
    // Ties and tuplets share this anchor layout, so one helper serves both kinds.
    TTieTypeRec& anchors = item->As<CTieType>().Rec();
    anchors.startLine = int16_t(startLine);
    anchors.endLine = int16_t(endLine);
    // Counted from the bar that holds the record: 0 ends in the same bar and 1 in the next.
    anchors.endBarOffset = int16_t(endBar);
    anchors.endPosition = int16_t(endPos);
    return *item;
}

TEST(TrkBarLinks, TieIntoTheNextBarIsFoundFromItsEndNote)
{
    CBeamScore score(4, 4, {2, 2, 2, 2}, 2);
    score.Add({1440, kValueQuarter, 2}, 0);
    score.Add({0, kValueQuarter, 2}, 1);
    // The tie belongs to bar 0, where it starts at position 768 under the quarter at tick 1440,
    // and ends at position 0 of the following bar.
    AddCurve(score, 0, 30, 768, 2, 2, 1, 0);
    auto& next = score.Heads(1)[0]->As<CRawNote>();
    // The end note's bar is asked, but the tie lies in the bar before, so the search has to look
    // back; gFoundTrkBar tells where it was found.
    CBarItem* tie = score.TrkBar(1).FindTieTo(next, 0);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(gFoundTrkBar, &score.TrkBar(0));
    // The upper seven bits hold a pitch. AddCurve did not set it, so it was filled in during the
    // search, and later searches can tell ties on one line apart by it.
    EXPECT_EQ(tie->As<CTieType>().Rec().anchorFlags >> 1,
              next.GetHead(0).pitch); // the pitch is kept
}

TEST(TrkBarLinks, OfTwoTiesOnOneLineTheOneWithTheHeadsPitchIsFirst)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    score.Add({960, kValueQuarter, 2});
    AddCurve(score, 0, 30, 0, 2, 2, 0, 512);
    AddCurve(score, 0, 30, 0, 2, 2, 0, 512);
    auto& note = score.Heads()[0]->As<CRawNote>();
    note.Rec().head.item.position = 512;
    CBarItem* first = nullptr;
    CBarItem* second = nullptr;
    // Finds the two in the order of the run, because the point is that the earlier one is not
    // taken merely for being earlier.
    for (CBarItem* item = score.TrkBar().GetItems(); !item->IsEnd(); item = item->GetNext())
        if (item->IsTie())
            (first ? second : first) = item;
    ASSERT_TRUE(first && second);
    first->As<CTieType>().Rec().anchorFlags = uint8_t(60 << 1);
    second->As<CTieType>().Rec().anchorFlags = uint8_t(note.GetHead(0).pitch << 1);
    EXPECT_EQ(score.TrkBar().FindTieTo(note, 0), second);
}

TEST(TrkBarLinks, TupletsFollowTheirNotes)
{
    CBeamScore score(4, 4, {2, 2, 2, 2});
    for (int i = 0; i < 3; ++i)
        score.Add({i * 160, kValueEighth, 0, false, false, 0, 3, 2});
    // The triplet's notes lie at positions 0, 85 and 170, so a span from 0 to 170 covers all
    // three.
    AddCurve(score, 0, 31, 0, 0, 0, 0, 170);
    AddCurve(score, 0, 31, 0, 0, 0, 0, 170);   // a second one over the same notes
    AddCurve(score, 0, 31, 700, 0, 0, 0, 900); // over no note at all
    for (CBarItem* item = score.TrkBar().GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->IsTuplet()) {
            // The ratio is set on each tuplet record, and the bit on each note says that it
            // belongs to one; relinking has to bring the two into agreement.
            item->As<CTuplet>().Rec().first = 3;
            item->As<CTuplet>().Rec().second = 2;
        }
        if (item->IsNote())
            item->As<CRawHead>().Rec().rhythm |= kRhythmInTuplet;
    }
    score.TrkBar().RelinkTuplets(0);
    int live = 0;
    // Counts the tuplets without the deleted flag, as a deleted one may still be in the run.
    for (CBarItem* item = score.TrkBar().GetItems(); !item->IsEnd(); item = item->GetNext())
        live += item->IsTuplet() && !item->IsDeleted();
    EXPECT_EQ(live, 2); // the empty one is gone
    CRawHead& middle = *score.Heads()[1];
    EXPECT_EQ(middle.Rec().tupletDivisor, 3);
    CBarItem* list[4] = {};
    // Both tuplets over the same notes are collected, as two different items; sharing their notes
    // does not make either of them go.
    EXPECT_EQ(score.TrkBar().CollectNoteLinks(middle, list, 4, 4), 2);
    EXPECT_NE(list[0], list[1]);
    EXPECT_FALSE(list[0]->IsDeleted());
    EXPECT_FALSE(list[1]->IsDeleted());
}

} // namespace

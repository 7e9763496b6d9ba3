// Dragging a clef through the drag task: a C clef moved up or down takes the code of its new
// line and the notes behind it are respelled with their beams laid out again; a clef moved
// sideways takes the notes it passes back to the clef before it; each drop is one undoable
// change.
#include "DragFixture.h"

#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Beam.h"
#include "notation/Clef.h"
#include "notation/PitchSpeller.h"

namespace {

constexpr int kWholeItem = -32767;

class ClefDragTest : public DragFixture
{
protected:
    // Bar 0 in the treble clef; bar 1 starts with the clef, and it and bar 2 hold eight beamed
    // eighths each (E, F, G and F below middle C, twice).
    void BuildWithClef(int code, int line)
    {
        Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65",
               "0 1: n52/4 n53/4 n55/4 n53/4 n52/4 n53/4 n55/4 n53/4",
               "0 2: n52/4 n53/4 n55/4 n53/4 n52/4 n53/4 n55/4 n53/4"});
        CTrkBar& store = *Score().GetTrkBar(0, 1);
        CBarItem* item = store.InsertNewItem(CClef::kKind, 0);
        ASSERT_NE(item, nullptr);
        CClef& clef = item->As<CClef>();
        clef.Rec().clef = uint8_t(code);
        clef.Rec().line = int8_t(line);
        store.Retime();
        Score().PropagateAttributes();
        Settle();
        Clef().SetPosition(0);
        for (int b = 0; b < 3; ++b) {
            CTrkBar& trkBar = *Score().GetTrkBar(0, b);
            trkBar.MakeCurrent();
            for (CBarItem* note : Items(0, b)) {
                note->SetPosition(int16_t(note->GetTime() * 256 / 480 + 40)); // an even bar
                int clefInForce = 0;
                int key = 0;
                trkBar.GetClefAndKeyAt(note->GetPosition(), clefInForce, key);
                note->As<CRawNote>().SpellHead(0, clefInForce, key);
                note->As<CRawNote>().SetStemDirection(0, false);
            }
        }
        for (int b = 1; b < 3; ++b) {
            Score().GetTrkBar(0, b)->MakeCurrent();
            ASSERT_TRUE(Score().GetTrkBar(0, b)->AutoBeam(0, 0));
            ASSERT_FALSE(Beams(b).empty());
        }
        PointAt(0, 1);
    }

    CClef& Clef()
    {
        for (CBarItem* item = Score().GetTrkBar(0, 1)->GetItems(); !item->IsEnd();
             item = item->GetNext())
            if (item->IsClef() && !item->IsDeleted())
                return item->As<CClef>();
        throw std::logic_error("no clef");
    }
    int LiveClefs()
    {
        int count = 0;
        for (CBarItem* item = Score().GetTrkBar(0, 1)->GetItems(); !item->IsEnd();
             item = item->GetNext())
            count += item->IsClef() && !item->IsDeleted() ? 1 : 0;
        return count;
    }
    std::vector<CBeam*> Beams(int bar)
    {
        std::vector<CBeam*> found;
        for (CBarItem* item = Score().GetTrkBar(0, bar)->GetItems(); !item->IsEnd();
             item = item->GetNext())
            if (item->IsBeam() && !item->IsDeleted())
                found.push_back(&item->As<CBeam>());
        return found;
    }
    std::vector<int> Lines(int bar)
    {
        std::vector<int> lines;
        for (CBarItem* note : Items(0, bar))
            lines.push_back(note->As<CRawNote>().GetHead(0).line);
        return lines;
    }
    // The line each note of the bar takes under the clef.
    std::vector<int> LinesUnder(int clef, int bar = 1)
    {
        std::vector<int> lines;
        for (CBarItem* note : Items(0, bar))
            lines.push_back(CPitchSpeller::GetStaffStep(note->As<CRawNote>().GetHead(0).pitch,
                                                        int16_t(clef), 0));
        return lines;
    }

    // The drag task the clef makes for a hit on it, started on it.
    CDragTask* PressClef()
    {
        gHitPart = kWholeItem;
        CClef& clef = Clef();
        CDragTask* task = clef.CreateDragTask(gHitPartCode);
        if (task)
            task->Init(&Doc(), &clef, kNameDrag);
        return task;
    }
    // Where the clef's glyph ends, on its line.
    POINT ClefPoint()
    {
        CBar& bar = *Score().GetBar(1);
        const CStaff& staff = *bar.GetStaff(0);
        gScoreContext.staff = bar.GetStaff(0);
        return POINT{bar.PosToXOffset(Clef().GetPosition(), Clef().Rec().xOffset),
                     staff.StepToY(Clef().GetClefLine())};
    }
};

TEST_F(ClefDragTest, CClefDraggedALineTakesItsCodeRespellsTheNotesAndRelaysTheirBeams)
{
    struct Case
    {
        const char* name;
        int steps; // the pointer's move, staff steps up
        int code;  // the clef after the drop
    };
    const Case kCases[] = {
        {"one line down", -2, kClefMezzoSoprano},
        {"one line up", 2, kClefTenor},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BuildWithClef(kClefAlto, 0);
        const std::vector<int> treble = Lines(0);
        std::vector<int> lines[2];
        int beamLines[2][2];
        for (int b = 1; b < 3; ++b) {
            lines[b - 1] = Lines(b);
            beamLines[b - 1][0] = Beams(b).front()->Rec().startLine;
            beamLines[b - 1][1] = Beams(b).front()->Rec().endLine;
        }
        const TBytes saved = Saved();

        const POINT start = ClefPoint();
        const CStaff& staff = *Score().GetBar(1)->GetStaff(0);
        const int direction = c.steps > 0 ? 1 : -1;
        Drag(PressClef(), {start, POINT{start.x, staff.StepToY(direction)},
                           POINT{start.x, staff.StepToY(c.steps)}});

        ASSERT_EQ(LiveClefs(), 1);
        EXPECT_EQ(Clef().GetClef(), c.code);
        EXPECT_EQ(Clef().GetClefLine(), c.steps);
        const int shift = CPitchSpeller::ClefStepDifference(int16_t(c.code), kClefAlto);
        ASSERT_NE(shift, 0);
        EXPECT_EQ(Lines(0), treble); // before the clef
        for (int b = 1; b < 3; ++b) {
            SCOPED_TRACE(b);
            std::vector<int> moved = lines[b - 1];
            for (int& line : moved)
                line += shift;
            EXPECT_EQ(Lines(b), moved);
            EXPECT_EQ(Lines(b), LinesUnder(c.code, b));
            // The beams follow the notes they hold.
            ASSERT_FALSE(Beams(b).empty());
            EXPECT_EQ(Beams(b).front()->Rec().startLine, beamLines[b - 1][0] + shift);
            EXPECT_EQ(Beams(b).front()->Rec().endLine, beamLines[b - 1][1] + shift);
        }

        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), saved);
    }
}

TEST_F(ClefDragTest, TrebleClefDraggedUpOrDownStaysAsItIs)
{
    BuildWithClef(kClefTreble, CPitchSpeller::GetClefGlyphStep(kClefTreble));
    const TBytes saved = Saved();
    const POINT start = ClefPoint();
    Drag(PressClef(), {start, POINT{start.x, start.y - 3}, POINT{start.x, start.y - 12}});
    EXPECT_EQ(Saved(), saved);
}

TEST_F(ClefDragTest, ClefDraggedSidewaysTakesTheNotesItPassesBackToTheClefBefore)
{
    BuildWithClef(kClefAlto, 0);
    const std::vector<int> treble = LinesUnder(kClefTreble);
    const std::vector<int> alto = LinesUnder(kClefAlto);
    const TBytes saved = Saved();

    // Between the fourth and the fifth eighth.
    CBar& bar = *Score().GetBar(1);
    const int fourth = Items(0, 1)[3]->GetPosition();
    const int fifth = Items(0, 1)[4]->GetPosition();
    const POINT start = ClefPoint();
    Drag(PressClef(),
         {start, POINT{start.x + 6, start.y}, POINT{bar.PosToX((fourth + fifth) / 2), start.y}});

    ASSERT_EQ(LiveClefs(), 1);
    EXPECT_EQ(Clef().GetClef(), kClefAlto);
    EXPECT_GT(Clef().GetPosition(), fourth);
    EXPECT_LT(Clef().GetPosition(), fifth);
    const std::vector<int> lines = Lines(1);
    for (std::size_t n = 0; n < lines.size(); ++n)
        EXPECT_EQ(lines[n], n < 4 ? treble[n] : alto[n]) << "note " << n;

    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), saved);
}

} // namespace

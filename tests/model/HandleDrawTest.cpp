// The handles a page shows on screen: hollow squares at both edges of every system, level with
// each staff's middle line, when the document shows handles; and the handles of the text lines
// (chord symbols, slash notes, lyric verses) left of every staff when it shows their positions.
// The printed page shows none.
#include "DocTestSupport.h"

#include "model/Page.h"
#include "model/ScoreContextSaver.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"

#include <algorithm>
#include <vector>

namespace {

// The character code HandleGlyphs looks for. A text record counts as a text line handle only if
// this is its sole character.
constexpr unsigned char kHandleGlyph = 107;

// Builds a document of two tracks, draws its first page into a recording device context and picks
// the handles out of the records. The tests set switches on the cursor or in the globals, draw,
// and compare with positions worked out from the layout.
class HandleDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TScoreShape shape;
        shape.tracks = 2;
        shape.bars = 8; // two systems
        m_doc = MakeDocument(shape);
        ASSERT_GE(Score().GetLineCount(), 2);
    }
    // Both switches are globals that outlive the fixture, so they are cleared here too in case a
    // test ends before it clears them itself.
    void TearDown() override { gPrinting = gNoHandleErase = 0; }

    CScore& Score() { return m_doc->GetScore(); }
    TScorePos& Cursor() { return m_doc->GetCursor(); }

    // Page 0 drawn on screen, as its pane draws it.
    std::vector<TDrawRecord> DrawPage()
    {
        CRecordingDC dc;
        // Gives each character the same width, so that text measures do not depend on installed
        // fonts.
        dc.SetCharWidthRule([](const LOGFONT&, unsigned char) { return 10; });
        CArtist artist;
        // The artist lives on this stack frame. The former one must be current again before the
        // function returns, or the global would point to a dead object.
        CArtist* saved = gCurrentArtist;
        gCurrentArtist = &artist;
        BeginDrawing(&dc);
        {
            // The saver's block closes before EndDrawing. Inside it the score becomes current
            // first, then the document's zoom goes into the context that the page is drawn with.
            CScoreContextSaver context;
            Score().MakeCurrent();
            gScoreContext.zoom = m_doc->GetZoom();
            CPage* page = Score().GetPage(0);
            page->SetUpdateRect();
            page->MakeCurrent();
            page->Draw();
        }
        EndDrawing();
        gCurrentArtist = saved;
        return dc.GetRecords();
    }

    // The centres of the squares drawn as outlines.
    static std::vector<POINT> Squares(const std::vector<TDrawRecord>& records)
    {
        // A handle measures five units each way, so its centre lies two units in from the left and
        // top: a rectangle from 98 to 103 is centred on 100. The size alone tells handles from
        // other rectangles.
        std::vector<POINT> centres;
        for (const TDrawRecord& r : records)
            if (r.kind == TDrawRecord::kRectangle && r.rect.right - r.rect.left == 5 &&
                r.rect.bottom - r.rect.top == 5)
                centres.push_back(POINT{r.rect.left + 2, r.rect.top + 2});
        return centres;
    }
    static std::vector<POINT> HandleGlyphs(const std::vector<TDrawRecord>& records)
    {
        // The points keep the order of drawing, which the comparison in the test relies on.
        std::vector<POINT> at;
        for (const TDrawRecord& r : records)
            if (r.kind == TDrawRecord::kText && r.text.size() == 1 &&
                static_cast<unsigned char>(r.text[0]) == kHandleGlyph)
                at.push_back(r.points[0]);
        return at;
    }
    // Where the system edge handles of the page's staves belong.
    std::vector<POINT> SystemEdges()
    {
        // Left edge before right, staff by staff and system by system: the order is part of what
        // is compared. All systems of the score are listed while DrawPage draws page 0 only, so
        // they must all stand on that page.
        std::vector<POINT> edges;
        for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
            const CLine& line = *Score().GetLine(l);
            for (int16_t s = 0; s < line.GetStaffCount(); ++s) {
                const CStaff& staff = *line.GetStaff(s);
                edges.push_back(POINT{line.Rec().left, staff.GetMiddleY()});
                edges.push_back(POINT{line.Rec().right, staff.GetMiddleY()});
            }
        }
        return edges;
    }

    std::unique_ptr<CZinDoc> m_doc;
};

TEST_F(HandleDrawTest, SystemEdgesShowHollowHandlesOnScreenOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        bool shown;
        bool printing;
        bool noHandles;
        bool drawn;
    };
    // The three rows after the first each change one switch, so each switch alone must be enough
    // to keep the handles away.
    const Case kCases[] = {
        {"shown", true, false, false, true},
        {"not shown", false, false, false, false},
        {"printing", true, true, false, false},
        {"handles held back", true, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Cursor().showHandles = c.shown;
        gPrinting = c.printing;
        gNoHandleErase = c.noHandles;
        const std::vector<POINT> edges = SystemEdges();
        std::vector<POINT> squares;
        // Only the height decides which squares are kept. A handle level with a staff's middle
        // line but at a wrong x therefore stays in the list and fails the comparison.
        for (POINT square : Squares(DrawPage())) // bars show handles of their own
            if (std::any_of(edges.begin(), edges.end(),
                            [&](POINT edge) { return edge.y == square.y; }))
                squares.push_back(square);
        gPrinting = gNoHandleErase = 0;
        if (c.drawn)
            EXPECT_EQ(squares, edges);
        else
            EXPECT_TRUE(squares.empty());
    }
}

TEST_F(HandleDrawTest, StavesShowTheHandlesOfTheTextLinesTheDocumentShows)
{
    struct Case
    {
        const char* name;
        uint8_t chord, slash, lyric;
        bool chordLine, step, verse; // which handles each staff shows
    };
    // The verse handle appears with any of the three switches; the chord line needs the chord
    // switch and the step needs the slash switch.
    const Case kCases[] = {
        {"none", 0, 0, 0, false, false, false},
        {"chord positions", 1, 0, 0, true, false, true},
        {"slash-note positions", 0, 1, 0, false, true, true},
        {"lyric positions", 0, 0, 1, false, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Cursor().chordHandles = c.chord;
        Cursor().slashHandles = c.slash;
        Cursor().lyricHandles = c.lyric;
        const std::vector<POINT> glyphs = HandleGlyphs(DrawPage());
        // Within a staff the order is chord line, step, verse. With chord positions on, two
        // systems of two staves give 2 * 2 * 2 = 8 handles.
        std::vector<POINT> expected;
        for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
            const CLine& line = *Score().GetLine(l);
            for (int16_t s = 0; s < line.GetStaffCount(); ++s) {
                const CStaff& staff = *line.GetStaff(s);
                // The handles stand eight units left of the staff, whichever text line they belong
                // to.
                const int x = staff.GetLeft() - 8;
                if (c.chordLine)
                    expected.push_back(POINT{x, staff.OffsetToY(staff.Rec().chordLine)});
                if (c.step)
                    expected.push_back(POINT{x, staff.StepToY(int8_t(staff.Rec().handleStep))});
                if (c.verse) // the document counts one verse
                    expected.push_back(POINT{x, staff.OffsetToY(staff.Rec().verseLines[0])});
            }
        }
        EXPECT_EQ(glyphs, expected);
    }
}

} // namespace

// A staff dragged by its left edge in the editor's page pane, as a user drags it: up or down it
// moves away from the staff above (or, as a system's first staff, takes its system and those
// below it along), sideways it moves the system's left indent; Undo puts it back.
#include "EditorScriptFixture.h"

#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"

#include <ostream>
#include <vector>

namespace {

// What a drag may change: every system's top offset, left indent and staff distances.
struct TSystemPlace
{
    int topOffset;
    int leftIndent;
    std::vector<int> distances;
    bool operator==(const TSystemPlace&) const = default;
};

void PrintTo(const TSystemPlace& place, std::ostream* out)
{
    *out << "top " << place.topOffset << " indent " << place.leftIndent << " distances";
    for (int distance : place.distances)
        *out << " " << distance;
}

struct TStaffEdge
{
    int x;      // the staff's left edge (points at 100 %)
    int middle; // its middle line
};

} // namespace

class StaffDragScript : public EditorScriptFixture
{
protected:
    // A piano score of several systems on its first page.
    std::string WritePianoScore(const std::string& name)
    {
        TNewScoreSettings settings;
        settings.SetDefaults();
        settings.scoreType = kNewScorePiano;
        CZinDoc doc;
        EXPECT_TRUE(doc.CreateScore(settings));
        EXPECT_EQ(doc.GetZoom(), 100);
        EXPECT_GE(doc.GetScore().GetPage(0)->GetLineCount(), 3);
        EXPECT_TRUE(doc.OnSaveDocument(Path(name).c_str()));
        return Path(name);
    }

    std::vector<TSystemPlace> Places(const std::string& name, std::vector<TStaffEdge>* edges)
    {
        CZinDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Path(name).c_str()));
        CScore& score = doc.GetScore();
        score.MakeCurrent();
        std::vector<TSystemPlace> places;
        for (int16_t n = 0; n < score.GetLineCount(); ++n) {
            CLine& line = *score.GetLine(n);
            TSystemPlace place{line.Rec().topOffset, line.Rec().leftIndent, {}};
            for (int16_t s = 0; s < line.GetStaffCount(); ++s) {
                place.distances.push_back(line.GetStaff(s)->GetDistance());
                if (edges && n < 2)
                    edges->push_back({line.GetStaff(s)->GetLeft(), line.GetStaff(s)->GetMiddleY()});
            }
            if (n == 0)
                m_firstSystemHeight = line.Rec().bottom - line.Rec().top;
            if (line.Rec().pageIndex == 0)
                m_firstPageSystems = n + 1;
            places.push_back(place);
        }
        return places;
    }

    int m_firstSystemHeight = 0; // points, from its top line to its bottom line
    int m_firstPageSystems = 0;
};

TEST_F(StaffDragScript, AStaffDraggedByItsEdgeMovesItsSystemOrItsDistance)
{
    const std::string score = WritePianoScore("Drag.zin");
    std::vector<TStaffEdge> edges; // system 0's two staves, then system 1's
    const std::vector<TSystemPlace> before = Places("Drag.zin", &edges);
    ASSERT_EQ(edges.size(), 4u);
    const TStaffEdge lower = edges[1];
    const TStaffEdge second = edges[2];
    auto drag = [](const TStaffEdge& from, int dx, int dy) {
        return "drag 1 " + std::to_string(from.x) + " " + std::to_string(from.middle) + " " +
               std::to_string(from.x + dx) + " " + std::to_string(from.middle + dy) + "\n";
    };
    // Down by 18 points (360 page units); undone; the first system's indent by 36 points; the
    // second system's first staff dragged far up, onto the first system.
    ASSERT_EQ(Run(drag(lower, 0, 18) + "saveas " + Path("down.zin") + "\ncommand 57643\nsaveas " +
                      Path("undone.zin") + "\n" + drag(edges[0], 36, 0) + "saveas " +
                      Path("indent.zin") + "\ncommand 57643\n" + drag(second, 0, -150) + "saveas " +
                      Path("up.zin") + "\nquit\n",
                  "'" + score + "'"),
              0)
        << m_errors;

    // The lower staff's distance grows; the systems below it on the page move down with it.
    std::vector<TSystemPlace> expected = before;
    expected[0].distances[1] += 360;
    for (int n = 1; n < m_firstPageSystems; ++n)
        expected[std::size_t(n)].topOffset += 360;
    EXPECT_EQ(Places("down.zin", nullptr), expected);
    EXPECT_EQ(Places("undone.zin", nullptr), before);

    // Sideways from the left half: this system's indent alone.
    expected = before;
    expected[0].leftIndent += 720;
    EXPECT_EQ(Places("indent.zin", nullptr), expected);

    // A system dragged up stops a staff's height (480 page units) below the one above it, and the
    // systems below keep their gaps.
    const std::vector<TSystemPlace> up = Places("up.zin", nullptr);
    const int lowest = before[0].topOffset + m_firstSystemHeight * 20 + 480;
    EXPECT_EQ(up[1].topOffset, lowest);
    EXPECT_EQ(up[2].topOffset - up[1].topOffset, before[2].topOffset - before[1].topOffset);
    EXPECT_EQ(up[0], before[0]);
}

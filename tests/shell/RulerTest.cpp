// The rulers' scales and cursor mark, drawn on the recording surface.
#include "model/NewScoreSettings.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "shell/Ruler.h"
#include "editing/Preferences.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct TScale
{
    std::map<int, int> ticks; // position along the ruler -> where the tick starts across it
    std::vector<std::string> numbers;
};

// A horizontal ruler of a new score at the zoom, drawn over 0 .. width in the units asked for.
class RulerTest : public ::testing::Test
{
protected:
    RulerTest()
    {
        m_savedArtist = gCurrentArtist;
        gCurrentArtist = &m_artist;
        m_savedMetric = gPreferences.metricUnits;
        TNewScoreSettings settings{};
        settings.SetDefaults();
        settings.scoreType = kNewScorePiano;
        m_doc.CreateScore(settings);
        m_ruler.SetDocument(&m_doc);
    }
    ~RulerTest() override
    {
        gPreferences.metricUnits = m_savedMetric;
        gCurrentArtist = m_savedArtist;
    }

    TScale Draw(int zoom, bool metric, int width)
    {
        m_doc.SetZoom(int16_t(zoom), false);
        gPreferences.metricUnits = metric ? 1 : 0;
        CRecordingDC dc(width, 16);
        BeginDrawing(&dc);
        m_ruler.Draw(RECT{0, 0, width, 16});
        EndDrawing();
        TScale scale;
        for (const TDrawRecord& record : dc.GetRecords()) {
            if (record.kind == TDrawRecord::kLine && record.points[0].y != 0)
                scale.ticks[record.points[0].x] = record.points[0].y;
            if (record.kind == TDrawRecord::kText)
                scale.numbers.push_back(record.text);
        }
        return scale;
    }

    CZinDoc m_doc;
    CRuler m_ruler;

private:
    CArtist m_artist;
    CArtist* m_savedArtist = nullptr;
    uint8_t m_savedMetric = 0;
};

} // namespace

TEST_F(RulerTest, InchesAtFullSize)
{
    const TScale scale = Draw(100, false, 200);
    struct Case
    {
        int x;
        int from;
    };
    // The inch lines, then the first 1/16-, 1/8-, 1/4- and 1/2-inch ticks.
    const Case kCases[] = {{7, 2}, {79, 2}, {11, 14}, {16, 12}, {25, 10}, {43, 8}, {151, 2}};
    for (const Case& c : kCases) {
        ASSERT_TRUE(scale.ticks.count(c.x)) << c.x;
        EXPECT_EQ(scale.ticks.at(c.x), c.from) << c.x;
    }
    EXPECT_EQ(scale.ticks.size(), 43u); // sixteenths from 0 to 2 10/16 inches
    EXPECT_EQ(scale.numbers, (std::vector<std::string>{"1", "2"}));
}

TEST_F(RulerTest, InchesRestartAtEveryPage)
{
    // US Letter is 8.5 inches: the second page's origin is 612 + 6 further on.
    const TScale scale = Draw(100, false, 1300);
    EXPECT_EQ(scale.ticks.at(7 + 618), 2);
    EXPECT_EQ(scale.ticks.at(79 + 618), 2);
    EXPECT_EQ(scale.numbers.at(8), "1"); // eight inches on the first page
}

TEST_F(RulerTest, CentimetresAtHalfSizeNumberEveryFifth)
{
    const TScale scale = Draw(50, true, 320);
    EXPECT_EQ(scale.numbers, (std::vector<std::string>{"5", "10", "15", "20"}));
    // Half centimetres from 14, whole ones from 12 unless numbered, no millimetres.
    const int half = 7 + 50 * ((5 * 720 + 126) / 254) / 100;
    const int one = 7 + 50 * ((10 * 720 + 126) / 254) / 100;
    EXPECT_EQ(scale.ticks.at(half), 14);
    EXPECT_EQ(scale.ticks.at(one), 12);
    const int millimetre = 7 + 50 * ((720 + 126) / 254) / 100;
    EXPECT_EQ(scale.ticks.count(millimetre), millimetre == 7 ? 1u : 0u);
}

TEST_F(RulerTest, CentimetresAtFullSize)
{
    const TScale scale = Draw(100, true, 200);
    EXPECT_EQ(scale.ticks.at(7 + (720 + 126) / 254), 14);     // 1 mm
    EXPECT_EQ(scale.ticks.at(7 + (5 * 720 + 126) / 254), 12); // 5 mm
    EXPECT_EQ(scale.ticks.at(7 + (10 * 720 + 126) / 254), 2); // 1 cm
    EXPECT_EQ(scale.numbers.front(), "1");
}

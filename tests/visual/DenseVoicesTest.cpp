// Dense music as an import leaves it: two voices on each staff, the upper in sixteenths full of
// accidentals, the lower in eighths a second below it. The page is drawn on a recording surface
// that measures the music font as the screen does, and the glyphs drawn must keep clear of each
// other: no accidental over a note head, no two heads of different notes over each other, and no
// bar drawn narrower than its notes need. A tempo mark stands clear above the notes, the
// accidentals of notes of different voices at one time stand clear of each other, and a slur put
// over the notes of one voice (the bar selected, Notes > Group > Slur) keeps clear of the heads,
// accidentals, stems and beams it passes.
#include "DrawnPage.h"
#include "editing/Select.h"
#include "interchange/MidiBuilder.h"

#include "interchange/MidiImportOptions.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/Assembly.h"
#include "shell/PagePainter.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/dialogs/TempoDlg.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRectF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kImportDialog = 254;
constexpr int kSixteenth = 120; // ticks at 480 to the quarter

// A voice's notes, one after another from the start, each `length` ticks long.
void AddVoice(std::multimap<int, std::vector<int>>& events, int channel,
              const std::vector<int>& keys, int length)
{
    int time = 0;
    for (int key : keys) {
        events.insert({time, {0x90 | channel, key, 80}});
        events.insert({time + length - 1, {0x80 | channel, key, 0}});
        time += length;
    }
}

CMidiTrackBuilder TrackOf(const std::multimap<int, std::vector<int>>& events)
{
    CMidiTrackBuilder track;
    int last = 0;
    for (const auto& [time, bytes] : events) {
        if (bytes.size() == 3)
            track.Add(uint32_t(time - last), {bytes[0], bytes[1], bytes[2]});
        last = time;
    }
    track.End();
    return track;
}

// Two bars of 4/4 on two staves. The upper voice of each climbs and falls chromatically; the
// lower one takes every other note of it a step lower, so that the heads of the two voices meet
// a second apart and the accidentals of either come right after a head of the other.
TMidiBytes DenseFugue(bool tempoMark = false)
{
    const std::vector<int> upper = {74, 73, 74, 76, 77, 78, 79, 81, 82, 81, 79, 78, 76, 75, 76, 78,
                                    79, 80, 81, 83, 84, 83, 81, 80, 78, 77, 76, 75, 74, 73, 71, 70};
    std::vector<int> lower;
    for (std::size_t i = 0; i < upper.size(); i += 2)
        lower.push_back(upper[i] - (i % 4 == 0 ? 2 : 1));
    std::vector<int> tenor;
    std::vector<int> bass;
    for (int key : upper)
        tenor.push_back(key - 12);
    for (int key : lower)
        bass.push_back(key - 12);

    CMidiTrackBuilder conductor;
    conductor.Add(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    if (tempoMark)
        conductor.Add(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}); // a quarter is 120
    conductor.End();
    std::multimap<int, std::vector<int>> treble;
    AddVoice(treble, 0, upper, kSixteenth);
    AddVoice(treble, 0, lower, 2 * kSixteenth);
    std::multimap<int, std::vector<int>> low;
    AddVoice(low, 1, tenor, kSixteenth);
    AddVoice(low, 1, bass, 2 * kSixteenth);
    return MakeMidiFile(1, 480, {conductor, TrackOf(treble), TrackOf(low)});
}

// One voice in quarters that leaps from C up to the F sharp an octave and a half above and back:
// a slur over the bar must arch over the high head and its sharp.
TMidiBytes Leap()
{
    CMidiTrackBuilder conductor;
    conductor.Add(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}).End();
    std::multimap<int, std::vector<int>> melody;
    AddVoice(melody, 0, {72, 90, 72, 71}, 4 * kSixteenth);
    return MakeMidiFile(1, 480, {conductor, TrackOf(melody)});
}

// One voice in quarters at the top of the staff and just over it, stems down, `bars` bars of
// 4/4: no beams, and a slur over the bars arches above the staff.
TMidiBytes HighQuarters(int bars)
{
    CMidiTrackBuilder conductor;
    conductor.Add(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}).End();
    std::vector<int> keys;
    for (int bar = 0; bar < bars; ++bar)
        keys.insert(keys.end(), {77, 79, 81, 79});
    std::multimap<int, std::vector<int>> melody;
    AddVoice(melody, 0, keys, 4 * kSixteenth);
    return MakeMidiFile(1, 480, {conductor, TrackOf(melody)});
}

// Chords of one voice crowded with accidentals, in quarters: seconds set to both sides of the
// stem (stems up and down), sharps on most heads, a chord in thirds whose sharps all stack.
TMidiBytes CrowdedChords()
{
    CMidiTrackBuilder conductor;
    conductor.Add(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}).End();
    const std::vector<std::vector<int>> chords = {
        {61, 63, 66, 68}, {73, 75, 78, 80}, {66, 70, 73, 78}, {61, 62, 63, 66}};
    std::multimap<int, std::vector<int>> events;
    int time = 0;
    for (const std::vector<int>& chord : chords) {
        for (int key : chord) {
            events.insert({time, {0x90, key, 80}});
            events.insert({time + 4 * kSixteenth - 1, {0x80, key, 0}});
        }
        time += 4 * kSixteenth;
    }
    return MakeMidiFile(1, 480, {conductor, TrackOf(events)});
}

// Two staves of two voices each, both voices low on their staff: the upper one plays an eighth
// on each beat and rests between, while the lower one moves in quarters beneath it, an eighth
// behind (it rests at the start and ends on an eighth).
TMidiBytes RestsAboveALowerVoice()
{
    CMidiTrackBuilder conductor;
    conductor.Add(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}).End();
    const auto staff = [](int channel, int upper, const std::vector<int>& lower) {
        std::multimap<int, std::vector<int>> events;
        for (int beat = 0; beat < 8; ++beat) {
            const int time = beat * 4 * kSixteenth;
            events.insert({time, {0x90 | channel, upper, 80}});
            events.insert({time + 2 * kSixteenth - 1, {0x80 | channel, upper, 0}});
        }
        int time = 2 * kSixteenth;
        for (std::size_t i = 0; i < lower.size(); ++i) {
            const int length = (i + 1 < lower.size() ? 4 : 2) * kSixteenth;
            events.insert({time, {0x90 | channel, lower[i], 80}});
            events.insert({time + length - 1, {0x80 | channel, lower[i], 0}});
            time += length;
        }
        return TrackOf(events);
    };
    return MakeMidiFile(1, 480,
                        {conductor, staff(0, 67, {60, 62, 64, 62, 60, 59, 57, 59}),
                         staff(1, 45, {38, 40, 41, 40, 38, 36, 35, 36})});
}

class DenseVoices : public testing::Test
{
protected:
    void SetUp() override
    {
        m_assembly = std::make_unique<CAssembly>();
        ASSERT_TRUE(m_assembly->Ready()) << GetMusicFontPath();
        SetMessageBoxTestMode(true);
        RequireDialogAnswers(true);
        m_folder = fs::temp_directory_path() / ("zin-dense-voices-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        SetMidiImportOptions(nullptr);
        RequireDialogAnswers(false);
        ClearDialogAnswers();
        m_assembly.reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The file opened as the editor opens it, its rows taking several voices each.
    std::unique_ptr<CZinDoc> Import(const TMidiBytes& bytes)
    {
        const fs::path path = m_folder / "fugue.mid";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        TMidiImportOptions options;
        options.multiple = true;
        SetMidiImportOptions(&options);
        TDialogAnswer answer;
        answer.templateId = kImportDialog;
        QueueDialogAnswer(answer);
        auto doc = std::make_unique<CZinDoc>();
        const bool opened = doc->OnOpenDocument(path.string().c_str());
        ClearDialogAnswers();
        SetMidiImportOptions(nullptr);
        return opened ? std::move(doc) : nullptr;
    }

    std::unique_ptr<CAssembly> m_assembly;
    fs::path m_folder;
};

TEST_F(DenseVoices, ImportedSixteenthsKeepTheirHeadsAndAccidentalsApart)
{
    std::unique_ptr<CZinDoc> doc = Import(DenseFugue());
    ASSERT_NE(doc, nullptr);
    doc->SetZoom(400, false); // a pixel is a quarter point: the boxes are measured finely
    CScore& score = doc->GetScore();

    // Every bar is drawn at least as wide as its notes need: the layout puts fewer bars on a
    // system rather than squeeze them.
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        const CBar& bar = *score.GetBar(b);
        const int space = std::max<int>(bar.GetLine()->Rec().staffSpace, 1);
        EXPECT_GE(bar.Rec().noteWidth * 120 / space, bar.Rec().minWidth - 20) << "bar " << b;
    }

    const drawn::TPage page = drawn::Draw(*doc);
    std::vector<drawn::TGlyph> heads;
    std::vector<drawn::TGlyph> accidentals;
    for (const drawn::TGlyph& glyph : page.music) {
        if (drawn::IsHead(glyph.code))
            heads.push_back(glyph);
        else if (drawn::IsAccidental(glyph.code))
            accidentals.push_back(glyph);
    }
    ASSERT_GE(heads.size(), 90u);
    ASSERT_GE(accidentals.size(), 30u);

    // An accidental shares no more than a pixel each way with a head. Two heads meet when they
    // share more than a pixel across and more than half their height: heads a third apart at
    // one place only touch at the corners of their boxes, heads a second apart would be drawn
    // over each other.
    const auto overlap = [](const QRectF& a, const QRectF& b, double height) {
        const QRectF shared = a.intersected(b);
        return shared.width() > 1.0 && shared.height() > height;
    };
    for (const drawn::TGlyph& accidental : accidentals)
        for (const drawn::TGlyph& head : heads)
            EXPECT_FALSE(overlap(accidental.box, head.box, 1.0))
                << drawn::Describe(accidental) << " over " << drawn::Describe(head);
    for (std::size_t i = 0; i < heads.size(); ++i)
        for (std::size_t j = i + 1; j < heads.size(); ++j)
            EXPECT_FALSE(overlap(heads[i].box, heads[j].box, heads[i].box.height() / 2))
                << drawn::Describe(heads[i]) << " over " << drawn::Describe(heads[j]);
}

// Each score imported, bars of its first staff selected and slurred (Ctrl+L), the page with the
// last of them drawn: no two accidentals over each other, the tempo mark's note and figures clear
// of every head, stem, beam and accidental, and each slur clear of the heads, accidentals, stems
// and beams it passes and of the tempo mark above them, whether the slur starts in the mark's bar,
// in a bar before it or on the system before.
TEST_F(DenseVoices, MarksAndSlursKeepClearOfTheNotes)
{
    constexpr int kSlur = 35301;
    struct Case
    {
        const char* name;
        TMidiBytes (*file)();
        bool tempoMark;
        int16_t firstSlurred; // the bars slurred
        int16_t lastSlurred;
        bool systemsApart; // the first of them ends the system before the last's
        int markedBar;     // a bar given a tempo mark with Set Tempo before the slur (-1: none)
    };
    const Case kCases[] = {
        {"two voices of sixteenths and eighths a second apart, with a tempo mark",
         [] { return DenseFugue(true); }, true, 0, 0, false, -1},
        {"a leap up to a sharpened note and back", Leap, false, 0, 0, false, -1},
        {"quarters over the staff slurred from the bar before the tempo mark's",
         [] { return HighQuarters(2); }, true, 0, 1, false, 1},
        {"quarters over the staff slurred from the system before the tempo mark's",
         [] { return HighQuarters(8); }, true, 3, 4, true, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZinDoc> doc = Import(c.file());
        ASSERT_NE(doc, nullptr);
        doc->SetZoom(400, false);
        const CScore& score = doc->GetScore();
        const CBar* last = score.GetBar(c.lastSlurred);
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(score.GetBar(c.firstSlurred)->GetLineIndex() < last->GetLineIndex(),
                  c.systemsApart);
        if (c.markedBar >= 0) {
            TScriptLine place;
            place.bar = c.markedBar;
            std::string why;
            ASSERT_TRUE(CScriptScoreSteps::PlaceCursor(*doc, place, why)) << why;
            QueueDialogAnswer({CTempoDlg::kTemplateId, {{4, "100"}, {5, "1"}}, true, "tempo"});
            doc->DoCommand(kCmdSetTempo);
        }
        doc->SetCurrentBar(c.firstSlurred, true);
        doc->GetSelect().SelectSpan(0, c.firstSlurred, 0, 0, c.lastSlurred, 32767);
        doc->DoCommand(kSlur);

        const drawn::TPage page = drawn::Draw(*doc, last->GetPageIndex());
        std::vector<QRectF> heads;
        std::vector<QRectF> accidentals;
        std::vector<QRectF> tempo;
        for (const drawn::TGlyph& glyph : page.music) {
            if (drawn::IsHead(glyph.code))
                heads.push_back(glyph.box);
            else if (drawn::IsAccidental(glyph.code))
                accidentals.push_back(glyph.box);
            else if (glyph.code == 67) // the metronome mark's quarter note
                tempo.push_back(glyph.box);
        }
        // The figures of the metronome mark: the characters on its line just after its note.
        if (!tempo.empty()) {
            const QRectF note = tempo.front();
            for (const drawn::TGlyph& character : page.text)
                if (character.box.left() >= note.left() &&
                    character.box.left() < note.right() + 8 * note.width() &&
                    character.box.bottom() > note.center().y() &&
                    character.box.top() < note.bottom())
                    tempo.push_back(character.box);
        }
        const std::vector<QRectF> stems = drawn::Stems(page);
        ASSERT_FALSE(heads.empty());
        ASSERT_FALSE(stems.empty());
        EXPECT_EQ(tempo.size() > 1, c.tempoMark);

        for (std::size_t i = 0; i < accidentals.size(); ++i)
            for (std::size_t j = i + 1; j < accidentals.size(); ++j) {
                const QRectF shared = accidentals[i].intersected(accidentals[j]);
                EXPECT_FALSE(shared.width() > 1.0 && shared.height() > 1.0)
                    << "accidentals at " << drawn::Describe(accidentals[i]) << " and "
                    << drawn::Describe(accidentals[j]);
            }

        const auto touches = [](const QRectF& a, const QRectF& b) {
            return a.adjusted(-1, -1, 1, 1).intersects(b);
        };
        for (const QRectF& part : tempo) {
            for (const std::vector<QRectF>* things :
                 {&std::as_const(heads), &std::as_const(accidentals), &stems})
                for (const QRectF& thing : *things)
                    EXPECT_FALSE(touches(part, thing)) << "tempo mark at " << drawn::Describe(part)
                                                       << " on " << drawn::Describe(thing);
            for (const QPolygonF& beam : page.bands)
                EXPECT_FALSE(beam.boundingRect().intersects(part))
                    << "tempo mark at " << drawn::Describe(part) << " on a beam at "
                    << drawn::Describe(beam.boundingRect());
        }

        ASSERT_FALSE(page.curves.empty());
        for (const std::vector<QPointF>& curve : page.curves) {
            for (const std::vector<QRectF>* things :
                 {&std::as_const(heads), &std::as_const(accidentals), &stems})
                for (const QRectF& thing : *things)
                    EXPECT_FALSE(drawn::CurveMeets(curve, thing))
                        << "slur from (" << curve.front().x() << ", " << curve.front().y()
                        << ") through " << drawn::Describe(thing);
            for (const QPolygonF& beam : page.bands)
                EXPECT_FALSE(drawn::CurveMeets(curve, beam))
                    << "slur from (" << curve.front().x() << ", " << curve.front().y()
                    << ") through a beam at " << drawn::Describe(beam.boundingRect());
            // A slur put in after the tempo mark passes under it.
            for (const QRectF& part : tempo)
                EXPECT_FALSE(drawn::CurveMeets(curve, part.adjusted(-1, -1, 1, 1)))
                    << "slur from (" << curve.front().x() << ", " << curve.front().y()
                    << ") through the tempo mark at " << drawn::Describe(part);
        }
    }
}

// The accidentals of a chord stand in columns as wide as their glyphs: no two of them, and none
// with a head of the chord, are drawn over each other.
TEST_F(DenseVoices, AChordsAccidentalColumnsKeepClearOfEachOther)
{
    std::unique_ptr<CZinDoc> doc = Import(CrowdedChords());
    ASSERT_NE(doc, nullptr);
    doc->SetZoom(400, false);
    const drawn::TPage page = drawn::Draw(*doc);
    std::vector<QRectF> heads;
    std::vector<QRectF> accidentals;
    for (const drawn::TGlyph& glyph : page.music) {
        if (drawn::IsHead(glyph.code))
            heads.push_back(glyph.box);
        else if (drawn::IsAccidental(glyph.code))
            accidentals.push_back(glyph.box);
    }
    ASSERT_GE(heads.size(), 16u);
    ASSERT_GE(accidentals.size(), 10u);
    const auto overlap = [](const QRectF& a, const QRectF& b) {
        const QRectF shared = a.intersected(b);
        return shared.width() > 1.0 && shared.height() > 1.0;
    };
    for (std::size_t i = 0; i < accidentals.size(); ++i) {
        for (std::size_t j = i + 1; j < accidentals.size(); ++j)
            EXPECT_FALSE(overlap(accidentals[i], accidentals[j]))
                << "accidentals at " << drawn::Describe(accidentals[i]) << " and "
                << drawn::Describe(accidentals[j]);
        for (const QRectF& head : heads)
            EXPECT_FALSE(overlap(accidentals[i], head))
                << "accidental at " << drawn::Describe(accidentals[i]) << " over a head at "
                << drawn::Describe(head);
    }
}

// The rests of a voice that shares its staff with another keep clear of the other voice's heads,
// stems and beams, whichever side of the staff's middle both voices stand.
TEST_F(DenseVoices, RestsKeepClearOfTheOtherVoicesNotes)
{
    std::unique_ptr<CZinDoc> doc = Import(RestsAboveALowerVoice());
    ASSERT_NE(doc, nullptr);
    doc->SetZoom(400, false);
    const drawn::TPage page = drawn::Draw(*doc);
    std::vector<QRectF> rests;
    std::vector<QRectF> heads;
    for (const drawn::TGlyph& glyph : page.music) {
        if (glyph.code >= 96 && glyph.code <= 104)
            rests.push_back(glyph.box);
        else if (drawn::IsHead(glyph.code))
            heads.push_back(glyph.box);
    }
    const std::vector<QRectF> stems = drawn::Stems(page);
    ASSERT_GE(rests.size(), 16u);
    ASSERT_GE(heads.size(), 32u);
    for (const QRectF& rest : rests) {
        for (const std::vector<QRectF>* things : {&std::as_const(heads), &stems})
            for (const QRectF& thing : *things) {
                const QRectF shared = rest.intersected(thing);
                EXPECT_FALSE(shared.width() > 1.0 && shared.height() > 1.0)
                    << "rest at " << drawn::Describe(rest) << " on " << drawn::Describe(thing);
            }
        for (const QPolygonF& beam : page.bands)
            EXPECT_FALSE(beam.boundingRect().adjusted(1, 1, -1, -1).intersects(rest))
                << "rest at " << drawn::Describe(rest) << " on a beam at "
                << drawn::Describe(beam.boundingRect());
    }
}

} // namespace

// Dense music as an import leaves it: two voices on each staff, the upper in sixteenths full of
// accidentals, the lower in eighths a second below it. The page is drawn on a recording surface
// that measures the music font as the screen does, and the glyphs drawn must keep clear of each
// other: no accidental over a note head, no two heads of different notes over each other, and no
// bar drawn narrower than its notes need.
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
#include "shell/Assembly.h"
#include "shell/PagePainter.h"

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
TMidiBytes DenseFugue()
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
    conductor.Add(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}).End();
    std::multimap<int, std::vector<int>> treble;
    AddVoice(treble, 0, upper, kSixteenth);
    AddVoice(treble, 0, lower, 2 * kSixteenth);
    std::multimap<int, std::vector<int>> low;
    AddVoice(low, 1, tenor, kSixteenth);
    AddVoice(low, 1, bass, 2 * kSixteenth);
    return MakeMidiFile(1, 480, {conductor, TrackOf(treble), TrackOf(low)});
}

// A music glyph as drawn: its code and the box its ink covers, in page pixels.
struct TGlyphBox
{
    int code;
    QRectF box;
};

bool IsHead(int code)
{
    return code == 116 || code == 124 || code == 65 || code == 64;
}

bool IsAccidental(int code)
{
    return code >= 33 && code <= 42;
}

std::string Describe(const TGlyphBox& glyph)
{
    std::ostringstream text;
    text << "glyph " << glyph.code << " at (" << glyph.box.left() << ", " << glyph.box.top()
         << ")-(" << glyph.box.right() << ", " << glyph.box.bottom() << ")";
    return text.str();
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

    // The music glyphs page 0 shows, drawn as the page pane draws it, on a surface that measures
    // every font as the screen does and keeps what is drawn.
    static std::vector<TGlyphBox> DrawnGlyphs(CZinDoc& doc)
    {
        const auto fontOf = [](const LOGFONT& lf) {
            char face[LF_FACESIZE + 1] = {};
            std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
            QFont font{QString::fromLatin1(face)};
            font.setPixelSize(std::max(1, lf.lfHeight == 0 ? 12 : std::abs(int(lf.lfHeight))));
            font.setKerning(false);
            return font;
        };
        const RECT sheet = doc.GetZoomedPaper().GetPaperRect();
        CRecordingDC dc(int(sheet.right), int(sheet.bottom), 72, 72);
        dc.SetCharWidthRule([&](const LOGFONT& lf, unsigned char code) {
            return QFontMetrics(fontOf(lf)).horizontalAdvance(QString(QChar(code)));
        });
        CArtist artist;
        CArtist* const saved = gCurrentArtist;
        gCurrentArtist = &artist;
        CPagePainter(doc).PaintArea(dc, 0, sheet, sheet);
        gCurrentArtist = saved;

        std::vector<TGlyphBox> glyphs;
        for (const TDrawRecord& record : dc.GetRecords()) {
            if (record.kind != TDrawRecord::kText || record.text.size() != 1 ||
                record.points.empty() ||
                std::strncmp(record.font.lfFaceName, "Brevalt", 7) != 0) // the music font
                continue;
            const int code = static_cast<unsigned char>(record.text[0]);
            const QRectF ink = QFontMetricsF(fontOf(record.font)).boundingRect(QChar(code));
            glyphs.push_back({code, ink.translated(record.points[0].x, record.points[0].y)});
        }
        return glyphs;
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

    const std::vector<TGlyphBox> glyphs = DrawnGlyphs(*doc);
    std::vector<TGlyphBox> heads;
    std::vector<TGlyphBox> accidentals;
    for (const TGlyphBox& glyph : glyphs) {
        if (IsHead(glyph.code))
            heads.push_back(glyph);
        else if (IsAccidental(glyph.code))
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
    for (const TGlyphBox& accidental : accidentals)
        for (const TGlyphBox& head : heads)
            EXPECT_FALSE(overlap(accidental.box, head.box, 1.0))
                << Describe(accidental) << " over " << Describe(head);
    for (std::size_t i = 0; i < heads.size(); ++i)
        for (std::size_t j = i + 1; j < heads.size(); ++j)
            EXPECT_FALSE(overlap(heads[i].box, heads[j].box, heads[i].box.height() / 2))
                << Describe(heads[i]) << " over " << Describe(heads[j]);
}

} // namespace

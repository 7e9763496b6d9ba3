#pragma once
// Building chord records for the note tests (kind 144 notated, 112 performed): heads on given
// staff steps with the treble clef's pitches, a value, stem direction, dots and marks, in memory
// order, bound to their class; and a drawing fixture with a bar and a staff on the recording
// surface.
#include "ArtistTestSupport.h"

#include "model/Bar.h"
#include "model/KindRegistry.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/Note.h"
#include "notation/PitchSpeller.h"

#include <cstring>
#include <vector>

struct TChordSpec
{
    uint8_t kind = CNote::kKind;
    int valueCode = kValueQuarter;
    std::vector<int> lines{0}; // staff steps, head 0 first
    bool stemUp = true;
    int dots = 0;
    int voice = 0;
    int16_t time = 0;
    int16_t position = 0;
    std::vector<TNoteMark> marks;
    int padding = 0; // bytes beyond what the content needs
};

class CChordRecord
{
public:
    explicit CChordRecord(const TChordSpec& spec) : m_bytes(2048, 0)
    {
        int length = CRawNote::kFixedLength + CRawNote::kHeadSize * int(spec.lines.size());
        for (const TNoteMark& mark : spec.marks)
            length += mark.length;
        length += spec.padding;
        auto* item = reinterpret_cast<CScoreItem*>(m_bytes.data());
        item->Header().length = int16_t(length);
        ConstructItemOfKind(spec.kind, item);
        CRawNote& note = Note();
        note.Rec().head.item.flags = uint8_t(spec.voice << kVoiceShift);
        note.Rec().head.item.time = spec.time;
        note.Rec().head.item.position = spec.position;
        note.SetValueCode(spec.valueCode);
        note.SetDots(spec.dots);
        note.SetStemUp(spec.stemUp);
        note.Rec().headCount = uint8_t(spec.lines.size());
        for (std::size_t n = 0; n < spec.lines.size(); ++n) {
            THeadRec head{};
            head.line = int8_t(spec.lines[n]);
            head.pitch = uint8_t(CPitchSpeller::GetStepPitch(int16_t(spec.lines[n]), 0, 0));
            head.velocity = 64;
            head.duration = 480;
            note.SetHead(int(n), head);
        }
        note.SetMarkCount(int(spec.marks.size()));
        unsigned char* p = m_bytes.data() + note.GetMarksOffset();
        for (const TNoteMark& mark : spec.marks) {
            std::memcpy(p, &mark, std::size_t(mark.length));
            p += mark.length;
        }
    }

    CNote& Note() { return *reinterpret_cast<CNote*>(m_bytes.data()); }
    unsigned char* Bytes() { return m_bytes.data(); }

private:
    std::vector<unsigned char> m_bytes;
};

// A mark of the code with its defaults.
inline TNoteMark MakeMark(int code)
{
    TNoteMark mark;
    mark.Init(code);
    return mark;
}

// The bar's note area starts at x 100 (one point per position); the staff's middle line is at y
// 200 with 6-point spacing, treble clef, C major, ledger lines shown.
class NoteDrawingTest : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        CBar* bar = CBar::Construct(m_bar.data());
        bar->Rec().left = 100;
        bar->Rec().noteWidth = 1024;
        bar->Rec().meter.barLength = 1920;
        CStaff* staff = CStaff::Construct(m_staff.data());
        staff->Rec().middleY = 200;
        staff->Rec().lineSpacing = 6;
        staff->Rec().staffHeight = 24;
        staff->Rec().flagsA = kStaffAVisible;
        staff->Rec().flagsB = kStaffBLedgers;
        gScoreContext.bar = bar;
        gScoreContext.staff = staff;
        gScoreContext.track = nullptr;
        gScoreContext.trkBar = nullptr;
    }
    void TearDown() override { CArtistOnRecording<CArtist>::TearDown(); }

    CStaff& Staff() { return *gScoreContext.staff; }
    // The text records that drew the music character.
    std::vector<TDrawRecord> Glyphs(int code) const
    {
        std::vector<TDrawRecord> found;
        for (const TDrawRecord& r : Records(TDrawRecord::kText))
            if (r.text == std::string(1, char(code)))
                found.push_back(r);
        return found;
    }
    std::vector<TDrawRecord> Lines(bool horizontal) const
    {
        std::vector<TDrawRecord> found;
        for (const TDrawRecord& r : Records(TDrawRecord::kLine)) {
            if (r.points.size() < 2)
                continue;
            const bool flat = r.points[0].y == r.points[1].y && r.points[0].x != r.points[1].x;
            const bool upright = r.points[0].x == r.points[1].x && r.points[0].y != r.points[1].y;
            if ((horizontal && flat) || (!horizontal && upright))
                found.push_back(r);
        }
        return found;
    }

    CScoreContextSaver m_context;
    std::vector<unsigned char> m_bar = std::vector<unsigned char>(CBar::kRecordLength, 0);
    std::vector<unsigned char> m_staff = std::vector<unsigned char>(CStaff::kRecordLength, 0);
};

// Note entry on the chord records: a new chord from the entry record, and a head entered into a
// chord from the entry's pitch or line.
#include "notation/RawNote.h"

#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/EngraverSettings.h"
#include "notation/Note.h"
#include "notation/NoteHandler.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNoteHandler.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHeadOpenRhythm = 5;
constexpr int kHeadRhythmSlash = 2;
constexpr int kHeadOpenSlash = 7;
constexpr int kHeadSlash = 6;
// In the head's unit of 5/20 point, so 24 stands the accidental 6 points away.
constexpr int kDoubleFlatDistance = 24;

// Gives 1 when no engraver settings are loaded. The setting is cut to its low byte because the
// head stores the distance in one byte.
uint8_t EngraverAccidentalDistance()
{
    return gEngraver ? static_cast<uint8_t>(gEngraver->m_accidentalDistance & 0xFF) : 1;
}

// Semitones an accidental code moves the natural pitch.
int Alteration(int code)
{
    switch (code) {
    case kAccSharp:
        return 1;
    case kAccFlat:
        return -1;
    case kAccDoubleSharp:
        return 2;
    case kAccDoubleFlat:
        return -2;
    default:
        return 0;
    }
}

// The accidental of the head on the line in the nearest chord of the voice before the position
// in the current track-bar; -1 when there is none.
int EarlierAccidental(const CRawNote& chord, int line)
{
    const CTrkBar* trkBar = gScoreContext.trkBar;
    if (!trkBar)
        return -1;
    const int voice = chord.GetVoice();
    const int position = chord.Rec().head.item.position;
    int found = -1;
    // The lowest 16-bit position, so the first match found is taken whatever its position.
    int foundPosition = -32768;
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote() || item->GetVoice() != voice ||
            item == static_cast<const CBarItem*>(&chord))
            continue;
        const int at = item->Rec().position;
        // Chords at the same position as this one do not count as earlier. Of two matches at 0 and
        // 480 before position 960 the one at 480 wins, and at equal positions the later item
        // replaces the earlier.
        if (at >= position || at < foundPosition)
            continue;
        const auto& other = item->As<CRawNote>();
        for (int n = 0; n < other.GetHeadCount(); ++n) {
            const THeadRec head = other.GetHead(n);
            if (head.line == line) {
                // A head without an accidental gives kAccNone (0), which still counts as found; -1
                // is left for a line that no earlier chord uses.
                found = CRawNote::GetAccidental(head);
                foundPosition = at;
                break;
            }
        }
    }
    return found;
}

} // namespace

void CRawNoteHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    item.Header().kind = CRawNote::kKind;
    item.InitAt(entry.voice, static_cast<int16_t>(entry.time), entry.position);
    auto& chord = item.As<CRawNote>();
    // Clears the rest of the fixed part and the first head, so the record must already have room
    // for 22 + 16 = 38 bytes. SetHead below stores nothing if the record's length does not cover
    // that head.
    std::memset(item.Bytes() + sizeof(TBarItemRec), 0,
                CRawNote::kFixedLength + CRawNote::kHeadSize - sizeof(TBarItemRec));
    TRawNoteRec& rec = chord.Rec();
    rec.headCount = 1;
    chord.SetValueCode(entry.noteValue);
    chord.SetDots(entry.dots);
    rec.head.tupletDivisor = static_cast<uint8_t>(entry.tupletDivisor);
    rec.head.tupletMultiplier = static_cast<uint8_t>(entry.tupletMultiplier);

    THeadRec head{};
    head.line = static_cast<int8_t>(entry.staffStep);
    head.pitch = static_cast<uint8_t>(entry.pitch);
    CRawNote::SetAccidentalCode(head, entry.accidental);
    head.accDistance = EngraverAccidentalDistance();
    chord.SetHead(0, head);

    const CTrack* track = gScoreContext.track;
    const int valueCode = chord.GetValueCode();
    if (entry.rhythmEntry || entry.slashRhythmEntry) {
        rec.head.rhythm |= kRhythmSlash;
        if (entry.slashRhythmEntry) {
            // Value codes below the quarter's take the open head, the quarter and shorter values
            // the filled one.
            chord.SetHeadType(0, valueCode < kValueQuarter ? kHeadOpenSlash : kHeadSlash);
            rec.notation |= kNotationNoStem;
        } else {
            chord.SetHeadType(0, valueCode < kValueQuarter ? kHeadOpenRhythm : kHeadRhythmSlash);
        }
    } else if (track && track->IsTablature()) {
        rec.notation |= kNotationNoStem;
        // The entered line picks a string, and the entry's pitch gives way to that string's open
        // pitch.
        const int string = track->FindString(head.line);
        const int pitch = std::clamp(track->GetStringPitch(string), 0, 127);
        THeadRec fretted = chord.GetHead(0);
        fretted.pitch = static_cast<uint8_t>(pitch);
        chord.SetHead(0, fretted);
        chord.SetHeadType(0, track->GetHeadForPitch(pitch, string));
    } else {
        chord.SetHeadType(0, track ? track->GetHeadForPitch(head.pitch, 0) : kHeadStandard);
    }

    if (entry.grace)
        rec.head.rhythm |= kRhythmGrace;
    // The head is read again because SetHeadType, and on tablature the pitch, were written to the
    // record after the local copy was made; storing the old copy would undo them.
    head = chord.GetHead(0);
    // Even steps are staff lines (0 is the middle one), where a dot would sit on the line, so it
    // is shifted: steps 4 and -2 get the shift, step 3 does not.
    if (chord.GetDots() != 0 && head.line % 2 == 0)
        CRawNote::SetDotShift(head, 1);
    head.duration = entry.playedDuration;
    head.velocity = static_cast<uint8_t>(entry.velocity);
    head.performance = static_cast<uint8_t>(entry.releaseVelocity);
    chord.SetHead(0, head);
    // Lays the heads out again, so it comes after the finished head is stored.
    chord.SetStemDirection(entry.stemDirection, false);
    chord.SetStemHeight(0);
}

void CNoteHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    // The notated form shares the layout of kind 112: the base fills in the whole record and the
    // kind is changed last.
    CRawNoteHandler::InitFromEntry(item, entry);
    item.Header().kind = CNote::kKind;
}

void CRawNote::PlaceHead(int n, const TScorePos& entry, int clef, int key)
{
    if (n < 0 || n >= GetHeadCount())
        return;
    const CTrack* track = gScoreContext.track;
    THeadRec head = GetHead(n);
    if (track && track->IsPercussion()) {
        // The drum map decides both ways: entry by pitch looks up the line, entry by line looks up
        // the pitch. The head type then follows from the pitch.
        if (entry.entryByPitch)
            head.line = static_cast<int8_t>(track->PitchToStep(head.pitch, clef, key));
        else
            head.pitch =
                static_cast<uint8_t>(std::clamp(track->StepToPitch(head.line, clef, key), 0, 127));
        SetHead(n, head);
        SetHeadType(n, track->GetHeadForPitch(head.pitch, 0));
        return;
    }
    if (track && track->IsTablature() && !entry.entryByPitch) {
        // On tablature the line names a string, not a pitch: the head sounds that string stopped
        // at the fret it shows (open for a new note, the chord's fret for an added head).
        const int string = track->FindString(head.line);
        const int type = GetHeadType(head);
        // Head types 32 to 57 stand for frets 0 to 25: type 35 on a string open at 40 is fret 3
        // and sounds 43. Another type counts as the open string.
        const int fret = IsFretType(type) ? type - kHeadFirstFret : 0;
        head.pitch = static_cast<uint8_t>(std::clamp(track->GetStringPitch(string) + fret, 0, 127));
        SetHead(n, head);
        SetHeadType(n, track->GetHeadForPitch(head.pitch, string));
        SetStemDirection(3, true);
        return;
    }
    if (entry.entryByPitch) {
        SpellHead(n, clef, key);
        const int spelled = GetAccidental(GetHead(n));
        // None and natural do not ask for a different spelling, so they leave SpellHead's result
        // alone.
        if (entry.accidental != 0 && entry.accidental != kAccNatural &&
            entry.accidental != spelled) {
            // The entry asks for another spelling: respell this head once.
            THeadRec selected = GetHead(n);
            const uint8_t shape = selected.shape;
            // Respell passes over heads that are not selected, so this one is selected for the
            // call. Its former shape byte goes back afterwards, while the new line and accidental
            // stay.
            selected.shape |= kHeadSelected;
            SetHead(n, selected);
            Respell();
            THeadRec respelled = GetHead(n);
            respelled.shape = shape;
            SetHead(n, respelled);
        }
    } else {
        int accidental = EarlierAccidental(*this, head.line);
        if (accidental < 0)
            accidental = entry.accidental;
        SetAccidentalCode(head, accidental);
        int pitch;
        // Without an accidental the key decides the pitch. With one, the alteration counts from
        // the natural note: F with a sharp is 65 + 1 = 66 in any key, whereas counting from a key
        // that already sharpens F would give 67.
        if (accidental == kAccNone)
            pitch = CPitchSpeller::GetStepPitch(head.line, static_cast<int16_t>(clef),
                                                static_cast<int16_t>(key));
        else
            pitch = CPitchSpeller::GetStepPitch(head.line, static_cast<int16_t>(clef), 0) +
                    Alteration(accidental);
        head.pitch = static_cast<uint8_t>(std::clamp(pitch, 0, 127));
        if (accidental == kAccDoubleFlat)
            head.accDistance = kDoubleFlatDistance;
        SetHead(n, head);
    }
    // Direction 3 lets the stem follow the voice. The new line must be stored first, because the
    // heads are laid out and the ties turned from it.
    SetStemDirection(3, true);
}

#include "notation/ChordHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/Chord.h"
#include "notation/ChordLib.h"
#include "notation/DrawingState.h"
#include "notation/MarkHost.h"
#include "notation/PitchSpeller.h"
#include "notation/StaffUnits.h"

#include <algorithm>

namespace {

constexpr int kBodyStart = sizeof(TBarItemRec);
constexpr int kMiddleC = 60;
constexpr int kMaxNotes = 1 + 16; // the bass and one note per bit of the mask

CChord& Chord(CScoreItem& item)
{
    return item.As<CChord>();
}

const CChord& Chord(const CScoreItem& item)
{
    return item.As<CChord>();
}

// A record too short to be a chord symbol (it is marked deleted when read) is left alone.
bool IsWholeChord(const CScoreItem& item)
{
    return item.Header().length >= CChord::kLength;
}

int16_t ChordBigShort(const unsigned char* p)
{
    return static_cast<int16_t>(ReadBigU16(p));
}

int16_t ChordTimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

int FloorMod(int value, int divisor)
{
    return ((value % divisor) + divisor) % divisor;
}

int Semitone(int letter)
{
    return CPitchSpeller::GetLetterSemitone(static_cast<int16_t>(FloorMod(letter, 7)));
}

// A letter moved by an interval of the pitch speller; double accidentals go to the neighbouring
// letter with what remains of them.
void MoveByInterval(int& letter, int& accidental, int interval)
{
    int16_t l = static_cast<int16_t>(letter);
    int16_t a = static_cast<int16_t>(accidental);
    CPitchSpeller::TransposeByInterval(l, a, static_cast<int16_t>(std::clamp(interval, -19, 19)));
    letter = FloorMod(l, 7);
    accidental = a;
    if (accidental == CPitchSpeller::kNatural) {
        accidental = CPitchSpeller::kNone;
    } else if (accidental == CPitchSpeller::kDoubleSharp) {
        letter = FloorMod(letter + 1, 7);
        accidental = letter == 0 || letter == 3 ? CPitchSpeller::kSharp : CPitchSpeller::kNone;
    } else if (accidental == CPitchSpeller::kDoubleFlat) {
        letter = FloorMod(letter - 1, 7);
        accidental = letter == 2 || letter == 6 ? CPitchSpeller::kFlat : CPitchSpeller::kNone;
    }
}

// A bass whose letter does not lie as far from the root as their pitches call for is spelled the
// other way (C to E flat is a third, not C to D sharp).
void MatchBassToRoot(CChord& chord)
{
    if (!chord.HasBass())
        return;
    const int letters = FloorMod(chord.GetBass() - chord.GetRoot(), 7);
    const int semitones = CChord::PitchClass(chord.GetBass(), chord.GetBassAccidental()) -
                          CChord::PitchClass(chord.GetRoot(), chord.GetRootAccidental());
    if (letters == CPitchSpeller::GetSemitoneDegree(static_cast<int16_t>(FloorMod(semitones, 12))))
        return;
    int16_t letter = static_cast<int16_t>(chord.GetBass());
    int16_t accidental = static_cast<int16_t>(chord.GetBassAccidental());
    CPitchSpeller::RespellEnharmonic(letter, accidental);
    chord.SetBass(letter, accidental);
}

} // namespace

const CChordHandler& ChordHandler()
{
    static const CChordHandler handler;
    return handler;
}

// ---- drawing and geometry
// ------------------------------------------------------------------------

void CChordHandler::DrawInContext(CBarItem& item) const
{
    CChord& chord = Chord(item);
    if (!gCurrentArtist || item.Header().length < CChord::kLength)
        return;
    CArtist& artist = *gCurrentArtist;
    const TChordRec& rec = chord.Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    artist.PushFont();
    const int x = bar ? bar->PosToXOffset(rec.item.position, rec.x) : StaffUnits(chord, rec.x);
    const int y =
        staff ? staff->OffsetToY(staff->Rec().chordLine + rec.y) : StaffUnits(chord, rec.y);
    const bool selectionColour =
        (rec.item.flags & kItemSelected) != 0 && !gDragFeedback && !gPrinting;
    if (selectionColour)
        item.UseSelectionColour();
    // The library draws at the artist's zoom: for this symbol, its size on its staff.
    const int zoom = artist.GetZoom();
    const int size = chord.ScaleSize(100);
    if (size != zoom)
        artist.SetZoom(size);
    artist.SetLineWidth(chord.ScaleSize(20));
    GetChordLib().DrawSymbol(x, y, chord.GetSymbol());
    artist.SetLineWidth(20);
    artist.SetZoom(zoom);
    POINT anchor{};
    if (gDragFeedback && GetDragAnchor(item, anchor))
        artist.DrawStyledLine(x, y, anchor.x, anchor.y, 1);
    if (selectionColour)
        item.UseNormalColour();
    artist.PopFont();
}

// The root "C", an accidental "#", the library's suffix (or "?") and a bass after a slash; a
// bass under a line lies below and adds no width.
void CChordHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    CChord& chord = Chord(item);
    bounds = RECT{0, 0, 0, 0};
    if (!IsWholeChord(item))
        return;
    chord.SetStaffContext();
    const TChordRec& rec = chord.Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    CArtist* artist = gCurrentArtist;
    IChordLib& library = GetChordLib();
    const TFontSpec font = library.GetChordFont();
    const int size = chord.ScaleSize(font.size);
    auto width = [artist](const char* text) { return artist ? artist->GetTextExtent(text).cx : 0; };
    if (artist)
        artist->SetFont(font.font, size, font.style);
    const int left = bar ? bar->PosToXOffset(rec.item.position, rec.x) : StaffUnits(chord, rec.x);
    int w = width("C");
    if (chord.GetRootAccidental() != 0)
        w += width("#");
    const CSuffix* suffix = library.FindChord(rec.mask);
    w += suffix ? library.GetSuffixWidth(*suffix) : width("?");
    if (chord.HasBass() && !chord.IsBassUnderLine()) {
        w += width("/") + width("C");
        if (chord.GetBassAccidental() != 0)
            w += width("#");
    }
    const int bottom =
        staff ? staff->OffsetToY(staff->Rec().chordLine + rec.y) : StaffUnits(chord, rec.y);
    bounds = RECT{left, bottom - size, left + w, bottom};
    if (artist && staff)
        artist->SetMusicFont(staff->GetStaffHeight());
}

// ---- editing, drags and drops
// ---------------------------------------------------------------------

// The library's editor opens on the symbol's notes: the bass, then the chord's intervals above the
// root (or, for a chord the library does not know, every interval of the mask). A mask the
// library did not know is then replaced by the library's mask for those notes when it knows one.
void CChordHandler::Edit(CScoreItem& item, int32_t, int32_t) const
{
    if (!IsWholeChord(item))
        return;
    CChord& chord = Chord(item);
    IChordLib& library = GetChordLib();
    auto pitchOf = [](int letter, int accidental) {
        return kMiddleC + Semitone(letter) +
               CPitchSpeller::GetSimpleAlteration(static_cast<int16_t>(accidental));
    };
    const int root = pitchOf(chord.GetRoot(), chord.GetRootAccidental());
    uint8_t notes[kMaxNotes];
    int count = 0;
    if (chord.HasBass())
        notes[count++] = static_cast<uint8_t>(pitchOf(chord.GetBass(), chord.GetBassAccidental()));
    const uint16_t mask = chord.Rec().mask;
    const CSuffix* suffix = library.FindChord(mask);
    if (suffix) {
        uint8_t intervals[IChordLib::kMaxIntervals] = {};
        const int n = std::clamp(library.GetIntervals(*suffix, intervals), 0, kMaxNotes - count);
        for (int i = 0; i < n; ++i)
            notes[count++] = static_cast<uint8_t>(std::min(root + intervals[i], 127));
    } else {
        for (int j = 0; j < 16; ++j)
            if ((mask >> j) & 1)
                notes[count++] = static_cast<uint8_t>(root + j);
    }
    library.OpenWithNotes(count, notes, false);
    if (suffix)
        return;
    const uint16_t found = library.MakePitchMask(root, notes, count);
    if (library.FindChord(found))
        chord.Rec().mask = found;
}

void CChordHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (!IsWholeChord(item))
        return;
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy))
        return;
    TChordRec& rec = Chord(item).Rec();
    rec.x = ClampShort(int64_t(rec.x) + LayoutStep(item, dx));
    rec.y = ClampShort(int64_t(rec.y) + LayoutStep(item, dy));
}

// The drop point (the symbol's top) goes halfway down to its baseline, so the staff under the
// symbol's middle takes it; the baseline then falls on the new staff's chord line as it fell.
CBarItem* CChordHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    const int baseline = endPlace.pointY;
    dropPlace.pointY += (baseline - dropPlace.pointY) / 2;
    CBarItem* copy = item.DropOnStaff(dropPlace, endPlace);
    if (!copy)
        return nullptr;
    if (const CStaff* staff = dropPlace.staff ? dropPlace.staff : gScoreContext.staff)
        copy->SetYOffset(CChord::OffsetOnChordLine(*staff, baseline));
    return copy;
}

// ---- spelling and transposition
// --------------------------------------------------------------------

void CChordHandler::Respell(CBarItem& item) const
{
    if (!IsWholeChord(item))
        return;
    CChord& chord = Chord(item);
    int16_t letter = static_cast<int16_t>(chord.GetRoot());
    int16_t accidental = static_cast<int16_t>(chord.GetRootAccidental());
    CPitchSpeller::RespellEnharmonic(letter, accidental);
    chord.SetRoot(letter, accidental);
    if (!chord.HasBass())
        return;
    letter = static_cast<int16_t>(chord.GetBass());
    accidental = static_cast<int16_t>(chord.GetBassAccidental());
    CPitchSpeller::RespellEnharmonic(letter, accidental);
    chord.SetBass(letter, accidental);
}

// Kind 0 by an interval of the pitch speller, kind 1 by scale steps of the key in force, kind 2
// by semitones spelled in that key.
void CChordHandler::Transpose(CBarItem& item, int amount, int kind) const
{
    if (!IsWholeChord(item))
        return;
    CChord& chord = Chord(item);
    const int key = CChord::GetKeyInForce(chord.Rec().item.position);
    int root = chord.GetRoot();
    int rootAccidental = chord.GetRootAccidental();
    int bass = chord.GetBass();
    int bassAccidental = chord.GetBassAccidental();
    switch (kind) {
    case 0:
        MoveByInterval(root, rootAccidental, amount);
        chord.SetRoot(root, rootAccidental);
        if (chord.HasBass()) {
            MoveByInterval(bass, bassAccidental, amount);
            chord.SetBass(bass, bassAccidental);
        }
        return;
    case 1: {
        // The root takes the letter so many steps on with the accidental the key gives it; the
        // bass moves by the interval the root moved.
        const int oldPitch = CChord::PitchClass(root, rootAccidental);
        root = FloorMod(root + amount, 7);
        rootAccidental = CPitchSpeller::GetKeyAccidentalOnLetter(static_cast<int16_t>(root),
                                                                 static_cast<int16_t>(key));
        const int interval = FloorMod(CChord::PitchClass(root, rootAccidental) - oldPitch, 12);
        chord.SetRoot(root, rootAccidental);
        if (chord.HasBass()) {
            CChord::SpellInKey(FloorMod(CChord::PitchClass(bass, bassAccidental) + interval, 12),
                               key, bass, bassAccidental);
            chord.SetBass(bass, bassAccidental);
        }
        break;
    }
    case 2:
        CChord::SpellInKey(FloorMod(CChord::PitchClass(root, rootAccidental) + amount, 12), key,
                           root, rootAccidental);
        chord.SetRoot(root, rootAccidental);
        if (chord.HasBass()) {
            CChord::SpellInKey(FloorMod(CChord::PitchClass(bass, bassAccidental) + amount, 12), key,
                               bass, bassAccidental);
            chord.SetBass(bass, bassAccidental);
        }
        break;
    default:
        return;
    }
    MatchBassToRoot(chord);
}

void CChordHandler::TransposeToKey(CBarItem& item, int, int oldKey, int newKey, int enable) const
{
    if (enable == 0)
        return;
    if (!IsWholeChord(item))
        return;
    CChord& chord = Chord(item);
    int16_t letter = static_cast<int16_t>(chord.GetRoot());
    int16_t accidental = static_cast<int16_t>(chord.GetRootAccidental());
    CPitchSpeller::TransposeLetterToKey(letter, accidental, static_cast<int16_t>(oldKey),
                                        static_cast<int16_t>(newKey));
    chord.SetRoot(letter, accidental);
    if (!chord.HasBass())
        return;
    letter = static_cast<int16_t>(chord.GetBass());
    accidental = static_cast<int16_t>(chord.GetBassAccidental());
    CPitchSpeller::TransposeLetterToKey(letter, accidental, static_cast<int16_t>(oldKey),
                                        static_cast<int16_t>(newKey));
    chord.SetBass(letter, accidental);
}

// ---- fields and stored forms
// ---------------------------------------------------------------------

int16_t CChordHandler::GetXOffset(const CBarItem& item) const
{
    return IsWholeChord(item) ? Chord(item).Rec().x : int16_t(0);
}

int16_t CChordHandler::GetYOffset(const CBarItem& item) const
{
    return IsWholeChord(item) ? Chord(item).Rec().y : int16_t(0);
}

void CChordHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    if (IsWholeChord(item))
        Chord(item).Rec().x = offset;
}

void CChordHandler::SetYOffset(CBarItem& item, int16_t offset) const
{
    if (IsWholeChord(item))
        Chord(item).Rec().y = offset;
}

int16_t CChordHandler::ComputeLength(const CScoreItem& item) const
{
    return std::min(item.Header().length, CChord::kLength);
}

void CChordHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    if (item.Header().length < CChord::kLength) {
        if (item.Header().length > kBodyStart)
            stream.WriteBytes(item.Bytes() + kBodyStart, item.Header().length - kBodyStart);
        return;
    }
    const TChordRec& rec = Chord(item).Rec();
    stream.WriteByte(ToFileBits_1_1_3_3(rec.spelling));
    stream.WriteByte(rec.carried);
    stream.WriteScaledShort(rec.y);
    stream.WriteShort(static_cast<int16_t>(rec.mask));
    stream.WriteByte(rec.root);
    stream.WriteByte(rec.bass);
    stream.WriteScaledShort(rec.x);
}

void CChordHandler::ConvertRaw(CScoreItem& item) const
{
    CChord& chord = Chord(item);
    if (item.Header().length < CChord::kLength) {
        chord.MarkDeleted();
        return;
    }
    TChordRec& rec = chord.Rec();
    const unsigned char* bytes = item.Bytes();
    uint8_t spelling = rec.spelling;
    FromFileBits_1_1_3_3(spelling);
    rec.spelling = spelling;
    rec.y = ChordTimesFive(ChordBigShort(bytes + offsetof(TChordRec, y)));
    rec.mask = static_cast<uint16_t>(ChordBigShort(bytes + offsetof(TChordRec, mask)));
    rec.x = ChordTimesFive(ChordBigShort(bytes + offsetof(TChordRec, x)));
}

// The events of each bar of an Encore or MusicTime file and the pass that finishes the score.
#include "interchange/EncoreImporter.h"

#include "editing/LyricTask.h"
#include "foundation/Strings.h"
#include "model/LyricArray.h"
#include "notation/LyricLine.h"

#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "model/KindRegistry.h"
#include "notation/Beam.h"
#include "notation/Clef.h"
#include "notation/Cresc.h"
#include "notation/Dynamic.h"
#include "notation/Ending.h"
#include "notation/Note.h"
#include "notation/NoteMark.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Slur.h"
#include "notation/Symbol.h"
#include "notation/GlyphInfo.h"
#include "notation/GuitarFrame.h"
#include "notation/GuitarLib.h"
#include "notation/Tempo.h"
#include "notation/Text.h"
#include "notation/FontList.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Ctrl and Alt held for as long as it lives, whatever leaves its scope.
class CEncoreHeldKeys
{
public:
    // The initialisers run before the body, so both members hold the old key states by the time
    // the globals are overwritten.
    CEncoreHeldKeys(bool ctrl, bool alt) : m_ctrl(gCtrlDown), m_alt(gAltDown)
    {
        gCtrlDown = ctrl;
        gAltDown = alt;
    }
    ~CEncoreHeldKeys()
    {
        gCtrlDown = m_ctrl;
        gAltDown = m_alt;
    }
    // A copy would write the saved states back a second time when it went out of scope, so copying
    // is ruled out.
    CEncoreHeldKeys(const CEncoreHeldKeys&) = delete;
    CEncoreHeldKeys& operator=(const CEncoreHeldKeys&) = delete;

private:
    bool m_ctrl;
    bool m_alt;
};

// The bytes before an event's own data: time (2), kind and voice (1), length (1), record and staff
// (1).
constexpr int kEventHeader = 5;
// The kinds are the high four bits of an event's byte 2; ReadBarEvents masks with 0xF0 and takes
// the voice from the low three bits of the same byte.
constexpr int kEventKindTempo = 0x00;
constexpr int kEventKindClef = 0x10;
constexpr int kEventKindKey = 0x20;
constexpr int kEventKindTie = 0x30;
constexpr int kEventKindBeam = 0x40;
constexpr int kEventKindMark = 0x50;
constexpr int kEventKindLyric = 0x60;
constexpr int kEventKindChord = 0x70;
constexpr int kEventKindRest = 0x80;
constexpr int kEventKindNote = 0x90;
constexpr int kOldNoteLength = 22;
constexpr int kNoteLength = 28;
constexpr int kOldTieLength = 16;
constexpr int kTieLength = 18;
// In files of this version a note's length byte may be 0; ReadBarEvents then takes the note as 22
// bytes long instead of ending the bar.
constexpr int kVersionOfZeroLengthNotes = 773;

// Playback velocities of the dynamic signs, pppp to ffff, then sfz, fz, sf and fp.
constexpr uint8_t kDynamicVelocities[CDynamic::kSignCount] = {10,  23,  36,  49,  62,  75,  88,
                                                              101, 114, 127, 110, 110, 110, 88};

// The older layouts keep an x as 16 bits at byte 8 (and a tie's end x at byte 10): a bar wider
// than 255 units holds x values past one byte.
void PutOldX(std::vector<uint8_t>& wide, std::size_t to, const CEncoreBytes& event, std::size_t from)
{
    wide[to] = uint8_t(event.U8(from));
    wide[to + 1] = uint8_t(event.U8(from + 1));
}

// A 16-byte tie widened to the 18-byte layout.
std::vector<uint8_t> WidenTie(const CEncoreBytes& event)
{
    // The first seven bytes (header, curvature, flags) lie alike in both layouts. After them the
    // start x moves from 8 to 10, the end x from 10 to 12 and the line from 12 to 14, which are
    // the places ReadTie looks at.
    std::vector<uint8_t> wide(kTieLength, 0);
    std::memcpy(wide.data(), event.Data(), std::min<std::size_t>(event.Size(), 7));
    PutOldX(wide, 10, event, 8);
    PutOldX(wide, 12, event, 10);
    wide[14] = uint8_t(event.U8(12));
    return wide;
}

// The older files' beam: its 16-byte entries start at byte 12, not 14 (a beam of n entries is
// 12 + 16 n bytes long). Widened to the later layout, the bytes before the entries kept.
constexpr std::size_t kOldBeamEntries = 12;
constexpr std::size_t kBeamEntries = 14;
constexpr std::size_t kBeamEntryLength = 16;

bool IsOldBeam(const CEncoreBytes& event)
{
    // A later beam is 14 + 16 n bytes long, so its remainder here is 2 and the two layouts can't
    // be confused: 44 bytes leave 32, an old beam of two entries, while 46 bytes leave 34, a later
    // one. The size test comes first because the subtraction is unsigned and would wrap for a
    // shorter event.
    return event.Size() >= kOldBeamEntries &&
           (event.Size() - kOldBeamEntries) % kBeamEntryLength == 0;
}

std::vector<uint8_t> WidenBeam(const CEncoreBytes& event)
{
    // The result is two bytes longer than the event (44 becomes 46). Bytes 12 and 13 stay 0, and
    // the entries land at 14, where ReadBeam and ReadTuplet expect them.
    std::vector<uint8_t> wide(event.Size() + (kBeamEntries - kOldBeamEntries), 0);
    std::memcpy(wide.data(), event.Data(), kOldBeamEntries);
    std::memcpy(wide.data() + kBeamEntries, event.Data() + kOldBeamEntries,
                event.Size() - kOldBeamEntries);
    return wide;
}

// A 22-byte note widened to the 28-byte layout (the widened note carries no marks).
std::vector<uint8_t> WidenNote(const CEncoreBytes& event)
{
    // Fields without a counterpart in the old layout stay 0. The duration gets only its low byte,
    // since byte 17 is not filled. Byte 7, the tuplet ratio, goes to 13, so only the first seven
    // bytes can be copied as a block.
    std::vector<uint8_t> wide(kNoteLength, 0);
    std::memcpy(wide.data(), event.Data(), std::min<std::size_t>(event.Size(), 7));
    PutOldX(wide, 10, event, 8);
    wide[12] = uint8_t(event.U8(10));
    wide[13] = uint8_t(event.U8(7));
    // The dots move from bits 4 and 5 to bits 0 and 1. The mask also leaves the two top bits
    // clear, and those are what AddNoteMarks tests, so it returns at once for a widened note.
    wide[14] = uint8_t((event.U8(12) >> 4) & 3);
    wide[15] = uint8_t(event.U8(13));
    wide[16] = uint8_t(event.U8(14));
    wide[18] = uint8_t(event.U8(16));
    wide[19] = uint8_t(event.U8(17));
    wide[20] = uint8_t(event.U8(19));
    wide[21] = uint8_t(event.U8(20));
    return wide;
}

int LineOffset(int line)
{
    return 360 - 60 * line;
}

} // namespace

// Turns the file's dynamic number (0 to 15 from ReadDynamic) into the program's sign. Outside the
// listed cases the signs are shifted by one: 0 gives 1 and 7 gives 8. The mask wraps 15 to 0, and
// 13 and 14 give 14 and 15.
int CEncoreImporter::MapDynamic(int code)
{
    switch (code) {
    case 8:
        return 12;
    case 9:
        return 10;
    case 10:
        return 13;
    case 11:
        return 11;
    case 12:
        return 10;
    default:
        return (code + 1) & 0x0F;
    }
}

// Gives the program's mark for a mark code of the file, or -1 for a code that has none. 0 is a
// valid mark, so callers must test for a negative result. Codes 13 to 17 shift down by six (13
// gives 7, 17 gives 11). Codes 5 to 7 stand for two marks; only the first comes from here,
// AddNoteMarks derives the second.
int CEncoreImporter::MapMarkCode(int fileCode)
{
    if (fileCode >= 4 && fileCode <= 7)
        return 0;
    if (fileCode >= 13 && fileCode <= 17)
        return fileCode - 6;
    switch (fileCode) {
    case 12:
        return 48;
    case 18:
        return 15;
    case 22:
    case 23:
        return 16;
    case 24:
        return 26;
    case 25:
        return 27;
    case 28:
        return 25;
    case 29:
        return 24;
    case 32:
        return 38;
    case 33:
        return 39;
    case 34:
    case 35:
        return 17;
    default:
        return -1;
    }
}

// The result is an index for GetGlyphInfo, with 0 a valid one and -1 for a symbol that is left
// out. Codes 41 to 45 shift down by 34, to 7 to 11. Several file codes share a result, as 50 and
// 51 both give 16, so the mapping can't be turned back.
int CEncoreImporter::MapSymbolCode(int code)
{
    if (code >= 41 && code <= 45)
        return code - 34;
    switch (code) {
    case 18:
    case 22:
        return 0;
    case 36:
    case 74:
        return 6;
    case 38:
        return 3;
    case 39:
        return 5;
    case 40:
        return 48;
    case 46:
        return 15;
    case 47:
        return 18;
    case 48:
        return 22;
    case 49:
        return 19;
    case 50:
    case 51:
        return 16;
    case 52:
        return 26;
    case 53:
        return 27;
    case 54:
        return 21;
    case 56:
        return 25;
    case 57:
        return 24;
    case 58:
        return 35;
    case 59:
        return 36;
    case 60:
        return 38;
    case 61:
        return 39;
    case 62:
    case 63:
        return 17;
    case 66:
    case 67:
        return 20;
    case 68:
    case 69:
        return 23;
    case 75:
        return 4;
    default:
        return -1;
    }
}

// Splits a chord type of the file into a suffix number of the guitar library and the text that has
// to be added to that suffix's own name. Type 7, for instance, gives suffix 4 with "/9" added.
// Types 31 and 56 and numbers outside 0 to 63 give -1.
int CEncoreImporter::GetSuffixText(int code, const char*& extra)
{
    struct TSuffix
    {
        int suffix;
        const char* extra;
    };
    static constexpr TSuffix kSuffixes[64] = {
        {0, ""},          {1, ""},        {11, ""},         {12, ""},          {12, "7"},
        {12, "7"},        {4, ""},        {4, "/9"},        {0, "(add2)"},     {10, ""},
        {0, "(omit3)"},   {0, "(omit5)"}, {8, ""},          {8, "(b5)"},       {8, "(6/9)"},
        {8, "(+5)"},      {8, "(#11)"},   {0, "maj9"},      {0, "maj9(b5)"},   {0, "maj9(+5)"},
        {0, "maj9(#11)"}, {0, "maj13"},   {0, "maj13(b5)"}, {0, "maj13(#11)"}, {6, ""},
        {6, "(b5)"},      {6, "(b9)"},    {6, "(#9)"},      {6, "(#11)"},      {6, "(b5,b9)"},
        {6, "(b5,#9)"},   {-1, ""},       {9, ""},          {9, "(b5)"},       {9, "(#11)"},
        {0, "11"},        {0, "13"},      {0, "13(b5)"},    {0, "13(b9)"},     {0, "13(#9)"},
        {0, "13(#11)"},   {11, "7"},      {11, "7(b9)"},    {11, "7(#9)"},     {11, "9"},
        {2, ""},          {2, ",sus4"},   {3, ""},          {6, "sus4"},       {9, "sus4"},
        {0, "13sus4"},    {1, "(add2)"},  {1, "(add9)"},    {5, ""},           {5, "/9"},
        {7, ""},          {-1, ""},       {7, "(b5)"},      {7, "(add4)"},     {7, "(add11)"},
        {1, "9"},         {1, "9(maj7)"}, {1, "11"},        {1, "13"},
    };
    // Set before the range check, so the caller holds a valid text even when the result is -1. The
    // texts are literals and outlive the call.
    extra = "";
    if (code < 0 || code >= 64)
        return -1;
    extra = kSuffixes[code].extra;
    return kSuffixes[code].suffix;
}

// ---- the bar loop -----------------------------------------------------------------------------

void CEncoreImporter::ReadBars()
{
    // For each bar the file holds an 8-byte header, a bar record and the events, whose byte count
    // is at byte 4 of the header. The three are taken in that order. The bar record is passed over
    // here, as its geometry must already be in m_bars: ReadBarEvents reads the bar's left edge
    // from there.
    m_cursor = m_barsStart;
    for (int b = 0; b < m_barCount; ++b) {
        CEncoreBytes header = Take(8);
        Take(kBarRecordSize);
        CEncoreBytes events = Take(header.U32(4));
        ReadBarEvents(b, events);
    }
    // Runs after the last bar because slurs, ties and endings look at notes and bars that follow
    // their own.
    Finish();
}

// Walks the event list of one bar and sets the state that the readers share: bar, left edge,
// track, track-bar, voice and time. The walk ends at an end mark, at an unusable length or where
// the bytes run out; what was read up to there is kept.
void CEncoreImporter::ReadBarEvents(int barIndex, const CEncoreBytes& events)
{
    m_barIndex = barIndex;
    m_bar = m_score.GetBar(int16_t(barIndex));
    m_barLeft = m_bars[std::size_t(barIndex)].left;
    const int barLength = m_bar->GetLength();
    std::size_t at = 0;
    while (events.Has(at, kEventHeader)) {
        const int time = events.I16(at);
        // A time of -1 ends the list. In versions before kFirstLargeRecordVersion 255 does so too;
        // from that version on 255 is an ordinary time.
        if (time == -1 || (time == 255 && m_version < kFirstLargeRecordVersion))
            break;
        const int kind = events.U8(at + 2) & 0xF0;
        int length = events.U8(at + 3);
        // A length of 0 would leave the position where it is and the loop would not end, so apart
        // from the one known case it closes the list.
        if (length == 0) {
            if (kind == kEventKindNote && m_version == kVersionOfZeroLengthNotes)
                length = kOldNoteLength;
            else
                break;
        }
        if (length < kEventHeader)
            break;
        // An event that runs past the bar's bytes is not read.
        if (!events.Has(at, std::size_t(length)))
            break;
        const CEncoreBytes event = events.Slice(at, std::size_t(length));
        // Moves on before the event is judged, so that the continue below goes to the next event
        // and not to the same one again.
        at += std::size_t(length);
        MakeTrackCurrent(event.U8(4));
        m_voice = event.U8(2) & 7;
        // The program's times are twice the file's: 240 in the file becomes 480 here. An event
        // that then lies before the bar or at or past its end is skipped, and the later ones are
        // still read.
        m_time = time * 2;
        if (m_time < 0 || m_time >= barLength)
            continue;
        ReadEvent(kind, event);
    }
}

// The low six bits give the staff record, the high two the staff within it: 0x42 is record 2,
// staff 1, so the track is m_firstTrack[2] + 1. An unknown record starts from m_trackCount, which
// the minimum below brings back to the last track. There must be at least one track, or the index
// would be -1.
void CEncoreImporter::MakeTrackCurrent(int recordAndStaff)
{
    const int record = recordAndStaff & 0x3F;
    int track = (record < m_recordCount ? m_firstTrack[std::size_t(record)] : m_trackCount) +
                (recordAndStaff >> 6);
    m_trackIndex = std::min(track, m_trackCount - 1);
    m_track = m_score.GetTrack(int16_t(m_trackIndex));
    m_trkBar = m_score.GetTrkBar(int16_t(m_trackIndex), int16_t(m_barIndex));
    m_trkBar->MakeCurrent();
}

// Hands the event to the reader of its kind. Notes, ties and beams in an older layout are widened
// first, so their readers know one layout only. Rests are the exception: ReadRest tells its two
// layouts apart itself. Kinds without a case are dropped, and the walk has already moved past
// them.
void CEncoreImporter::ReadEvent(int kind, const CEncoreBytes& event)
{
    switch (kind) {
    case kEventKindTempo:
        ReadTempo(event);
        break;
    case kEventKindClef:
        ReadClef(event);
        break;
    case kEventKindKey:
        ReadKeySignature(event);
        break;
    case kEventKindTie:
        if (event.Size() == kOldTieLength) {
            // The view passed on only points into this vector, so the vector has to live until the
            // reader returns. The same holds for the widened notes and beams below.
            const std::vector<uint8_t> wide = WidenTie(event);
            ReadTie(CEncoreBytes(wide.data(), wide.size()));
        } else {
            ReadTie(event);
        }
        break;
    case kEventKindMark:
        ReadMark(event);
        break;
    case kEventKindLyric:
        ReadLyric(event);
        break;
    case kEventKindRest:
        ReadRest(event);
        break;
    case kEventKindNote:
        // Notes of 23 to 27 bytes are not widened: they already have the later layout, and the
        // fields they lack read as 0.
        if (event.Size() <= kOldNoteLength) {
            const std::vector<uint8_t> wide = WidenNote(event);
            ReadNote(CEncoreBytes(wide.data(), wide.size()));
        } else {
            ReadNote(event);
        }
        break;
    case kEventKindBeam:
        if (IsOldBeam(event)) {
            const std::vector<uint8_t> wide = WidenBeam(event);
            ReadBeam(CEncoreBytes(wide.data(), wide.size()));
        } else {
            ReadBeam(event);
        }
        break;
    case kEventKindChord:
        ReadChord(event);
        break;
    default:
        break;
    }
}

// ---- events -----------------------------------------------------------------------------------

namespace {

// Inserts an empty item into the track-bar. The callers use the result without a check, so
// RaiseMemoryError must not come back here.
CBarItem* NewItem(CTrkBar& trkBar, uint8_t kind, int time)
{
    CBarItem* item = trkBar.InsertNewItem(kind, int16_t(time));
    if (!item)
        RaiseMemoryError();
    return item;
}

} // namespace

// Turns a note name of the file (letter in the low four bits, accidental in the high four) into a
// root number: 0x13 is letter 3, F, with a sharp, so 7 + 1 = 8. Letters above 6 give -1. Used for
// both the root and the bass of a chord.
int CEncoreImporter::ChordRootCode(int code)
{
    // The guitar library's root numbers of C, D, E, F, G, A and B; the file's accidental moves
    // the root one number up (sharp) or down (flat).
    static constexpr int kLetterRoots[7] = {0, 3, 6, 7, 10, 13, 16};
    const int letter = code & 0x0F;
    if (letter > 6)
        return -1;
    int root = kLetterRoots[letter];
    const int accidental = (code >> 4) & 0x0F;
    if (accidental == 1)
        root += 1;
    else if (accidental == 2)
        root += CGuitarFrame::kRootCodeCount - 1;
    // A flat was added as kRootCodeCount - 1, which the remainder turns into one step down without
    // a negative value on the way: C flat gives the last number, not -1.
    return root % CGuitarFrame::kRootCodeCount;
}

// Builds a chord from a frame of the guitar library. The library's frame is copied, placed,
// renamed and inserted. The chord is left out when its root, bass or type is unknown or when the
// library has no frame even over the root alone.
void CEncoreImporter::ReadChord(const CEncoreBytes& event)
{
    const int root = ChordRootCode(event.U8(12));
    const bool hasBass = (event.U8(6) & 0x02) != 0;
    const int bass = hasBass ? ChordRootCode(event.U8(13)) : root;
    const char* extra = "";
    const int suffix = GetSuffixText(event.U8(5), extra);
    // These numbers are cut to one byte for the library search below, where -1 would turn into
    // 255, so the test has to come first. Without a bass of its own the chord takes the root here,
    // which makes the bass test harmless.
    if (root < 0 || bass < 0 || suffix < 0)
        return;
    const IGuitarLib& library = GetGuitarLib();
    const CGuitarFrame* found = library.FindFrame(uint8_t(root), uint8_t(suffix), uint8_t(bass), 0);
    // A chord over a bass the library has no frame for takes the frame over its root and
    // names the bass after a slash.
    bool appendBass = false;
    if (!found && hasBass) {
        found = library.FindFrame(uint8_t(root), uint8_t(suffix), uint8_t(root), 0);
        appendBass = found != nullptr;
    }
    if (!found)
        return;
    // The library's frame is constant and shared, so the changes are made in a local copy. The
    // copy is used as an item in place, hence the alignment.
    alignas(8) uint8_t record[CGuitarFrame::kLength] = {};
    std::memcpy(record, found, sizeof(record));
    auto& frame = reinterpret_cast<CScoreItem*>(record)->As<CGuitarFrame>();
    frame.InitAt(m_voice, int16_t(m_time), int16_t(ToBarPosition(event.I16(10), 0)));
    // The library's name for the suffix with the file's addition behind it. A bass the library has
    // no frame for follows after a slash; the letter comes from the low four bits of the file's
    // code and the sign from the high four.
    std::string name = frame.GetSuffix() + extra;
    if (appendBass) {
        const int bassCode = event.U8(13);
        name += '/';
        name += CPitchSpeller::GetLetterChar(int16_t(bassCode & 0x0F));
        const int accidental = (bassCode >> 4) & 0x0F;
        if (accidental == 1)
            name += '#';
        else if (accidental == 2)
            name += 'b';
    }
    frame.SetSuffix(name.c_str());
    TGuitarFrameRec& rec = frame.Rec();
    rec.bassUnderLine = 0;
    rec.bass = uint8_t(bass);
    // 0 needs both the file's bit 0x04 and an empty addition. With an addition such as "(b9)" the
    // frame found belongs to the plainer suffix and is not that chord's own.
    rec.nameOnly = ((event.U8(6) & 0x04) != 0 && *extra == 0) ? 0 : 1;
    if (!m_trkBar->InsertItemCopy(frame))
        RaiseMemoryError();
}

void CEncoreImporter::ReadTempo(const CEncoreBytes& event)
{
    // The position is a 16-bit field at byte 12, so 14 bytes is the least an event needs to carry
    // it.
    if (event.Size() < 14 || !m_track->IsPitched())
        return;
    unsigned char record[CTempo::kLength] = {};
    // The tempo goes into the bar, not into a track-bar, and is at least 1 even when the file's
    // field is 0 or negative.
    CTempo* tempo = CTempo::MakeDefault(record, int16_t(std::max(event.I16(10), 1)));
    tempo->Rec().item.time = int16_t(m_time);
    tempo->Rec().item.position = int16_t(ToBarPosition(event.I16(12), 0));
    tempo->Rec().item.flags &= uint8_t(~3);
    if (!m_bar->InsertItem(*tempo))
        RaiseMemoryError();
}

void CEncoreImporter::ReadClef(const CEncoreBytes& event)
{
    auto& clef = NewItem(*m_trkBar, CClef::kKind, m_time)->As<CClef>();
    clef.SetVoice(m_voice);
    clef.Rec().item.position = int16_t(ToBarPosition(event.I16(10), 0));
    const int code = MapClef(event.U8(5));
    clef.Rec().clef = uint8_t(code);
    clef.Rec().line = int8_t(CPitchSpeller::GetClefGlyphStep(int16_t(code)));
    clef.Rec().xOffset = int16_t(code == 1 ? 200 : 240);
}

void CEncoreImporter::ReadKeySignature(const CEncoreBytes& event)
{
    if (!m_track->IsPitched())
        return;
    // The key number counts only in an event at the start of the bar. A later event, or a number
    // above 14, sets key 0.
    int key = m_time == 0 ? event.U8(5) : 0;
    if (key > 14)
        key = 0;
    m_trkBar->SetKeySignature(0, key, 2, (m_headerFlags & 0x40) == 0, 0, false);
}

// Bit 0x80 of byte 6 says that the tie ends in the next bar; its end x is then converted with that
// bar's geometry. The line is stored with 6 subtracted, as in the other readers.
void CEncoreImporter::ReadTie(const CEncoreBytes& event)
{
    const bool nextBar = (event.U8(6) & 0x80) != 0;
    const int curvature = event.S8(5) * 30;
    auto& tie = NewItem(*m_trkBar, CTie::kKind, m_time)->As<CTie>();
    const int position = ToBarPosition(event.I16(10), 0);
    const int end = ToBarPosition(event.I16(12), nextBar ? 1 : 0);
    tie.Setup(0, int16_t(m_time), int16_t(position), int16_t(end), event.S8(14) - 6, m_voice,
              nextBar, curvature > 0, false);
    // The file's curvature counts in steps of 30, and a positive one gets one step more: 2 gives
    // 60 and then 90, while -2 stays at -60. Written after Setup, which gets only the direction.
    tie.Rec().curvature = int16_t(curvature > 0 ? curvature + 30 : curvature);
}

void CEncoreImporter::ReadBeam(const CEncoreBytes& event)
{
    // The entries (16 bytes each from byte 14) are the beam's lines; a tuplet beam's first entry
    // is the tuplet's bracket instead.
    constexpr std::size_t kFirstEntry = kBeamEntries;
    constexpr std::size_t kEntryLength = kBeamEntryLength;
    constexpr int kTupletBeam = 4;
    const int type = event.U8(6);
    // The number of whole entries the event really holds: 46 bytes leave 32 after byte 14, so two.
    // The count byte is cut to this, so a wrong count can't make the loop below build lines from
    // absent bytes.
    const std::size_t room =
        event.Size() > kFirstEntry ? (event.Size() - kFirstEntry) / kEntryLength : 0;
    std::size_t first = kFirstEntry;
    int count = std::min<int>(event.U8(5), int(room));
    // A tuplet beam hands its first entry to ReadTuplet and then skips it, for its other entries
    // are ordinary lines. A tuplet with just a bracket ends with a count of 0 and inserts no beam.
    if ((type & 0x0F) == kTupletBeam) {
        if (count > 0)
            ReadTuplet(event);
        first += kEntryLength;
        --count;
    }
    count = std::min(count, CBeam::kMaxSegments);
    if (count <= 0)
        return;
    std::vector<uint8_t> record(std::size_t(CBeam::LengthFor(count)) + 8, 0);
    // ConstructItemOfKind works on raw memory, so the length is put into the header beforehand. It
    // is written again after InitAt, so that the header covers all the segments whatever the two
    // calls left there.
    reinterpret_cast<TScoreItemRec*>(record.data())->length = CBeam::LengthFor(count);
    CScoreItem* built = ConstructItemOfKind(CBeam::kKind, record.data());
    if (!built)
        RaiseMemoryError();
    auto& beam = built->As<CBeam>();
    beam.InitAt(m_voice, int16_t(m_time), int16_t(ToBarPosition(event.I16(first), 0)));
    reinterpret_cast<TScoreItemRec*>(record.data())->length = CBeam::LengthFor(count);
    TBeamRec& rec = beam.Rec();
    rec.item.workFlags |= kWorkRelayout;
    rec.beamFlags = uint8_t((type & 0x20) ? kBeamByMeter | kBeamGrace : kBeamByMeter);
    rec.staffOffsets = 0;
    rec.segmentCount = uint8_t(count);
    rec.subdivision = 0;
    // Bytes 18 and 19 lie in the event's first entry, also when that entry is a tuplet's bracket.
    // Read unsigned and cut to a signed byte, negative lines still come out right: 250, which is
    // -6, gives 244 and so -12.
    rec.startLine = int8_t(event.U8(18) - 6);
    rec.endLine = int8_t(event.U8(19) - 6);
    for (int n = 0; n < count; ++n) {
        const CEncoreBytes entry = event.Slice(first + kEntryLength * std::size_t(n), kEntryLength);
        TBeamSegment& segment = beam.Segment(n);
        segment = TBeamSegment{};
        // Byte 8 of an entry holds the level in its low three bits, bit 0x80 for a broken line and
        // bit 0x40 for a stub to the left. In byte 13 a set bit means a stem down, so the two
        // tests are inverted.
        const int level = entry.U8(8);
        const bool firstUp = (entry.U8(13) & 0x08) == 0;
        const bool lastUp = (entry.U8(13) & 0x04) == 0;
        segment.flags =
            uint8_t(((level & 7) << kSegmentLevelShift) | ((level & 0x80) ? kSegmentBroken : 0) |
                    ((level & 0x40) ? kSegmentStubLeft : 0) | (firstUp ? kSegmentFirstUp : 0) |
                    (lastUp ? kSegmentLastUp : 0));
        segment.tupletNumber = uint8_t(entry.U8(9) & 0x0F);
        segment.startPos = int16_t(ToBarPosition(entry.I16(0), 0));
        segment.endPos = int16_t(ToBarPosition(entry.I16(2), 0));
        // A stem down reaches a little past the line it meets.
        segment.startOffset = int16_t(firstUp ? 0 : -30);
        segment.endOffset = int16_t(lastUp ? 0 : -30);
    }
    if (!m_trkBar->InsertItemCopy(beam))
        RaiseMemoryError();
}

// Reads the first entry of a tuplet beam: start x at 14, end x at 16, lines at 18 and 19, number
// at 23. ReadBeam calls it only when that entry is complete. The bracket starts and ends in the
// same bar.
void CEncoreImporter::ReadTuplet(const CEncoreBytes& event)
{
    alignas(8) uint8_t record[CTuplet::kLength] = {};
    reinterpret_cast<TScoreItemRec*>(record)->length = CTuplet::kLength;
    CScoreItem* built = ConstructItemOfKind(CTuplet::kKind, record);
    if (!built)
        RaiseMemoryError();
    auto& tuplet = built->As<CTuplet>();
    tuplet.InitAt(m_voice, int16_t(m_time), int16_t(ToBarPosition(event.I16(14), 0)));
    TTupletRec& rec = tuplet.Rec();
    rec.curve.item.workFlags |= kWorkRelayout;
    rec.curve.startLine = int16_t(int8_t(event.U8(18) - 6));
    rec.curve.endLine = int16_t(int8_t(event.U8(19) - 6));
    rec.curve.endBarOffset = 0;
    rec.curve.endPosition = int16_t(ToBarPosition(event.I16(16), 0));
    rec.curve.startX = 60;
    rec.curve.startY = -120;
    rec.curve.endX = 120;
    rec.curve.endY = -120;
    // A straight bracket over the notes, broken around the number: so many in the time of two.
    rec.style = kTupletStraight | kTupletBroken;
    rec.hook = 60;
    rec.first = uint8_t(event.U8(23) & 0x0F);
    rec.second = 2;
    if (!m_trkBar->InsertItemCopy(tuplet))
        RaiseMemoryError();
}

// Sorts the marks by byte 5. 128 to 143 are sixteen dynamics and 144 and above are symbols; each
// reader subtracts its own base. Numbers without a branch are ignored.
void CEncoreImporter::ReadMark(const CEncoreBytes& event)
{
    const int subtype = event.U8(5);
    if (subtype >= 128 && subtype <= 143)
        ReadDynamic(event);
    else if (subtype >= 144)
        ReadSymbol(event);
    else if (subtype == 29)
        ReadHairpin(event);
    else if (subtype == 33)
        ReadSlur(event);
    else if (subtype == 50)
        ReadTempoMark(event);
    else if (subtype == 30)
        ReadText(event);
}

// Fetches a text of the file with its line breaks turned into CR LF. lineStarts gets the start of
// every line in the result. outOffsets gets, for each byte of the file's text, its place in the
// result, plus one for the end. "A", 13, "B" gives offsets 0, 1, 3, 4 and line starts 0 and 3. An
// unknown entry gives an empty text with one line start and no offsets.
std::string CEncoreImporter::GetText(int entry, std::vector<int>& lineStarts,
                                     std::vector<int>* outOffsets) const
{
    lineStarts.assign(1, 0);
    if (outOffsets)
        outOffsets->clear();
    const CEncoreBytes chunk(m_text.data(), m_text.size());
    std::size_t at = 0;
    if (!FindTextEntry(entry, at))
        return std::string();
    const int size = chunk.I16(at);
    const int runs = std::max(chunk.I16(at + 2), 0);
    // An entry begins with its size, its run count and two more bytes. Then come 4 bytes of start
    // and 6 of font per run, so with two runs the text begins 26 bytes into the entry.
    const std::size_t textAt = at + 6 + 10 * std::size_t(runs);
    const std::size_t end = at + std::size_t(std::max(size, 0));
    std::string out;
    for (std::size_t n = textAt; n < end && chunk.Has(n, 1); ++n) {
        if (outOffsets)
            outOffsets->push_back(int(out.size()));
        const uint8_t c = chunk.U8(n);
        // Byte 4 breaks the line too, except as the very last byte of the text, where it is
        // dropped. Bytes 10 and 0 are dropped anywhere, so a 13 followed by 10 gives one break.
        if (c == 13 || (c == 4 && n + 1 < end)) {
            out += "\r\n";
            lineStarts.push_back(int(out.size()));
        } else if (c != 10 && c != 4 && c != 0) {
            out += char(c);
        }
    }
    if (outOffsets)
        outOffsets->push_back(int(out.size()));
    return out;
}

// The entries differ in length, so the way to one leads over all those before it, from byte 8 on.
// Each takes its size plus the 2 bytes of the size field: after entries of sizes 20 and 30 the
// third starts at 8 + 22 + 32 = 62. The offset counts only when the result is true.
bool CEncoreImporter::FindTextEntry(int entry, std::size_t& at) const
{
    const CEncoreBytes chunk(m_text.data(), m_text.size());
    const int count = chunk.I16(2);
    if (entry < 0 || entry >= count)
        return false;
    at = 8;
    for (int n = 0; n < entry; ++n) {
        const int size = chunk.I16(at);
        if (size < 0 || !chunk.Has(at, std::size_t(size) + 2))
            return false;
        at += std::size_t(size) + 2;
    }
    return chunk.Has(at, 6);
}

std::vector<TTextRun> CEncoreImporter::GetTextRuns(int entry) const
{
    std::vector<TTextRun> runs;
    const CEncoreBytes chunk(m_text.data(), m_text.size());
    std::size_t at = 0;
    if (!FindTextEntry(entry, at))
        return runs;
    const int count = std::max(chunk.I16(at + 2), 0);
    const int fonts = gFontList ? gFontList->GetCount() : 0;
    for (int n = 0; n < count; ++n) {
        const std::size_t startAt = at + 6 + 4 * std::size_t(n);
        // The starts of all runs come first and the fonts after them: with two runs the starts are
        // at 6 and 10 and the fonts at 14 and 20 from the entry's start. Runs whose font is cut
        // off by the end of the chunk are left out.
        const std::size_t fontAt = at + 6 + 4 * std::size_t(count) + 6 * std::size_t(n);
        if (!chunk.Has(fontAt, 6))
            break;
        const int face = chunk.I16(fontAt);
        TTextRun run{};
        run.start = int16_t(std::max(chunk.I16(startAt), 0));
        run.font.font = int16_t(MapFace(face));
        // A face number at or above the count of the program's font list gets size 12 in place of
        // the file's. Without a font list the count is 0, so that goes for every face that isn't
        // negative.
        run.font.size = int16_t(ScaleSize(face >= fonts ? 12 : chunk.I16(fontAt + 2)));
        run.font.style = chunk.U8(fontAt + 4);
        runs.push_back(run);
    }
    return runs;
}

// Builds a text item by hand: fixed part, text, then the tables of fonts and lines. Its length is
// worked out before the memory is taken, so the sum and the copying further down must agree byte
// for byte.
void CEncoreImporter::ReadText(const CEncoreBytes& event)
{
    if (event.Size() < 34)
        return;
    int x = event.I16(14) - m_barLeft;
    int position = 0;
    int xOffset = 0;
    // A bar position can't be negative. A text that begins left of its bar stands at position 0
    // and carries the distance as an offset, 20 units for each unit of the file.
    if (x < 0)
        xOffset = x * 20;
    else
        position = ToBarPosition(x, 0);
    std::vector<int> lineStarts;
    std::vector<int> outOffsets;
    const int entry = event.I16(32);
    const std::string text = GetText(entry, lineStarts, &outOffsets);
    std::vector<TTextRun> runs = GetTextRuns(entry);
    // A run starts where its first character landed in the text as converted: every line break
    // grew by a line feed and dropped characters closed up.
    for (TTextRun& run : runs)
        run.start =
            int16_t(outOffsets.empty()
                        ? 0
                        : outOffsets[std::min(std::size_t(run.start), outOffsets.size() - 1)]);
    // Both record forms need at least one font, and the short one takes the front run, so a text
    // without runs gets a plain one.
    if (runs.empty()) {
        TTextRun plain{};
        plain.font.font = int16_t(MapFace(-1));
        plain.font.size = int16_t(ScaleSize(12));
        runs.push_back(plain);
    }
    // The text with its zero byte, rounded up to even: 3 characters take 4 bytes, 4 take 6. The
    // filling is already 0 from the record's construction.
    const int textLength = int((text.size() + 1 + 1) & ~std::size_t(1));
    // The text box: to the right x of the bar the text ends in, and between its two lines.
    int right = event.I16(20);
    const int spanned = event.U8(18);
    for (int k = 0; k < spanned && m_barIndex + k < m_barCount; ++k)
        right += m_bars[std::size_t(m_barIndex + k)].right;
    const int width = ScaleSize(right - event.I16(14)) * 20 - 80;
    const int height = ScaleSize(event.I16(22) - event.I16(16)) * 20 - 160;
    const bool single = lineStarts.size() == 1 && runs.size() == 1;
    std::size_t length = CText::kFixedLength + std::size_t(textLength);
    // One line in one font needs only the font. Otherwise there are two tables, each a 16-bit
    // count followed by records of 8 bytes: 2 runs and 3 lines take 2 + 16 + 2 + 24 = 44 bytes. A
    // change to TTextRun or TTextLine has to be made here too.
    length += single ? sizeof(TFontSpec) : 2 + 8 * runs.size() + 2 + 8 * lineStarts.size();
    if (length > 32000)
        return; // no text of the file is that long; a damaged entry is left out
    std::vector<uint8_t> record((length + 7) & ~std::size_t(7), 0);
    reinterpret_cast<TScoreItemRec*>(record.data())->length = int16_t(length);
    CScoreItem* built = ConstructItemOfKind(CText::kKind, record.data());
    if (!built)
        RaiseMemoryError();
    auto& item = built->As<CBarItem>();
    item.InitAt(0, int16_t(m_time), int16_t(position));
    // Made and placed as a plain text, the record then takes its whole length.
    reinterpret_cast<TScoreItemRec*>(record.data())->length = int16_t(length);
    CText& textItem = item.As<CText>();
    TTextRec& rec = textItem.Rec();
    rec.x = xOffset;
    rec.width = width;
    rec.height = height;
    rec.y = LineOffset(event.I16(12)) - height / 2 - 80;
    rec.textLength = int16_t(textLength);
    std::memcpy(record.data() + CText::kFixedLength, text.data(), text.size());
    uint8_t* tables = record.data() + CText::kFixedLength + textLength;
    if (single) {
        rec.style |= kTextSingleStyle;
        std::memcpy(tables, &runs.front().font, sizeof(TFontSpec));
    } else {
        const int16_t runCount = int16_t(runs.size());
        std::memcpy(tables, &runCount, 2);
        tables += 2;
        for (const TTextRun& run : runs) {
            std::memcpy(tables, &run, sizeof run);
            tables += sizeof run;
        }
        const int16_t lineCount = int16_t(lineStarts.size());
        std::memcpy(tables, &lineCount, 2);
        tables += 2;
        for (int start : lineStarts) {
            const TTextLine line{int16_t(start), int16_t(std::clamp(width, -32000, 32000)),
                                 int16_t(ScaleSize(240)), int16_t(ScaleSize(160))};
            std::memcpy(tables, &line, sizeof line);
            tables += sizeof line;
        }
    }
    if (!m_trkBar->InsertItemCopy(item))
        RaiseMemoryError();
}

// The left edge of the bar so many bars after the current one, or 0 for a bar outside the score.
// Ends and apexes of long signs are made relative to their own bar with it.
int CEncoreImporter::EndBarLeft(int barOffset) const
{
    const int b = m_barIndex + barOffset;
    return b >= 0 && b < m_barCount ? m_bars[std::size_t(b)].left : 0;
}

void CEncoreImporter::ReadSymbol(const CEncoreBytes& event)
{
    const int code = MapSymbolCode(event.U8(5) - 144);
    if (code < 0)
        return;
    // In a 14-byte symbol the x already counts from the bar; in the other sizes the bar's left
    // edge has to come off first.
    const int x = event.Size() == 14 ? event.I16(10) : event.I16(10) - m_barLeft;
    auto& symbol = NewItem(*m_trkBar, CSymbol::kKind, m_time)->As<CSymbol>();
    symbol.SetVoice(m_voice);
    symbol.Rec().item.position = int16_t(ToBarPosition(x, 0));
    symbol.Rec().code = GetGlyphInfo(code).glyph;
    symbol.Rec().flags |= 0x02;
    symbol.Rec().y = int16_t(LineOffset(event.S8(12) - 1));
    symbol.Rec().x = -20;
}

void CEncoreImporter::ReadHairpin(const CEncoreBytes& event)
{
    auto& hairpin = NewItem(*m_trkBar, CCresc::kKind, m_time)->As<CCresc>();
    hairpin.SetVoice(m_voice);
    TCrescRec& rec = hairpin.Rec();
    rec.item.position = int16_t(ToBarPosition(event.I16(10) - m_barLeft, 0));
    rec.shape = uint8_t((rec.shape & ~3) | ((event.U8(26) & 1) ? 1 : 0));
    // The file gives a hairpin no playback levels (they stay 0), so it is shown but not played:
    // played, it would take the staff's volume to 0.
    rec.item.workFlags |= kWorkNoPlayback;
    const int y = LineOffset(event.S8(12));
    rec.y = int16_t(y);
    // The two y values are stored with opposite signs. With y 0 and scaled values of 2 the upper
    // becomes -20 * 20 = -400 and the lower 400.
    rec.upper = int16_t(std::clamp(y + (-18 - ScaleSize(event.I16(16))) * 20, -32000, 32000));
    rec.lower = int16_t(std::clamp(-(y + (-18 - ScaleSize(event.I16(22))) * 20), -32000, 32000));
    // The end bar is held within the score: in bar 8 of 10, counted from 0, a span of 3 becomes 1.
    // The end position below is taken in the bar so found, so the span has to be fixed first.
    const int span = std::clamp(event.I16(18), 0, std::max(m_barCount - 1 - m_barIndex, 0));
    rec.barSpan = int16_t(span);
    rec.endPosition = int16_t(ToBarPosition(event.I16(20) - EndBarLeft(span), span));
    rec.startX = 0;
    rec.endX = 0;
}

// The file gives a slur by its two ends and its highest or lowest point; the program wants two
// control points. These are derived from where the apex lies along the slur. The ends set here are
// the drawn ones; AttachSlurs later moves them onto notes.
void CEncoreImporter::ReadSlur(const CEncoreBytes& event)
{
    auto& slur = NewItem(*m_trkBar, CSlur::kKind, m_time)->As<CSlur>();
    slur.SetVoice(m_voice);
    TSlurRec& rec = slur.Rec();
    const int start = ToBarPosition(event.I16(10) - m_barLeft, 0);
    rec.curve.item.position = int16_t(start);
    const int span = std::clamp(event.I16(18), 0, std::max(m_barCount - 1 - m_barIndex, 0));
    rec.curve.endBarOffset = int16_t(span);
    const int end = ToBarPosition(event.I16(20) - EndBarLeft(span), span);
    rec.curve.endPosition = int16_t(end);
    const int startLine = event.I16(12) - 6;
    const int endLine = event.I16(22) - 6;
    rec.curve.startLine = int16_t(startLine);
    rec.curve.endLine = int16_t(endLine);
    const int apexBar = std::clamp(event.I16(24), 0, std::max(m_barCount - 1 - m_barIndex, 0));
    // Positions are laid end to end at 1024 per bar, counted from the slur's first bar, so that
    // distances across barlines can be compared.
    const int apex = ToBarPosition(event.I16(14) - EndBarLeft(apexBar), apexBar) + apexBar * 1024;
    const int width = std::max(end + span * 1024 - start, 1);
    // The apex as a share of the slur's width in 1024ths. From 512 to 512 of the next bar the
    // width is 1024; an apex at that bar's start gives (1024 - 512) * 1024 / 1024 = 512, the
    // middle. The width is at least 1, so the division holds even for ends that coincide or are
    // reversed, and the 64-bit product can't overflow.
    const int e = int((int64_t(apex - start) * 1024) / width);
    const bool up = event.I16(12) < event.I16(16);
    rec.curve.linkFlags = uint8_t((rec.curve.linkFlags & ~kCurveUp) | (up ? kCurveUp : 0));
    // 60 units for each line between start and apex, and two lines more in the same direction:
    // start 6 and apex 10 give -240 - 120 = -360.
    int height = (event.I16(12) - event.I16(16)) * 60 + (up ? -120 : 120);
    height = std::clamp(height, -32000, 32000);
    rec.controlHeight[0] = rec.controlHeight[1] = int16_t(height);
    // For an apex well inside, the control points lie 128 to either side of it: 512 gives 384 and
    // 640. Close to an end or outside the slur they are spread out instead, so that 0 and 1024
    // both give 256 and 768, and their heights no longer come from the apex.
    int first = e - 128;
    int second = e + 128;
    if (e <= 127) {
        first = e + 256;
        second = e + 768;
        rec.controlHeight[0] = int16_t(startLine < endLine ? 60 : -60);
        rec.controlHeight[1] = 0;
    } else if (e >= 897) {
        first = e - 768;
        second = e - 256;
        rec.controlHeight[0] = rec.controlHeight[1] =
            int16_t(std::clamp((startLine - endLine) * 60, -32000, 32000));
    }
    rec.controlPosition[0] = int16_t(std::clamp(first, -32000, 32000));
    rec.controlPosition[1] = int16_t(std::clamp(second, -32000, 32000));
}

void CEncoreImporter::ReadTempoMark(const CEncoreBytes& event)
{
    // With no tempo in the event the mark takes the bar's, at least 1, so that the number it holds
    // is usable.
    const int value = event.I16(30);
    unsigned char record[CTempo::kLength] = {};
    CTempo* tempo = CTempo::MakeDefault(
        record, int16_t(value > 0 ? value : std::max<int>(m_bar->Rec().tempo, 1)));
    tempo->Rec().item.time = int16_t(m_time);
    tempo->Rec().item.position = int16_t(ToBarPosition(event.I16(10) - m_barLeft, 0));
    // A mark without a tempo of its own is shown only; the bar's tempo stays in force.
    if (value <= 0)
        tempo->Rec().item.workFlags |= kWorkNoPlayback;
    if (!m_bar->InsertItem(*tempo))
        RaiseMemoryError();
}

void CEncoreImporter::ReadDynamic(const CEncoreBytes& event)
{
    const int sign = MapDynamic(event.U8(5) - 128);
    auto& dynamic = NewItem(*m_trkBar, CDynamic::kKind, m_time)->As<CDynamic>();
    dynamic.SetVoice(m_voice);
    dynamic.Rec().item.position = int16_t(ToBarPosition(event.I16(10) - m_barLeft, 0));
    dynamic.SetSign(sign);
    dynamic.Rec().x = -60;
    dynamic.Rec().y = int16_t(LineOffset(event.S8(12)) + 30);
    // MapDynamic can give signs beyond the velocity table; those get a middle value of 64.
    dynamic.Rec().value = sign < CDynamic::kSignCount ? kDynamicVelocities[sign] : 64;
}

void CEncoreImporter::ReadLyric(const CEncoreBytes& event)
{
    // Each voice of each track collects its syllables over the whole file; BuildLyricLines turns
    // the buffers into lines at the end. The first syllable fixes the start bar and the font for
    // all that follow, so later fonts are ignored.
    TLyricBuffer& buffer = m_lyrics[std::size_t(m_trackIndex * kVoices + m_voice)];
    if (buffer.syllables == 0 && buffer.text.empty()) {
        buffer.barIndex = m_barIndex;
        buffer.font.face = event.I16(12);
        const int percent = m_staffSize[std::size_t(m_trackIndex)];
        buffer.font.size = ScaleSize(event.I16(14)) + (percent < 90 ? 1 : 0);
        buffer.font.style = event.U8(16);
    }
    const std::size_t length = event.TextLength(20, event.Size());
    const std::string syllable(reinterpret_cast<const char*>(event.Data()) + 20, length);
    AppendSyllable(buffer.text, buffer.syllables, syllable);
}

void CEncoreImporter::AppendSyllable(std::string& text, int& syllables, const std::string& syllable)
{
    // A space parts two syllables unless the new one begins with "-" or "_" or the text ends in
    // "-": "glo", "-", "ri", "a" become "glo-ri a". An empty syllable adds no space but is
    // counted, so a buffer can have syllables and no text.
    if (syllables > 0 && !syllable.empty() && syllable[0] != '-' && syllable[0] != '_' &&
        !(!text.empty() && text.back() == '-'))
        text += ' ';
    text += syllable;
    ++syllables;
}

void CEncoreImporter::ReadRest(const CEncoreBytes& event)
{
    // In the short layout x is at byte 8 and the line at byte 10, two bytes earlier than in the
    // long one. The other fields lie at the same bytes in both.
    const bool shortRecord = event.Size() <= 16;
    const int x = shortRecord ? event.U16(8) : event.I16(10);
    const int line = shortRecord ? event.S8(10) : event.S8(12);
    auto& rest = NewItem(*m_trkBar, CRest::kKind, m_time)->As<CRest>();
    rest.SetVoice(m_voice);
    rest.Rec().item.position = int16_t(ToBarPosition(x, 0));
    rest.SetValueCode(event.U8(5) & 0x0F);
    rest.SetDots(event.U8(14) & 3);
    // The two halves of byte 13 are the tuplet ratio: 0x32 gives divisor 3 and multiplier 2.
    // ReadNote reads the same byte in the same way.
    rest.Rec().tupletDivisor = uint8_t(event.U8(13) >> 4);
    rest.Rec().tupletMultiplier = uint8_t(event.U8(13) & 0x0F);
    rest.Rec().line = int8_t(line - 6);
    // A set bit in m_voiceMask hides the rests of that voice. They stay in the bar and keep their
    // time.
    if (m_voiceMask & (1 << m_voice))
        rest.Rec().item.flags |= kItemInvisible;
    if (event.U8(6) & 0x20)
        rest.Rec().rhythm |= 0x02;
}

// Builds the head first, since both outcomes need it: it either joins an earlier note of its voice
// or becomes the first head of a new note. Stem, value, dots and tuplet ratio belong to the whole
// note, so those of a head that joins a chord are not used.
void CEncoreImporter::ReadNote(const CEncoreBytes& event)
{
    // The program's head type for the high four bits of byte 5; the low four are the note value.
    // 0x13 is thus head type 12 with value 3.
    static constexpr uint8_t kHeadTypes[16] = {0,  12, 8,  18, 4,  3,  0,  2,
                                               13, 1,  10, 11, 12, 13, 14, 15};
    const int position = ToBarPosition(event.I16(10), 0);
    const int flags = event.U8(6);
    // Flag 0x80 without an accidental code means a natural. Codes past the double flat count as
    // none.
    int accidental = event.U8(21) & 7;
    if (accidental == 0 && (flags & 0x80))
        accidental = kAccNatural;
    if (accidental > kAccDoubleFlat)
        accidental = kAccNone;

    THeadRec head{};
    head.shape = uint8_t(kHeadTypes[event.U8(5) >> 4] << kHeadTypeShift);
    head.ties = uint8_t(((flags & 0x02) ? kHeadTieEnd : 0) | ((flags & 0x01) ? kHeadTieStart : 0));
    head.accidental =
        uint8_t((accidental << kAccCodeShift) | (accidental != 0 ? kAccShown | kAccCautionary : 0));
    head.line = int8_t(event.S8(12) - 6);
    head.pitch = uint8_t(event.U8(15) & 0x7F);
    head.velocity = uint8_t(event.U8(18) & 0x7F);
    head.performance = uint8_t(event.U8(19));
    // The low ten bits, doubled like the event times in ReadBarEvents so that both use one unit.
    head.duration = (event.U16(16) & 0x3FF) * 2;

    // A note at the place of an earlier one of its voice is another head of that chord, even
    // when it sounds a little later (a chord recorded from a keyboard): the head keeps its own
    // start. Where the file gives the bar no width its places say nothing, and only notes of one
    // time make a chord.
    CRawHead* near = m_trkBar->FindNoteNear(m_voice, int16_t(position), 0);
    if (near && near->IsNote() && (NoteArea(0) > 0 || near->Rec().item.time == m_time)) {
        head.startOffset = int16_t(std::clamp(m_time - near->Rec().item.time, -32768, 32767));
        // The chord goes on as the item returned here. The record has grown, so near must not be
        // used afterwards.
        CBarItem* grown = m_trkBar->InsertHeads(near, &head, 1);
        if (!grown)
            RaiseMemoryError();
        grown->LayoutHeads();
        AddNoteMarks(grown->As<CRawHead>(), event);
        return;
    }
    auto& note = NewItem(*m_trkBar, CNote::kKind, m_time)->As<CRawNote>();
    note.SetVoice(m_voice);
    TRawNoteRec& rec = note.Rec();
    rec.head.item.position = int16_t(position);
    rec.head.tupletDivisor = uint8_t(event.U8(13) >> 4);
    rec.head.tupletMultiplier = uint8_t(event.U8(13) & 0x0F);
    rec.head.rhythm =
        uint8_t(((flags & 0x20) ? kRhythmGrace : 0) | ((flags & 0x10) ? kRhythmBeamed : 0) |
                ((event.U8(14) & 3) << kRhythmDotShift));
    if (flags & 0x20)
        note.SetSizePercent(75);
    rec.head.value = uint8_t((event.U8(5) & 0x0F) << kValueCodeShift);
    rec.head.stem = uint8_t((event.U8(20) & 0x80) == 0 ? kStemUp : 0);
    rec.notation = 0x40;
    rec.links = 0;
    rec.headCount = 1;
    note.SetHead(0, head);
    note.LayoutHeads();
    AddNoteMarks(note, event);
}

// Each of the two mark fields can give up to two marks. A note holds at most seven; those beyond
// are left out without an error.
void CEncoreImporter::AddNoteMarks(CRawHead& note, const CEncoreBytes& event)
{
    if ((event.U8(14) & 0xC0) == 0)
        return;
    CRawHead* target = &note;
    for (const int offset : {26, 24}) {
        const int code = event.U8(std::size_t(offset));
        const int mark = MapMarkCode(code);
        if (mark < 0)
            continue;
        // Codes 5 to 7 carry a second mark, numbered seven higher than the code: 5 gives marks 0
        // and 12. The other codes give -1 here, which the loop below skips.
        const int second = code >= 5 && code <= 7 ? code + 7 : -1;
        for (const int score : {mark, second}) {
            if (score < 0 || target->GetMarkCount() >= 7)
                continue;
            TNoteMark record{};
            {
                // The first mark field's marks go on the side Ctrl chooses, the second's on the
                // side Alt chooses, as if placed with those keys held.
                const CEncoreHeldKeys keys(offset == 26, offset == 24);
                target->InitMark(record, score);
            }
            if (offset == 24 && score == mark)
                record.flags |= 0x08;
            else
                record.flags &= uint8_t(~0x08);
            // AddMark returns the note to go on with, so the next mark goes to that one. The
            // caller's reference may be out of date after this, which is why ReadNote calls this
            // function last.
            target = target->AddMark(record);
            if (!target)
                RaiseMemoryError();
        }
    }
}

// ---- finishing --------------------------------------------------------------------------------

void CEncoreImporter::Finish()
{
    // The order matters. Slurs and beams need the notes of every bar, the ties are tested once the
    // items are timed and sorted, and the tie bits of the heads are compared with the tie items
    // that DropBrokenTies has left.
    AddEndings();
    m_score.Renumber();
    FinishTrackBars();
    DropBrokenTies();
    DropUnmatchedTies();
    // False means that memory for a lyric task ran out; the layout steps below are then not done.
    if (!BuildLyricLines())
        return;
    // The top margin is taken off each line's offset, at 20 units a point and not below 0: 1500
    // with a margin of 36 gives 1500 - 720 = 780. This must come before the lines are laid out,
    // and the lines before the pages are filled.
    const int margin = MarginPoints(m_marginCode);
    for (int16_t l = 0; l < m_score.GetLineCount(); ++l) {
        TLineRec& rec = m_score.GetLine(l)->Rec();
        if (margin > 0)
            rec.topOffset = int16_t(std::max(rec.topOffset - margin * 20, 0));
        else if (rec.topOffset < 0)
            rec.topOffset = 0;
    }
    for (int16_t l = 0; l < m_score.GetLineCount(); ++l)
        m_score.GetLine(l)->Layout();
    for (int16_t p = 0; p < m_score.GetPageCount(); ++p)
        m_score.GetPage(p)->FillPage();
    for (const TTitleFace& title : m_titleFaces)
        m_document.GetTitleText(title.block).lines[title.line].style.font =
            int16_t(MapFace(title.face));
    m_score.PropagateAttributes();
    m_document.UpdatePages(true);
}

// Bit n of the mask stands for ending n + 1, so a mask of 5 gives "1.,3.".
std::string CEncoreImporter::EndingLabel(int mask)
{
    std::string label;
    for (int n = 0; n < 8; ++n)
        if (mask & (1 << n)) {
            if (!label.empty())
                label += ',';
            label += char('1' + n);
            label += '.';
        }
    return label;
}

void CEncoreImporter::AddEndings()
{
    const TFontSpec6& font = m_titleFonts[5];
    // An ending begins at a bar with a mask and flag 0x80 and goes on over the bars after it that
    // have a mask but not the flag. If bars 4 and 6 have the flag and bar 5 only a mask, the one
    // from bar 4 has span 2, and its right end is drawn in by 80 because another begins at bar 6.
    for (int k = 0; k < m_barCount; ++k) {
        const TBarGeometry& geometry = m_bars[std::size_t(k)];
        const int mask = geometry.endingMask & 0xFF;
        if (mask == 0 || (geometry.flags & 0x80) == 0)
            continue;
        int span = 1;
        while (k + span < m_barCount && (m_bars[std::size_t(k + span)].flags & 0x80) == 0 &&
               m_bars[std::size_t(k + span)].endingMask != 0)
            ++span;
        const int last = k + span;
        alignas(8) uint8_t record[CEnding::kLength] = {};
        reinterpret_cast<TScoreItemRec*>(record)->length = CEnding::kLength;
        CScoreItem* built = ConstructItemOfKind(CEnding::kKind, record);
        if (!built)
            RaiseMemoryError();
        auto& ending = built->As<CEnding>();
        ending.Init(kJumpEnding);
        TEndingRec& rec = ending.Rec();
        rec.jumper.subtype = (mask & 1) ? kJumpEnding : kJumpSecondEnding;
        rec.jumper.count = uint8_t(mask);
        rec.jumper.target = int16_t(span);
        ending.SetText(EndingLabel(mask));
        rec.font.font = int16_t(MapFace(font.face));
        rec.font.size = int16_t(font.size > 0 ? font.size : 12);
        rec.font.style = uint8_t(font.style);
        const bool nextStarts = last < m_barCount && (m_bars[std::size_t(last)].flags & 0x80) != 0;
        rec.rightX = int16_t(k > 0 && nextStarts ? -80 : 0);
        rec.lineHeight = int16_t(geometry.height1 * 60);
        // The hooks are as long as the distance between the two heights, 60 units a step: 8 and 6
        // give 120. The text height depends on the font: size 12 takes off 12 * 3 * 20 / 4 = 180.
        const int drop = (geometry.height1 - geometry.height2) * 60;
        rec.leftHook = int16_t(drop);
        rec.rightHook = int16_t(geometry.closed ? 0 : drop);
        rec.textHeight = int16_t(geometry.textLevel * 60 + 240 - (rec.font.size * 3 * 20) / 4);
        CBar& bar = *m_score.GetBar(int16_t(k));
        bar.MakeCurrent();
        if (!bar.AddItem(ending))
            RaiseMemoryError();
        if (rec.jumper.subtype == kJumpEnding)
            bar.SetEndRepeat();
    }
    // A bar the file ends with a repeat barline gets the repeat mark that plays it, as one set
    // in the editor has; without it the repeat would show and never sound.
    for (int16_t k = 0; k < m_barCount; ++k) {
        CBar& bar = *m_score.GetBar(k);
        if (bar.GetEndBarline() != kBarlineEndRepeat)
            continue;
        bar.MakeCurrent();
        if (!bar.SetEndRepeat())
            RaiseMemoryError();
    }
}

namespace {

// Holds an offset at the limit of 16 bits, where a plain cast would wrap round to the other side.
int16_t ClampToShort(int value)
{
    return int16_t(std::clamp(value, -32768, 32767));
}

} // namespace

void CEncoreImporter::AttachSlurs(CTrkBar& trkBar, int16_t track, int16_t bar)
{
    // Each slur starts on the note of its voice nearest to where the file drew its start, and
    // ends on the one nearest to its end (in the bar it ends in); an x offset keeps each end
    // where the file drew it.
    std::vector<CBarItem*> slurs;
    // The slurs are gathered before the first one is changed, so the walk over the items is
    // finished when their records are edited. The length test keeps out records too short for the
    // slur's fields.
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next())
        if (item->Header().kind == CSlur::kKind && item->Header().length >= CSlur::kLength)
            slurs.push_back(item);
    CBar& startBar = *m_score.GetBar(bar);
    for (CBarItem* item : slurs) {
        auto& slur = item->As<CSlur>();
        TSlurRec& rec = slur.Rec();
        const int voice = item->GetVoice();
        trkBar.MakeCurrent();
        POINT start{};
        POINT end{};
        // Both drawn points are fetched before either end is moved. The x offsets are worked out
        // from them, so fetching the end after the start was attached could give a different
        // point.
        item->GetAnchorPoints(start, end);
        const int endBarIndex = bar + rec.curve.endBarOffset;
        const auto startPosition = int16_t(std::clamp(startBar.XToPos(start.x), 0, 1023));
        if (CRawHead* note = trkBar.FindNearestNote(voice, startPosition)) {
            item->SetStartOn(note, true, 0);
            // The offset is measured from the bar position, so the note's position has to be
            // stored first. With no note of the voice in the bar the start stays as the file gave
            // it.
            rec.curve.item.position = note->Rec().item.position;
            slur.SetStartStaffField(note->GetHeadStaffOffset(0));
            rec.curve.startX = ClampToShort(
                startBar.XToStaffOffset(start.x, rec.curve.item.position, slur.GetAnchorStaff(0)));
        }
        // A slur that runs past the last bar, or one that does not attach its end to a note, keeps
        // the end it has.
        if (endBarIndex >= m_score.GetBarCount() || !slur.AttachesEndToNote())
            continue;
        CBar& endBar = *m_score.GetBar(int16_t(endBarIndex));
        CTrkBar& endTrkBar = *m_score.GetTrkBar(track, int16_t(endBarIndex));
        const auto endPosition = int16_t(std::clamp(endBar.XToPos(end.x), 0, 1023));
        if (CRawHead* note = endTrkBar.FindNearestNote(voice, endPosition)) {
            // The end may lie in another track-bar, so the slur's own is made current again before
            // the slur is changed.
            trkBar.MakeCurrent();
            item->SetEndOn(note, true, 0);
            rec.curve.endPosition = note->Rec().item.position;
            slur.SetEndStaffField(note->GetHeadStaffOffset(0));
            rec.curve.endX = ClampToShort(
                endBar.XToStaffOffset(end.x, rec.curve.endPosition, slur.GetAnchorStaff(1)));
        }
    }
}

void CEncoreImporter::FinishTrackBars()
{
    for (int16_t t = 0; t < m_score.GetTrackCount(); ++t) {
        for (int16_t b = 0; b < m_score.GetBarCount(); ++b) {
            CTrkBar& trkBar = *m_score.GetTrkBar(t, b);
            trkBar.MakeCurrent();
            // Comes first, while the positions are still those the slurs were read with. The end
            // of a slur may lie in a bar this loop has not reached; its notes are there all the
            // same, because ReadBars has read every bar. Accidentals come last, as they depend on
            // the order of the notes in the bar.
            AttachSlurs(trkBar, t, b);
            trkBar.RebeamMarked(0);
            trkBar.Retime();
            trkBar.SortItems();
            trkBar.SetAccidentals();
        }
    }
}

namespace {

// The last note or rest of the voice before `before` in the track-bar (null: from its end).
CBarItem* LastInVoice(CTrkBar& trkBar, int voice, const CBarItem* before)
{
    CBarItem* last = nullptr;
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        if (item == before)
            break;
        if (item->IsNoteOrRest() && item->GetVoice() == voice)
            last = item;
    }
    return last;
}

// Accepts null and rests, for which it gives false, so the caller can pass on whatever LastInVoice
// found.
bool StartsTieOfPitch(const CBarItem* item, int pitch)
{
    if (!item || !item->IsNote())
        return false;
    const CRawNote& note = item->As<CRawNote>();
    for (int n = 0; n < note.GetHeadCount(); ++n)
        if (note.GetHead(n).pitch == pitch && (note.GetHead(n).ties & kHeadTieStart))
            return true;
    return false;
}

// The note or rest of the voice that follows the note: later in its track-bar or first in the
// next one (a grace note only after a grace note); null when none does.
CBarItem* NextInVoice(CTrkBar& trkBar, CTrkBar* nextBar, const CBarItem& note)
{
    const int voice = note.GetVoice();
    const bool grace = note.As<CRawHead>().IsGrace();
    // For an ordinary note grace notes are passed over, so a tie may reach across them to the next
    // full note. A grace note takes whatever comes next in its voice.
    auto follows = [&](const CBarItem& item) {
        return item.IsNoteOrRest() && item.GetVoice() == voice &&
               (grace || !item.As<CRawHead>().IsGrace());
    };
    bool passed = false;
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        if (item == &note)
            passed = true;
        else if (passed && follows(*item))
            return item;
    }
    if (!nextBar)
        return nullptr;
    CLiveItems later(*nextBar);
    while (CBarItem* item = later.Next())
        if (follows(*item))
            return item;
    return nullptr;
}

} // namespace

void CEncoreImporter::DropBrokenTies()
{
    // A tie is kept when it joins a head to the head of that pitch of the voice's next note, or
    // runs from a head off its bar, or comes in from the left onto a head of its own bar. The
    // files also hold ties that join nothing, that pass over notes of their voice (a note held
    // while others sound) or that meet another pitch on the same line: none of these can be
    // drawn or played as a tie.
    const int bars = m_score.GetBarCount();
    for (int16_t t = 0; t < m_score.GetTrackCount(); ++t) {
        for (int16_t b = 0; b < bars; ++b) {
            CTrkBar& trkBar = *m_score.GetTrkBar(t, b);
            std::vector<CBarItem*> ties;
            CLiveItems items(trkBar);
            while (CBarItem* item = items.Next())
                if (item->Header().kind == CTie::kKind && item->Header().length >= CTie::kLength)
                    ties.push_back(item);
            // The ties were listed beforehand and are only marked as deleted, so the pointers in
            // the list stay good throughout.
            for (CBarItem* item : ties) {
                trkBar.MakeCurrent();
                const int span = item->As<CTie>().Rec().curve.endBarOffset;
                bool kept = false;
                // Only ties within the bar or into an existing next bar are looked at; other spans
                // are dropped at once.
                if (span == 0 || (span == 1 && b + 1 < bars)) {
                    int startHead = -1;
                    CRawHead* start = trkBar.FindTieTarget(*item, startHead, true);
                    // The search reports the track-bar of its hit in gFoundTrkBar. A start found
                    // elsewhere is not this tie's, and the value has to be read before the next
                    // search replaces it.
                    if (gFoundTrkBar != &trkBar)
                        start = nullptr;
                    int endHead = -1;
                    CRawHead* end = trkBar.FindTieTarget(*item, endHead, false);
                    trkBar.MakeCurrent();
                    if (start && end) {
                        CTrkBar* next = b + 1 < bars ? m_score.GetTrkBar(t, int16_t(b + 1)) : nullptr;
                        // A tie from pitch 60 to the voice's next note is kept if that note has a
                        // head of 60 at its end. With another note of the voice in between the
                        // next one is not the end, and the tie goes.
                        kept = NextInVoice(trkBar, next, *start) == end &&
                               start->As<CRawNote>().GetHead(startHead).pitch ==
                                   end->As<CRawNote>().GetHead(endHead).pitch;
                    } else if (start) {
                        // With only one end on a head, the tie is kept if it runs on into the next
                        // bar from a start, or if it stays in its bar and comes in to an end. With
                        // neither it is dropped.
                        kept = span == 1;
                    } else if (end) {
                        kept = span == 0;
                    }
                }
                if (!kept)
                    item->MarkDeleted();
            }
        }
    }
}

void CEncoreImporter::DropUnmatchedTies()
{
    // A head's tie bits come from the note's flags and the tie's curve from an event of its own;
    // a file may set the bits where it draws no tie. A head starts a tie only where a tie item
    // starts on it, and ends one only where a tie item ends on it or the voice's note before
    // starts a tie of its pitch: anything else would play two notes as one that show apart.
    for (const uint8_t bit : {kHeadTieStart, kHeadTieEnd}) {
        for (int16_t t = 0; t < m_score.GetTrackCount(); ++t) {
            for (int16_t b = 0; b < m_score.GetBarCount(); ++b) {
                CTrkBar& trkBar = *m_score.GetTrkBar(t, b);
                trkBar.MakeCurrent();
                CLiveItems items(trkBar);
                while (CBarItem* item = items.Next()) {
                    if (!item->IsNote())
                        continue;
                    CRawNote& note = item->As<CRawNote>();
                    for (int n = 0; n < note.GetHeadCount(); ++n) {
                        THeadRec head = note.GetHead(n);
                        if ((head.ties & bit) == 0)
                            continue;
                        bool matched = false;
                        if (bit == kHeadTieStart) {
                            matched = trkBar.FindTieFrom(note, n) != nullptr;
                        } else if (trkBar.FindTieTo(note, n)) {
                            matched = true;
                        } else {
                            const int voice = item->GetVoice();
                            const CBarItem* previous = LastInVoice(trkBar, voice, item);
                            // When the voice has nothing earlier in this bar, its last note or
                            // rest in the bar before counts. A rest there gives no match.
                            if (!previous && b > 0)
                                previous =
                                    LastInVoice(*m_score.GetTrkBar(t, int16_t(b - 1)), voice, nullptr);
                            matched = StartsTieOfPitch(previous, head.pitch);
                        }
                        trkBar.MakeCurrent();
                        if (matched)
                            continue;
                        // The head is a copy, so the cleared bit counts only once it has been
                        // written back.
                        head.ties &= uint8_t(~bit);
                        note.SetHead(n, head);
                    }
                }
            }
        }
    }
}

// Makes one lyric line for each track and voice that collected text, adds it to the score and lets
// a lyric task apply it. False means only that no task could be made; a line too long to store is
// skipped and the others still follow.
bool CEncoreImporter::BuildLyricLines()
{
    constexpr int kStrLyrics = 6040; // "Lyrics", the lines' names before the track number
    for (int t = 0; t < m_trackCount && t < m_score.GetTrackCount(); ++t) {
        for (int v = 0; v < kVoices; ++v) {
            const TLyricBuffer& buffer = m_lyrics[std::size_t(t * kVoices + v)];
            if (buffer.syllables == 0 && buffer.text.empty())
                continue;
            // The places and lengths in the record are 16 bits wide, so the text is cut before it
            // is split.
            const std::string text = buffer.text.substr(0, 32000);
            const std::vector<TSyllable> syllables = SplitSyllables(text);
            // The text with its zero byte, rounded up to even.
            const int stored = (int(text.size()) + 2) & ~1;
            const int32_t length = CLyricLine::GetLengthFor(stored, 1, int(syllables.size()));
            if (length > 32767)
                continue; // more than a lyric line holds: left out
            std::vector<unsigned char> record(std::size_t(length), 0);
            ConstructItemOfKind(CLyricLine::kKind, record.data());
            auto& line = *reinterpret_cast<CLyricLine*>(record.data());
            TLyricLineRec& rec = line.Rec();
            rec.item.length = int16_t(length);
            line.SetName((GetResString(kStrLyrics) + " " + std::to_string(t + 1)).c_str());
            rec.track = uint8_t(t);
            rec.startBar = int16_t(std::clamp(buffer.barIndex, 0, m_score.GetBarCount() - 1));
            // The file's lyric voice is the verse; the notes it goes on are those of the voice
            // that starts the bar.
            rec.verse = uint8_t(v);
            rec.voice = uint8_t(v);
            // Without a note in the start bar the voice stays the file's lyric voice set just
            // above.
            if (CTrkBar* trkBar = m_score.GetTrkBar(int16_t(t), rec.startBar))
                for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd();
                     item = item->GetNext())
                    if (!item->IsDeleted() && item->IsNote()) {
                        rec.voice = uint8_t(item->GetVoice());
                        break;
                    }
            rec.joiner = 0;
            rec.textLength = int16_t(stored);
            rec.syllableCount = int16_t(syllables.size());
            unsigned char* p = record.data() + CLyricLine::kFixedLength;
            std::memcpy(p, text.data(), text.size());
            // Behind the text come one font count, one font and the syllables, in that order. This
            // has to match the length asked of GetLengthFor for one font and this number of
            // syllables.
            if (!syllables.empty()) {
                p += stored;
                const int16_t fontCount = 1;
                std::memcpy(p, &fontCount, sizeof(fontCount));
                p += sizeof(fontCount);
                TLyricFont font{};
                font.font.font = int16_t(MapFace(buffer.font.face));
                font.font.size = int16_t(buffer.font.size);
                font.font.style = uint8_t(buffer.font.style);
                std::memcpy(p, &font, sizeof(font));
                p += sizeof(font);
                for (const TSyllable& s : syllables) {
                    // The start counts in characters of the stored text, and the length has one
                    // byte, so it is held at 255.
                    const TLyricSyllable syllable{int16_t(s.start), 0,
                                                  uint8_t(std::min(s.length, 255)),
                                                  uint8_t(s.kind & kSyllableCarriedBits)};
                    std::memcpy(p, &syllable, sizeof(syllable));
                    p += sizeof(syllable);
                }
            }
            // The count before the line is added is the index the new line gets; the task needs it
            // to find the line.
            const int16_t index = m_score.GetLyricLineCount();
            if (!m_score.GetLyricArray()->Add(record.data()))
                RaiseMemoryError();
            auto* task = new (std::nothrow) CLyricTask;
            if (!task)
                return false;
            task->Init(&m_document, int16_t(t), index);
            task->ApplyLyrics(index, true, false);
            delete task;
        }
    }
    return true;
}

// Cuts the text at spaces, hyphens and underscores. Hyphens and underscores become entries of
// their own, with kinds 2 and 1. "glo-ri a" gives (0, 3, 0), (3, 1, 2), (4, 2, 0) and (7, 1, 0) as
// start, length and kind.
std::vector<CEncoreImporter::TSyllable> CEncoreImporter::SplitSyllables(const std::string& text)
{
    std::vector<TSyllable> syllables;
    int start = 0;
    for (int at = 0; at <= int(text.size()); ++at) {
        // The loop goes one past the end, where a zero stands in for a separator, so that the last
        // word is stored too.
        const char c = at < int(text.size()) ? text[std::size_t(at)] : '\0';
        if (c != ' ' && c != '-' && c != '_' && c != '\0')
            continue;
        // Separators next to each other, or at the start, leave no empty word behind.
        if (at > start)
            syllables.push_back({start, at - start, 0});
        if (c == '-')
            syllables.push_back({at, 1, 2});
        else if (c == '_')
            syllables.push_back({at, 1, 1});
        start = at + 1;
    }
    return syllables;
}

const std::string& CEncoreImporter::GetLyricText(int track, int voice) const
{
    // The result is a reference, so the empty answer for a track or voice out of range has to
    // outlive the call.
    static const std::string kNone;
    const std::size_t at = std::size_t(track * kVoices + voice);
    return track >= 0 && voice >= 0 && voice < kVoices && at < m_lyrics.size() ? m_lyrics[at].text
                                                                               : kNone;
}

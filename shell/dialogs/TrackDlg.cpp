/*
 * Runs the track settings dialog for one track of a score at a time, writing most edits straight
 * into the track record as controls report them. Names are the exception: they stay in their
 * fields until the dialog steps to another track or closes with OK. OnControl routes control
 * events to handlers; those that can change the track's kind end in KindLayout, which swaps the
 * pitched controls for the drum grid and refills the fields. Panels and grid rows are painted from
 * the record, so a handler changes the record first and redraws afterwards.
 */
#include "shell/dialogs/TrackDlg.h"

#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "InstrMgr/PatchNames.h"
#include "model/InstrumentEntry.h"
#include "model/InstrumentHost.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/PitchSpeller.h"
#include "platform/ui/MouseState.h"
#include "sequencer/Devices.h"
#include "sequencer/Queue.h"
#include "shell/controls/Popup.h"
#include "editing/Preferences.h"
#include "shell/dialogs/DrumDlg.h"
#include "shell/dialogs/PercDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kName = 3;
constexpr int16_t kAbbreviation = 4;
constexpr int16_t kShowName = 5;
constexpr int16_t kShowAbbreviation = 6;
constexpr int16_t kFont = 7;
constexpr int16_t kFirstStaffOption = 8; // 8-15
constexpr int16_t kLastStaffOption = 15;
constexpr int16_t kSize = 16;
constexpr int16_t kLines = 17;
constexpr int16_t kInstrument = 18;
constexpr int16_t kProgram = 19;
constexpr int16_t kLowNote = 20;
constexpr int16_t kHighNote = 21;
constexpr int16_t kTransposition = 22;
constexpr int16_t kPlayTranspose = 23;
constexpr int16_t kClef = 24;
constexpr int16_t kTransposedClef = 25;
// KindLayout shows or hides ids 20 to 29 as one run, so a control placed in that range disappears
// for percussion tracks.
constexpr int16_t kLastPitchedControl = 29;
constexpr int16_t kDrumGrid = 30;
constexpr int16_t kDrumScroll = 31;
constexpr int16_t kPrev = 32;
constexpr int16_t kNext = 33;
constexpr int16_t kHideKeys = 34;
constexpr int16_t kFirstTitle = 36; // 36-40, hidden: the drum grid's column titles
constexpr int16_t kLastTitle = 40;
constexpr int kTextInstrumentName = 3300;
constexpr int kMinSize = 25;
// The upper limit must stay within 255, because the size is stored in one byte.
constexpr int kMaxSize = 250;
constexpr int kMaxTranspose = 36;
constexpr int kNameLength = 31;
constexpr int kPercussionClef = 11;
constexpr int kPercussionClef2 = 12;
constexpr int kTablatureClefCode = 13;
// Bit n stands for line square n, counted from the bottom. 1984 sets bits 6 to 10, which makes
// five staff lines; the tablature mask 2016 adds bit 5 for a sixth line below them.
constexpr uint16_t kPitchedLineMask = 1984;
constexpr uint16_t kTablatureLineMask = 2016;
constexpr uint8_t kTablatureSize = 125;
constexpr uint8_t kHideKeysBit = 0x01; // of the kind byte
constexpr int kMaxVoices = 8;
// The drum grid.
constexpr int16_t kGridColumns = 5;
// Widths in pixels of the pitch, name, note head, staff position and voice columns, 216 in all.
// The order must match the column cases in ClickDrumRow and DrawGridRow.
constexpr int16_t kGridWidths[kGridColumns] = {28, 100, 32, 24, 32};
constexpr int16_t kGridRowHeight = 20;
constexpr int16_t kGridHeader = 18;
constexpr int kGridBaseline = 14;
constexpr int kHeadStrip = 1400;
constexpr int kHeadCount = 16;
constexpr int kClefStrip = 107;
constexpr int kClefImage = 11;
constexpr int kSquareStep = 6; // pixels between the line squares
constexpr int kSquareSize = 4;
constexpr int kTransparent = 1;

// The staff option check boxes 8-15 and their display-flag bits.
constexpr uint8_t kStaffOptionBits[] = {kStaffClef,         kStaffBarlines,      kStaffLedgerLines,
                                        kStaffKeySignature, kStaffTimeSignature, kStaffFilledRests,
                                        kStaffFlatBeams,    kStaffHideClefs};

// The flag byte and bit of a check box, or null.
uint8_t* FlagOf(CTrack& track, int16_t id, uint8_t& bit)
{
    TTrackRec& rec = track.Rec();
    if (id == kShowName || id == kShowAbbreviation) {
        bit = id == kShowName ? kTrackShowName : kTrackShowAbbreviation;
        return &rec.trackFlags;
    }
    if (id >= kFirstStaffOption && id <= kLastStaffOption) {
        // The table is indexed by distance from the first check box: id 8 takes entry 0, the clef
        // bit, and id 15 takes entry 7, the hide-clefs bit. Reordering the controls means
        // reordering the table.
        bit = kStaffOptionBits[id - kFirstStaffOption];
        return &rec.staffFlags;
    }
    if (id == kHideKeys) {
        bit = kHideKeysBit;
        return &rec.kindByte;
    }
    return nullptr;
}

// Clears the whole field before copying, so no bytes of a longer old name remain behind the new
// one. Text beyond 31 characters is cut. The source must not be the field itself, since it is
// wiped first.
void CopyName(char* field, const char* text)
{
    std::memset(field, 0, kTrackNameSize);
    std::snprintf(field, kTrackNameSize, "%.*s", kNameLength, text);
}

// Derives the track kind from a clef code: 13 gives tablature, 11 and 12 give percussion, and
// other codes give pitched.
int KindOfClef(int clef, int kind)
{
    if (clef == kTablatureClefCode)
        return kTrackTablature;
    if (clef == kPercussionClef || clef == kPercussionClef2)
        return kTrackPercussion;
    return kind == kTrackPitched ? kind : kTrackPitched;
}

} // namespace

// Clamps the starting track into the score, so index 9 in a score of four tracks opens track 3.
// kindChanged may be null; otherwise it is the caller's array, indexed by track, and needs an
// entry for each track of the score.
CTrackDlg::CTrackDlg(CScore& score, int16_t track, uint8_t* kindChanged)
    : m_score(score),
      m_trackIndex(std::clamp<int16_t>(track, 0, int16_t(std::max(0, score.GetTrackCount() - 1)))),
      m_kindChanged(kindChanged)
{
}

// Looks the track up again on each call, so the result follows m_trackIndex. The score must hold
// at least one track.
CTrack& CTrackDlg::Track() const
{
    return *m_score.GetTrack(m_trackIndex);
}

// Gives the track six lines at size 125, hides its clefs and turns off key signature, time
// signature and filled rests. It changes neither kind nor clef; the callers set those.
void CTrackDlg::MakeTablature(CTrack& track)
{
    TTrackRec& rec = track.Rec();
    rec.lineMask = kTablatureLineMask;
    rec.staffSize = kTablatureSize;
    rec.staffFlags = uint8_t((rec.staffFlags | kStaffHideClefs) &
                             ~(kStaffKeySignature | kStaffTimeSignature | kStaffFilledRests));
}

// Copies an instrument entry into the track and returns whether the kind changed. With keepName
// set, a name that is already there stays together with its abbreviation; an empty name is
// replaced even then.
bool CTrackDlg::ApplyInstrument(CTrack& track, const TInstrumentEntry& entry, bool keepName)
{
    TTrackRec& rec = track.Rec();
    if (!(keepName && rec.name[0] != 0)) {
        CopyName(rec.name, entry.name);
        CopyName(rec.abbreviation, entry.abbreviation);
    }
    // The tablature clef overrides the kind given by the entry. The comparison on the next line
    // has to come before SetKind, or the old kind would be lost.
    const int kind = entry.clef == kTablatureClefCode ? kTrackTablature : entry.kind;
    const bool kindChanged = kind != track.GetKind();
    // An entry whose program lies outside 0 to 127 leaves the track's present program alone.
    if (entry.program >= 0 && entry.program <= 127) {
        track.SetProgram(-1, entry.program, false);
        track.SetProgramByte(uint8_t(entry.program));
    }
    // Entry values are limited before they reach the track: a transposition of 40 becomes 36, and
    // a voice count of 0 becomes 1.
    track.SetHighNote(std::clamp(entry.highNote, 0, 127));
    track.SetLowNote(std::clamp(entry.lowNote, 0, 127));
    track.SetTransposition(std::clamp(entry.transposition, -kMaxTranspose, kMaxTranspose));
    track.SetKind(std::clamp(kind, 0, 2));
    rec.clef = uint8_t(std::clamp(entry.clef, 0, kTablatureClefCode));
    track.SetTransposedClef(std::clamp(entry.transposedClef, 0, kTablatureClefCode));
    track.SetVoiceCount(std::clamp(entry.voices, 1, kMaxVoices));
    track.SetTranspose(-1, std::clamp(entry.playTranspose, -kMaxTranspose, kMaxTranspose));
    // A change of kind first turns the usual staff parts back on, undoing what the previous kind
    // had switched off. The tablature and percussion branches below then remove what they don't
    // use, so this must run before them.
    if (kindChanged)
        rec.staffFlags = uint8_t((rec.staffFlags | kStaffKeySignature | kStaffTimeSignature |
                                  kStaffClef | kStaffLedgerLines | kStaffBarlines) &
                                 ~kStaffFlatBeams);
    // Returns early because the pitched line mask and the size of 100 set below would overwrite
    // the tablature values.
    if (kind == kTrackTablature) {
        MakeTablature(track);
        return kindChanged;
    }
    rec.lineMask = kPitchedLineMask;
    rec.staffSize = 100;
    // Percussion drops the key signature, uses flat beams and opens the range to all 128 notes,
    // replacing the entry's limits stored above. Each drum row is then copied, with the pitch cut
    // to seven bits and the voice wrapped into 0 to 7, so voice 9 becomes 1.
    if (kind == kTrackPercussion) {
        rec.staffFlags = uint8_t((rec.staffFlags | kStaffFlatBeams) & ~kStaffKeySignature);
        track.SetHighNote(127);
        track.SetLowNote(0);
        for (int n = 0; n < kDrumRows; ++n) {
            rec.drumPositions[n] = entry.drums[n].position;
            rec.drumHeads[n] = entry.drums[n].head;
            rec.drumPitches[n] = uint8_t(entry.drums[n].pitch & 0x7F);
            rec.drumVoices[n] = uint8_t(entry.drums[n].voice % kMaxVoices);
        }
    }
    return kindChanged;
}

// ---- filling and the kind layout ---------------------------------------------------------------

void CTrackDlg::InitControls()
{
    // The grid's column titles need 18 pixels above the rows, so the item is moved down and
    // shortened by that much. A frame at top 100 with height 218 becomes top 118 with height 200.
    const QRect frame = GetItemRect(kDrumGrid);
    SetItemRect(kDrumGrid, QRect(frame.left(), frame.top() + kGridHeader, frame.width(),
                                 frame.height() - kGridHeader));
    m_grid.Create(this, kDrumGrid, kDrumScroll, kGridColumns, kDrumRows, 20, kGridRowHeight, 1,
                  kGridHeader);
    // The column titles are the texts of the hidden labels the template keeps for them.
    for (int16_t id = kFirstTitle; id <= kLastTitle; ++id)
        m_grid.SetColumnTitleText(int16_t(id - kFirstTitle), -1, GetDlgItemText(id));
    m_grid.SetColumnWidths(kGridWidths);
    AttachGrid(m_grid, 0);
    AddPanel(kLines, 1);
    AddPanel(kInstrument, 0);
    AddPanel(kProgram, 0);
    AddPanel(kClef, 0);
    AddPanel(kTransposedClef, 0);
    KindLayout(false);
}

// Fits the dialog to the current track's kind and refills its fields. It must run after a change
// of track or kind. InitControls passes false for redraw, to set up the layout without repainting
// the panels.
void CTrackDlg::KindLayout(bool redraw)
{
    CTrack& track = Track();
    for (int16_t id = kFirstTitle; id <= kLastTitle; ++id)
        HideItem(id);
    const bool percussion = track.IsPercussion();
    for (int16_t id = kLowNote; id <= kLastPitchedControl; ++id)
        ShowDlgItem(id, !percussion);
    ShowDlgItem(kDrumGrid, percussion);
    ShowDlgItem(kDrumScroll, percussion);
    // Marks a tablature or percussion track in the caller's array, also when it is merely shown.
    // OK later goes through these marks to settle the clefs.
    if (!track.IsPitched() && m_kindChanged)
        m_kindChanged[m_trackIndex] = 1;
    track.SetKind(track.GetKind());
    RefillFields();
    if (redraw) {
        RedrawPanel(kLines);
        RedrawPanel(kInstrument);
        RedrawPanel(kProgram);
        if (percussion) {
            RedrawPanel(kDrumGrid);
        } else {
            RedrawPanel(kClef);
            RedrawPanel(kTransposedClef);
        }
    }
}

void CTrackDlg::RefillFields()
{
    // While this is set, OnControl passes events to the base class only, so filling a field can't
    // be mistaken for an edit and stored back.
    m_filling = true;
    CTrack& track = Track();
    TTrackRec& rec = track.Rec();
    char text[kTrackNameSize + 1] = {};
    std::memcpy(text, rec.name, kTrackNameSize);
    // The record's bytes are copied as they are, so the terminator is placed here and the field
    // shows at most 31 characters.
    text[kNameLength] = 0;
    SetText(kName, text);
    std::memcpy(text, rec.abbreviation, kTrackNameSize);
    text[kNameLength] = 0;
    SetText(kAbbreviation, text);
    SetNumber(kSize, 0, rec.staffSize, kMinSize, kMaxSize, 0);
    // Range and transpositions are shown in concert pitch.
    const uint8_t transposed = rec.trackFlags & kTrackTransposed;
    // The flag is cleared only while the getters run, then the saved bit is put back. Leaving
    // between the two steps would change the track's transposed state.
    rec.trackFlags = uint8_t(rec.trackFlags & ~kTrackTransposed);
    SetNumber(kLowNote, 1, int16_t(track.GetLowNote()), 0, 127, 0);
    SetNumber(kHighNote, 1, int16_t(track.GetHighNote()), 0, 127, 0);
    SetNumber(kTransposition, 0, int16_t(track.GetTransposition()), -kMaxTranspose, kMaxTranspose,
              0);
    SetNumber(kPlayTranspose, 0, int16_t(track.GetTranspose(0)), -kMaxTranspose, kMaxTranspose, 0);
    rec.trackFlags = uint8_t(rec.trackFlags | transposed);
    for (int16_t id :
         {kShowName, kShowAbbreviation, int16_t(8), int16_t(9), int16_t(10), int16_t(11),
          int16_t(12), int16_t(13), int16_t(14), int16_t(15), kHideKeys}) {
        uint8_t bit = 0;
        const uint8_t* flags = FlagOf(track, id, bit);
        SetCheck(id, flags && (*flags & bit) ? 1 : 0);
    }
    EnableItem(kPrev, m_trackIndex > 0);
    EnableItem(kNext, m_trackIndex < m_score.GetTrackCount() - 1);
    // StoreNumber may have disabled OK over a bad size. The field now shows the record's size
    // again, so OK is made available.
    EnableItem(IDOK, true);
    GotoItem(kName);
    m_filling = false;
}

// Saves both name fields to the current track. It must run before m_trackIndex changes, or the
// text would land in the next track's record.
void CTrackDlg::StoreNames()
{
    char text[kTrackNameSize + 1] = {};
    GetText(kName, text, kTrackNameSize);
    CopyName(Track().Rec().name, text);
    GetText(kAbbreviation, text, kTrackNameSize);
    CopyName(Track().Rec().abbreviation, text);
}

// ---- reactions ---------------------------------------------------------------------------------

void CTrackDlg::ToggleFlag(int16_t id)
{
    uint8_t bit = 0;
    uint8_t* flags = FlagOf(Track(), id, bit);
    if (!flags)
        return;
    // The new state comes from the shown track alone. With Alt held, every track is set to that
    // state instead of being flipped: if the shown bit is off, it goes on everywhere, and tracks
    // that already had it keep it.
    const bool on = (*flags & bit) == 0;
    const int16_t first = IsAltDown() ? 0 : m_trackIndex;
    const int16_t last = IsAltDown() ? int16_t(m_score.GetTrackCount() - 1) : m_trackIndex;
    for (int16_t t = first; t <= last; ++t) {
        uint8_t* other = FlagOf(*m_score.GetTrack(t), id, bit);
        *other = uint8_t(on ? *other | bit : *other & ~bit);
    }
    SetCheck(id, on);
}

void CTrackDlg::StoreNumber(int16_t id)
{
    CTrack& track = Track();
    if (id == kSize) {
        bool ok = false;
        const int size = GetInt(kSize, &ok, false);
        // A size outside 25 to 250, or text that isn't a number, is not stored and disables OK
        // until a valid size arrives. With Alt held, a valid size goes to every track.
        const bool inRange = ok && size >= kMinSize && size <= kMaxSize;
        if (inRange) {
            const int16_t first = IsAltDown() ? 0 : m_trackIndex;
            const int16_t last = IsAltDown() ? int16_t(m_score.GetTrackCount() - 1) : m_trackIndex;
            for (int16_t t = first; t <= last; ++t)
                m_score.GetTrack(t)->Rec().staffSize = uint8_t(size);
        }
        EnableItem(IDOK, inRange);
        return;
    }
    const int value = GetNumber(id);
    switch (id) {
    case kLowNote:
        track.SetLowNote(value);
        break;
    case kHighNote:
        track.SetHighNote(value);
        break;
    case kTransposition:
        track.SetTransposition(value);
        break;
    case kPlayTranspose:
        track.SetTranspose(-1, value);
        break;
    default:
        break;
    }
}

// Squares count upwards from the bottom in steps of 6 pixels, centred on the panel's height near
// its right edge. Square 3 lies 18 pixels above square 0. Painting and dragging both use this, so
// hits match what is drawn.
QRect CTrackDlg::LineSquare(int n) const
{
    const QRect panel = GetItemRect(kLines);
    const int x = panel.left() + panel.width() - 12;
    const int bottom = panel.top() + panel.height() / 2 + kLineSquares / 2 * kSquareStep;
    return QRect(x, bottom - n * kSquareStep, kSquareSize + 1, kSquareSize + 1);
}

// Paints line squares on or off while the mouse button is held. The body runs before the button is
// tested, so a quick click still changes the square under the pointer.
void CTrackDlg::DragLines()
{
    TTrackRec& rec = Track().Rec();
    int first = -1;
    bool state = false;
    int last = -1;
    do {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        for (int n = 0; n < kLineSquares; ++n) {
            // Each square is 5 pixels high in a step of 6. Growing it by a pixel on each side
            // closes the gap, so a drag finds no dead row between neighbours. Skipping the last
            // square avoids repeated redraws while the pointer rests.
            const QRect square = LineSquare(n).adjusted(-1, -1, 1, 1);
            if (!square.contains(p) || n == last)
                continue;
            const uint16_t bit = uint16_t(1u << n);
            // The first square touched decides the whole drag: starting on an empty one sets every
            // square passed, starting on a filled one clears them.
            if (first < 0) {
                first = n;
                state = (rec.lineMask & bit) == 0;
            }
            rec.lineMask = uint16_t(state ? rec.lineMask | bit : rec.lineMask & ~bit);
            last = n;
            RedrawPanel(kLines);
        }
        if (!CMouseState::IsMouseButtonDown())
            break;
        // Events are pumped between samples, so the redraws can appear during the drag.
        CMouseState::PumpFor(10);
    } while (true);
}

// Gives the screen position of the panel's lower left corner, where the choosers for instrument,
// program and clef are placed.
QPoint CTrackDlg::BelowPanel(int16_t id) const
{
    const QRect panel = GetItemRect(id);
    return ClientToScreen(QPoint(panel.left(), panel.bottom()));
}

void CTrackDlg::ChooseInstrumentEntry()
{
    IInstrumentHost& instruments = GetInstrumentHost();
    char name[kTrackNameSize + 1] = {};
    std::memcpy(name, Track().Rec().name, kTrackNameSize);
    const QPoint at = BelowPanel(kInstrument);
    const int chosen =
        instruments.ChooseInstrument(at.x(), at.y(), instruments.FindInstrument(name));
    TInstrumentEntry entry;
    // A cancelled choice or an entry that can't be read leaves the track untouched.
    if (chosen < 0 || !instruments.GetInstrument(chosen, entry))
        return;
    // Holding Shift while choosing keeps the track's own name and abbreviation, unless the name is
    // empty.
    ApplyInstrument(Track(), entry, IsShiftDown());
    // The drum map is built only after the entry's drum rows are in the record, and only if the
    // score has bars for this track.
    if (Track().IsPercussion()) {
        if (CTrkBarArray* bars = m_score.GetTrkBarArray(m_trackIndex))
            Track().BuildDrumMap(*bars);
    }
    KindLayout(true);
}

void CTrackDlg::ChooseClef(int16_t id)
{
    CTrack& track = Track();
    int16_t clef = int16_t(id == kClef ? track.GetClef() : track.GetTransposedClef());
    const QPoint at = BelowPanel(id);
    if (!RunClefMenu(at.x(), at.y(), clef, true))
        return;
    // The transposed clef has no effect on the kind, so its own panel is all that needs redrawing.
    if (id == kTransposedClef) {
        track.SetTransposedClef(clef);
        RedrawPanel(id);
        return;
    }
    // The main clef decides the kind. Choosing code 13 turns a pitched track into tablature with
    // its lines and size, and code 11 turns it into percussion without a key signature.
    track.Rec().clef = uint8_t(std::clamp<int>(clef, 0, kTablatureClefCode));
    const int kind = KindOfClef(clef, track.GetKind());
    track.SetKind(kind);
    if (kind == kTrackTablature)
        MakeTablature(track);
    else if (kind == kTrackPercussion)
        track.Rec().staffFlags = uint8_t(track.Rec().staffFlags & ~kStaffKeySignature);
    // Percussion and tablature clefs are copied to the transposed clef too, so both settings name
    // the same clef.
    if (clef == kPercussionClef || clef == kPercussionClef2 || clef == kTablatureClefCode)
        track.SetTransposedClef(clef);
    KindLayout(true);
}

void CTrackDlg::ClickDrumRow()
{
    const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
    int16_t row = 0, column = 0;
    QRect cell;
    m_grid.HitTest(p.x(), p.y(), row, column, cell);
    if (row < 0 || row >= kDrumRows)
        return;
    // The clicked row becomes the selected one, which OnPoll fills with played notes.
    m_drumRow = row;
    TTrackRec& rec = Track().Rec();
    const QPoint below = ClientToScreen(QPoint(cell.left(), cell.bottom()));
    switch (column) {
    case 0:
    case 1: {
        // The chooser works on copies, and the row is written only when it reports success, so
        // cancelling keeps the old drum.
        uint8_t head = rec.drumHeads[row], note = rec.drumPitches[row], voice = rec.drumVoices[row];
        int8_t position = rec.drumPositions[row];
        if (CPercDlg::ChooseNote(below.x(), below.y(), Track().GetPort(0),
                                 int16_t(Track().GetChannel(0)), Track().GetPatch(0), head, note,
                                 position, voice)) {
            rec.drumPitches[row] = uint8_t(note & 0x7F);
            rec.drumHeads[row] = head;
            rec.drumPositions[row] = position;
            rec.drumVoices[row] = uint8_t(voice % kMaxVoices);
        }
        break;
    }
    case 2: {
        uint8_t head = rec.drumHeads[row];
        if (CDrumDlg::ChooseNoteHead(below.x(), below.y(), head))
            rec.drumHeads[row] = head;
        break;
    }
    case 3: {
        int8_t position = rec.drumPositions[row];
        if (CDrumDlg::ChooseStaffPosition(position, [](int8_t) {}))
            rec.drumPositions[row] = position;
        break;
    }
    case 4: {
        int16_t voice = rec.drumVoices[row];
        if (PickNumber(below.x(), below.y(), 1, kMaxVoices, voice, false) && voice >= 0)
            rec.drumVoices[row] = uint8_t(voice % kMaxVoices);
        break;
    }
    default:
        break;
    }
    // Redraws after a cancelled choice too, because the selection may have moved to another row.
    RedrawPanel(kDrumGrid);
}

// Moves to the previous or next track, doing nothing at either end. Names are stored and the old
// kind is read while m_trackIndex still points at the track being left.
void CTrackDlg::Step(int direction)
{
    const int next = m_trackIndex + direction;
    if (next < 0 || next >= m_score.GetTrackCount())
        return;
    StoreNames();
    const int oldKind = Track().GetKind();
    m_trackIndex = int16_t(next);
    m_drumRow = 0;
    // KindLayout redraws the grid only for percussion, so leaving a percussion track for another
    // kind needs this separate redraw.
    if (Track().GetKind() != oldKind)
        RedrawPanel(kDrumGrid);
    KindLayout(true);
    GotoItem(kName);
}

void CTrackDlg::OnControl(int16_t id)
{
    if (m_filling) {
        CStdDlg::OnControl(id);
        return;
    }
    switch (id) {
    case kShowName:
    case kShowAbbreviation:
    case kHideKeys:
        ToggleFlag(id);
        break;
    case kSize:
    case kLowNote:
    case kHighNote:
    case kTransposition:
    case kPlayTranspose:
        StoreNumber(id);
        break;
    case kFont:
        // The second track name style is kept equal to the first. These are styles of the score,
        // so the choice is not limited to the current track.
        if (ChooseTextFont(m_score.TextStyles().trackName))
            m_score.TextStyles().trackName2 = m_score.TextStyles().trackName;
        break;
    case kLines:
        DragLines();
        break;
    case kInstrument:
        ChooseInstrumentEntry();
        break;
    case kProgram: {
        // A program byte above 127 means no program, which the chooser takes and returns as -1. No
        // program is stored as 255.
        int16_t program = Track().Rec().programByte > 127 ? -1 : Track().Rec().programByte;
        const QPoint at = BelowPanel(kProgram);
        if (CDevices::ChooseProgram(at.x(), at.y(), program, true)) {
            Track().SetProgramByte(uint8_t(program < 0 ? 255 : program));
            RedrawPanel(kProgram);
        }
        break;
    }
    case kClef:
    case kTransposedClef:
        ChooseClef(id);
        break;
    case kDrumGrid:
        ClickDrumRow();
        break;
    case kPrev:
    case kNext:
        Step(id == kPrev ? -1 : 1);
        break;
    case IDOK:
        StoreNames();
        // For each marked track the clef is set from its final kind, so a track that went back to
        // pitched keeps its clef. Without the caller's array this step does nothing.
        for (int16_t t = 0; t < m_score.GetTrackCount(); ++t) {
            CTrack& track = *m_score.GetTrack(t);
            if (!m_kindChanged || !m_kindChanged[t])
                continue;
            if (track.IsTablature())
                track.Rec().clef = kTablatureClefCode;
            else if (track.IsPercussion())
                track.Rec().clef = kPercussionClef;
        }
        break;
    default:
        if (id >= kFirstStaffOption && id <= kLastStaffOption)
            ToggleFlag(id);
        break;
    }
    CStdDlg::OnControl(id);
}

// Lets a note played on the input set the pitch of the selected drum row. It stays idle for other
// kinds of track and while a field editor is open. Of a chord, only the first note counts.
void CTrackDlg::OnPoll()
{
    if (!Track().IsPercussion() || m_fieldEditor || !gCurrentInputQueue)
        return;
    TChordNote notes[kMaxChordNotes];
    if (gCurrentInputQueue->GetChord(notes) <= 0)
        return;
    Track().Rec().drumPitches[m_drumRow] = uint8_t(notes[0].key & 0x7F);
    RedrawPanel(kDrumGrid);
}

int16_t CTrackDlg::GetScrollPage(int16_t id)
{
    // A page is one row less than the visible count, so one row stays in view as a guide: 10
    // visible rows move by 9. It is at least 1, so paging still moves in a very small grid.
    return id == kDrumScroll ? int16_t(std::max(1, m_grid.m_visibleRows - 1)) : int16_t(1);
}

void CTrackDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CStdDlg::SetScrollPos(id, pos);
    // An unchanged position needs no redraw, and the other scroll items don't move the grid.
    if (id != kDrumScroll || pos == m_grid.m_topRow)
        return;
    m_grid.ScrollTo(pos);
    RedrawPanel(kDrumGrid);
}

// ---- drawing -----------------------------------------------------------------------------------

void CTrackDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const QRect panel = GetItemRect(id);
    CTrack& track = Track();
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(kTransparent);
    switch (id) {
    case kLines: {
        artist->DrawToolImage(panel.left() + 4, panel.top() + panel.height() / 2 - 8, kClefStrip,
                              kClefImage, kTransparent);
        int lowest = -1, highest = -1;
        for (int n = 0; n < kLineSquares; ++n) {
            const QRect square = LineSquare(n);
            // QRect's right and bottom are the last pixels inside, while RECT's lie just beyond,
            // hence the added 1.
            const RECT rect{square.left(), square.top(), square.right() + 1, square.bottom() + 1};
            if (track.Rec().lineMask & (1u << n)) {
                artist->FillRect(rect);
                // Squares are visited from the bottom up, so the first filled one is the lowest
                // and the last filled one the highest. They bound the bracket drawn below; with
                // mask 1984 it spans squares 6 to 10. An empty mask draws no bracket.
                lowest = lowest < 0 ? n : lowest;
                highest = n;
            } else {
                artist->DrawRectOutline(rect);
            }
        }
        if (lowest >= 0) {
            const int x = LineSquare(0).left() - 4;
            const int top = LineSquare(highest).top();
            const int bottom = LineSquare(lowest).bottom();
            artist->DrawLine(x, top, x, bottom);
            artist->DrawLine(x, top, x + 2, top);
            artist->DrawLine(x, bottom, x + 2, bottom);
        }
        break;
    }
    case kInstrument: {
        char name[kTrackNameSize + 1] = {};
        std::memcpy(name, track.Rec().name, kTrackNameSize);
        std::string shown = GetResString(kTextInstrumentName);
        // The track's name is shown only if the instrument list knows it; an empty or custom name
        // shows the general text instead.
        if (name[0] && GetInstrumentHost().FindInstrument(name) >= 0)
            shown = name;
        artist->DrawRectOutline(
            RECT{panel.left(), panel.top(), panel.right() + 1, panel.bottom() + 1});
        artist->DrawText(panel.left() + 4, panel.top() + panel.height() - 4, shown.c_str());
        break;
    }
    case kProgram: {
        char name[64] = "";
        if (!CPatchNames::GetGMPatchName(track.Rec().programByte, name, sizeof name))
            std::snprintf(name, sizeof name, "(none)");
        artist->DrawRectOutline(
            RECT{panel.left(), panel.top(), panel.right() + 1, panel.bottom() + 1});
        artist->DrawText(panel.left() + 4, panel.top() + panel.height() - 4, name);
        break;
    }
    case kClef:
    case kTransposedClef: {
        const int16_t clef = int16_t(id == kClef ? track.GetClef() : track.GetTransposedClef());
        const int middle = panel.top() + panel.height() / 2;
        for (int line = -2; line <= 2; ++line)
            artist->DrawLine(panel.left() + 2, middle + line * 4, panel.right() - 2,
                             middle + line * 4);
        artist->PushFont();
        artist->SetMusicFont(16);
        // Staff lines are 4 pixels apart, so one clef step is 2 pixels, half a space. A step of 2
        // raises the glyph by one line.
        artist->DrawGlyph(panel.left() + 4, middle - CPitchSpeller::GetClefGlyphStep(clef) * 2,
                          CPitchSpeller::GetClefGlyph(clef));
        artist->PopFont();
        break;
    }
    case kDrumGrid:
        if (track.IsPercussion())
            m_grid.Draw(true);
        break;
    default:
        break;
    }
    artist->PopFont();
}

// Draws one drum row, or a single cell if column is not negative. Rows are placed relative to the
// scroll position: with row 3 on top, row 5 starts 40 pixels below the grid's top edge.
void CTrackDlg::DrawGridRow(int16_t row, int16_t column)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || row < 0 || row >= kDrumRows)
        return;
    const TTrackRec& rec = Track().Rec();
    const int top = m_grid.m_rect.top() + (row - m_grid.m_topRow) * kGridRowHeight;
    const int baseline = top + kGridBaseline;
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(kTransparent);
    for (int16_t c = 0; c < kGridColumns; ++c) {
        if (column >= 0 && c != column)
            continue;
        QRect cell;
        const int centre = m_grid.GetCellRect(row, c, cell);
        const int left = m_grid.GetColumnX(c);
        char text[64] = "";
        switch (c) {
        case 0:
            CPitchSpeller::GetNoteName(rec.drumPitches[row] & 0x7F, 0, gPreferences.noteNames,
                                       text);
            artist->DrawText(left + 2, baseline, text);
            break;
        case 1: {
            const std::string name =
                CPercDlg::GetNoteName(Track().GetPort(0), int16_t(Track().GetChannel(0)),
                                      Track().GetPatch(0), rec.drumPitches[row] & 0x7F);
            artist->DrawText(left + 3, baseline, name.c_str());
            break;
        }
        case 2:
            // The remainder keeps the image number within the strip's 16 heads, whatever byte the
            // record holds.
            artist->DrawToolImage(centre - 8, top + 2, kHeadStrip, rec.drumHeads[row] % kHeadCount,
                                  kTransparent);
            break;
        case 3:
            std::snprintf(text, sizeof text, "%d", int(rec.drumPositions[row]));
            artist->DrawTextCentered(centre, baseline, text);
            break;
        case 4:
            // Voices are stored from 0 and shown from 1, so a stored 0 reads as 1 and 7 reads as
            // 8.
            std::snprintf(text, sizeof text, "%d", rec.drumVoices[row] % kMaxVoices + 1);
            artist->DrawTextCentered(centre, baseline, text);
            break;
        default:
            break;
        }
    }
    // The selected row is inverted after its cells are drawn, and only when the whole row is
    // painted.
    if (row == m_drumRow && column < 0)
        artist->InvertRect(
            RECT{m_grid.m_rect.left(), top, m_grid.m_rect.right(), top + kGridRowHeight});
    artist->PopFont();
}

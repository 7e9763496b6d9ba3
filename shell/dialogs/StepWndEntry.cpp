// The step-input window's entering: a chord at the cursor as notes, rests, slashes, rhythm notes
// or a chord symbol; the note that runs past the bar line tied into the following bars; the
// cursor's moves (on, back, to the next bar); overwriting what lies within one step; the bar
// duplication of the Options menu.
#include "shell/dialogs/StepWnd.h"

#include "editing/AddTieTask.h"
#include "editing/ScoreTask.h"
#include "editing/Select.h"
#include "editing/ToolState.h"
#include "foundation/Messages.h"
#include "libraries/ChordLib.h"
#include "model/Bar.h"
#include "model/DocumentShell.h"
#include "model/EntrySwitches.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Chord.h"
#include "notation/ChordLib.h"
#include "notation/Note.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Tuplet.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"
#include "shell/ViewHost.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kNameNote = 6620;          // undo name of an entry
constexpr int kStrChordNotFound = 10000; // the chord library knows no such chord
constexpr int kLastTrack = 64;           // an entry keeps every track of its bar for undo
// The largest signed 16-bit value, the width in which TFound keeps item times. StepBack uses it as
// a cursor time that lies behind the whole bar, CarryOver as the open end of a beaming range.
constexpr int kEndOfBar = 32767;         // a time after every item of a bar
constexpr int kQuarterTicks = 480;
constexpr int kForcedStemUp = 1;
constexpr int kForcedStemDown = 2;

// The bar's length in ticks, never below one tick (only bad data gives a bar without length).
int StepBarLength(const CBar* bar)
{
    // The floor of 1 keeps the loops in Relocate and CarryOver finite: they subtract this length
    // until the time fits, and a zero would make them spin. A null bar counts as one tick as well.
    return bar ? std::max<int>(bar->GetLength(), 1) : 1;
}

} // namespace

// ---- steps -------------------------------------------------------------------------------------

double CStepWnd::GetStepLength() const
{
    // A bar step takes its length from the bar under the cursor, so it changes with the bar, and
    // the tuplet setting has no part in it.
    if (m_score && m_barStep && m_cursor && m_cursor->bar)
        return StepBarLength(m_cursor->bar);
    double length = m_baseSize;
    // A tuplet of N in the time of M shortens the step by M/N: a base size of 480 at 3 in 2 gives
    // 480 * 2 / 3 = 320. The result stays a double, because other ratios leave a fraction: 480 at
    // 7 in 4 is about 274.29.
    if (m_tupletOn && m_tupletN > 0)
        length = length * m_tupletM / m_tupletN;
    return length;
}

// Brings the cursor record back into agreement with itself. Callers change the time or the bar
// index and call this; time beyond the bar line is carried into later bars, then the pointers and
// page and line indexes are looked up again from the bar and track indexes. Code that reads the
// cursor's bar or trkBar after such a change has to come after this call.
void CStepWnd::Relocate(bool show)
{
    if (!m_document || !m_cursor || !m_score)
        return;
    TScorePos& cursor = *m_cursor;
    int16_t index = std::clamp<int16_t>(cursor.barIndex, 0, int16_t(m_score->GetBarCount() - 1));
    // The small addend makes up for rounding in sums of fractional steps: seven steps of 480 * 4 /
    // 7 may add up to a hair under 1920 and would otherwise count as tick 1919, still inside the
    // old bar.
    int ticks = int(cursor.time + 0.0001);
    // In bars of 1920 ticks a time of 2000 becomes 80 in the next bar. A time equal to the length
    // moves on too, to tick 0, so the cursor comes to rest in front of a bar line's far side and
    // not at the end of the full bar.
    while (ticks >= StepBarLength(m_score->GetBar(index))) {
        cursor.time -= StepBarLength(m_score->GetBar(index));
        ticks = int(cursor.time + 0.0001);
        if (index == m_score->GetBarCount() - 1 && !m_score->AppendBar(true))
            return;
        ++index;
        // Once the cursor has crossed a bar line the new bar is brought into view, even if the
        // caller did not ask for it.
        show = true;
    }
    if (cursor.time < 0)
        cursor.time = 0;
    if (show) {
        cursor.barIndex = index;
        m_document->HideCursor();
        m_document->ShowBar(index, false);
    }
    // The entry record follows its bar.
    cursor.barIndex = index;
    CBar* bar = m_score->GetBar(index);
    cursor.bar = bar;
    cursor.line = bar->GetLine();
    cursor.lineIndex = int16_t(bar->GetLineIndex());
    cursor.page = bar->GetPage();
    cursor.pageIndex = bar->GetPageIndex();
    cursor.track = m_score->GetTrack(cursor.trackIndex);
    cursor.staff = bar->GetStaff(cursor.trackIndex);
    cursor.trkBar = m_score->GetTrkBar(cursor.trackIndex, index);
    bar->MakeCurrent();
    // The horizontal position depends on both the bar and the time within it, so it is worked out
    // after the carry and after the bar pointer is renewed.
    cursor.position = int16_t(bar->TimeToPos(CursorTicks()));
    ReadClefAndKey(false);
}

// Moves on by one step without entering anything. The sum may run past the bar's end; Relocate
// carries it over and appends a bar at the end of the score.
void CStepWnd::Skip()
{
    if (!m_cursor)
        return;
    m_cursor->time += GetStepLength();
    Relocate(false);
}

void CStepWnd::RedrawCursorBar(bool show)
{
    if (!m_document || !m_cursor)
        return;
    if (show)
        m_document->ShowTrkBar(m_cursor->barIndex, m_cursor->trackIndex, true);
    else
        m_document->RedrawTrkBar(m_cursor->barIndex, m_cursor->trackIndex, true);
}

// ---- entering ----------------------------------------------------------------------------------

void CStepWnd::EnterChord(bool advance)
{
    // Wraps one entry: PrepareEntry does the work and leaves the time advanced, Relocate then
    // settles the cursor, and the piano roll is told last, when score and cursor agree.
    if (!m_document || !m_cursor)
        return;
    m_document->DoCommand(kCmdResetAfterPlayback);
    TScorePos& cursor = *m_cursor;
    if (!cursor.bar || !cursor.trkBar)
        Relocate(false); // the entry record takes its bar from the bar index
    // The voice and the entry-by-pitch mark are put back whether or not the entry succeeds, so the
    // values the entry needs do not stay in the cursor record.
    const int16_t voice = cursor.voice;
    cursor.entryByPitch = 1;
    if (cursor.bar)
        cursor.position = int16_t(cursor.bar->TimeToPos(CursorTicks()));
    const bool ok = PrepareEntry(advance);
    cursor.voice = voice;
    cursor.entryByPitch = 0;
    if (!ok)
        return;
    // A step that ends exactly on the bar line is carried here, not by CarryOver: a quarter at
    // 1440 in a bar of 1920 leaves the time at 1920, and Relocate turns that into tick 0 of the
    // next bar.
    Relocate(false);
    m_document->MarkModified(true);
    m_document->BroadcastUpdate(kWindowPianoRoll, kCmdScoreChanged);
}

// Translates the window's settings into the cursor's entry fields, opens the undo change, finds
// room for the entry and hands over to the method for the mode. A false result makes EnterChord
// stop without marking the document modified.
bool CStepWnd::PrepareEntry(bool advance)
{
    if (!m_document || !m_cursor || !m_score)
        return false;
    TScorePos& cursor = *m_cursor;
    cursor.dots = m_sizeCell >= kDottedCell ? 1 : 0;
    // Cells from index 7 on fold back onto the same note values: cell 2 gives 3, and cell 9 gives
    // 9 + 1 - 7 = 3 as well. The dot is decided separately, by kDottedCell. A bar step has the
    // value 1.
    cursor.noteValue =
        m_barStep ? 1 : int16_t(m_sizeCell + 1 > 7 ? m_sizeCell + 1 - 7 : m_sizeCell + 1);
    cursor.playedDuration = m_duration;
    // A divisor of 0 stands for no tuplet; EnterNotes tests it before it tries to set a bracket.
    cursor.tupletDivisor = m_tupletOn ? m_tupletN : 0;
    cursor.tupletMultiplier = m_tupletOn ? m_tupletM : 0;

    if (m_mode == kModeChords && m_chordCount > 0) {
        // Recognition gets the pitches from low to high. It runs here, ahead of BeginChange, so
        // that an unknown chord ends the entry before a change is opened; root, bass and index are
        // dropped, and EnterChordSymbol asks for them again.
        std::stable_sort(m_chord, m_chord + m_chordCount,
                         [](const TChordNote& a, const TChordNote& b) { return a.key < b.key; });
        int root = 0;
        int bass = 0;
        int index = 0;
        if (!RecognizeChord(root, bass, index))
            return false;
    }

    // The change spans the tracks of the cursor's bar, since EnterNotes respaces that bar across
    // the tracks. Other bars are outside it and have to be added with SaveTrackBar before they are
    // altered.
    CScoreTask* change =
        m_score->BeginChange(kNameNote, 0, cursor.barIndex, kLastTrack, cursor.barIndex);
    if (!change)
        return false;
    change->SetRedrawAll(false);

    // The bar is full up to the cursor: the entry goes to the start of the next bar.
    if (cursor.time >= StepBarLength(cursor.bar)) {
        const int16_t next = int16_t(cursor.barIndex + 1);
        if (cursor.barIndex >= m_score->GetBarCount() - 1) {
            if (!m_score->AppendBar(false))
                return false;
        } else {
            // The next bar already exists and holds music, so its old state is kept before the
            // entry goes into it.
            change->SaveTrackBar(cursor.trackIndex, next);
        }
        cursor.position = 0;
        cursor.time = 0;
        m_document->SetCurrentBar(next, true);
    }
    // What the step covers gives way; the bar is spaced again once the entry is in (spaced
    // now, the voice's later items would close the gap before the entry).
    if (advance && m_lastKey != kKeyKeypadEnter && cursor.time < StepBarLength(cursor.bar))
        DeleteAhead();
    // The offset selects the rest with the same value. It does not add up over several entries, as
    // the note value is set afresh from the cell each time.
    if (m_mode == kModeRests)
        cursor.noteValue = int16_t(cursor.noteValue + kRestPaletteBase);
    if (m_mode == kModeChords)
        return EnterChordSymbol(*change);
    return EnterNotes(advance, *change);
}

// Rests take a short path of their own. Otherwise a note is built or an existing one enlarged, its
// heads are placed, the bar is timed, spaced and beamed, and the cursor moves last, since the
// steps before it work on the starting bar and time.
bool CStepWnd::EnterNotes(bool advance, CScoreTask& change)
{
    TScorePos& cursor = *m_cursor;
    cursor.slashRhythmEntry = m_mode == kModeSlashes ? 1 : 0;
    cursor.rhythmEntry = m_mode == kModeRhythm ? 1 : 0;
    cursor.accidental = m_accidentalOption;
    // Start time and bar are remembered because the cursor's own values move on below, while
    // beaming, the tuplet bracket and the ties still need the place where the note begins.
    const int t0 = CursorTicks();
    const int16_t b0 = cursor.barIndex;
    const int16_t track = cursor.trackIndex;
    const int voice = cursor.voice;
    CTrkBar* trkBar = cursor.trkBar;
    if (!trkBar || !cursor.bar)
        return false;
    trkBar->MakeCurrent();
    bool ok = true;

    if (m_mode == kModeRests) {
        cursor.staffStep = 0;
        if (!trkBar->AddRestAtCursor(cursor))
            return false;
        trkBar->Invalidate();
        // A rest longer than what is left of the bar is not continued with further rests;
        // CarryOver belongs to the note path, and for a rest Relocate just carries the time.
        cursor.time = t0;
        if (advance)
            cursor.time += GetStepLength();
    } else {
        cursor.pitch = m_chordCount > 0 ? m_chord[0].key : m_pitch;
        int stem;
        // The track's direction for the voice applies to plain notes with stem option 0. Slashes
        // and rhythm notes take the option directly, so for them 1 means up and any other value, 0
        // included, means down.
        if (m_stemOption == 0 && m_mode == kModeNotes)
            stem = cursor.track ? cursor.track->GetStemDirection(voice) : 0;
        else
            stem = m_stemOption == 1 ? kForcedStemUp : kForcedStemDown;
        cursor.stemDirection = int16_t(stem);

        // Keypad Enter (or an entry that stays) adds to the note already at the cursor, without
        // a pitch it has twice.
        CBarItem* note = nullptr;
        if (!advance || m_lastKey == kKeyKeypadEnter) {
            note = trkBar->FindItem(voice, int16_t(t0), CNote::kKind);
            if (note) {
                // Room for the additional heads is made first. The item returned replaces the old
                // pointer, which must not be used after the resize.
                note = trkBar->ResizeItem(note, m_chordCount * CRawNote::kHeadSize);
                if (!note)
                    return false;
                const auto& chord = note->As<CRawNote>();
                int kept = 0;
                // Compacts the chord in place, keeping pitches the note lacks: with heads 60 and
                // 64 and an entered 64 and 67, only 67 remains and the count drops to 1. If
                // nothing remains, the whole block below is passed over and the note keeps its
                // heads.
                for (int n = 0; n < m_chordCount; ++n) {
                    bool present = false;
                    for (int h = 0; h < chord.GetHeadCount(); ++h)
                        present = present || chord.GetHead(h).pitch == m_chord[n].key;
                    if (!present)
                        m_chord[kept++] = m_chord[n];
                }
                m_chordCount = int16_t(kept);
            }
        }
        if (m_chordCount > 0) {
            // Each chord note becomes a head after the note's own ones, of the first head's type.
            auto makeHead = [this, &cursor](const THeadRec& first, int n, bool isFirst) {
                THeadRec head = first;
                // The low two bits of the shape belong to the first head of a note. A first shape
                // of 0x05 stays 0x05 on head 0 and becomes 0x04 on the others; heads added to an
                // existing note count as others.
                head.shape = uint8_t((first.shape & 0xFC) | (isFirst ? first.shape & 0x03 : 0));
                head.ties = 0;
                head.duration = cursor.playedDuration;
                head.pitch = m_chord[n].key;
                head.startOffset = 0;
                if (m_velocityMode == kVelocityConstant) {
                    head.velocity = uint8_t(m_velocity);
                    head.performance = 64;
                } else {
                    head.velocity = m_chord[n].velocity;
                    head.performance = m_chord[n].release;
                }
                return head;
            };
            int firstNew = 0;
            if (!note) {
                // A new note is built whole (all its heads) before it goes into the bar.
                std::memset(m_scratch, 0, sizeof m_scratch);
                auto& item = *reinterpret_cast<CBarItem*>(m_scratch);
                // Construction and InitFromEntry run with a length for one head, whose data then
                // serve as the pattern. The length grows afterwards by the remaining heads, for a
                // chord of three by two head sizes.
                item.Header().length = CRawNote::kFixedLength + CRawNote::kHeadSize;
                ConstructItemOfKind(CNote::kKind, &item);
                item.InitFromEntry(cursor);
                auto& built = item.As<CRawNote>();
                // A copy, not a reference: the loop below overwrites head 0 while the pattern is
                // still needed for the following heads.
                const THeadRec first = built.GetHead(0);
                item.Header().length =
                    int16_t(item.Header().length + (m_chordCount - 1) * CRawNote::kHeadSize);
                built.Rec().headCount = uint8_t(m_chordCount);
                for (int n = 0; n < m_chordCount; ++n)
                    built.SetHead(n, makeHead(first, n, n == 0));
                // The scratch buffer is reused by the next entry, so from here on the work goes on
                // with the copy inside the bar.
                note = trkBar->InsertItemCopy(item);
                if (!note)
                    return false;
            } else {
                auto& chord = note->As<CRawNote>();
                const THeadRec first = chord.GetHead(0);
                // The old count is the index of the first added head. With two heads and one pitch
                // to add, firstNew is 2, the count becomes 3 and the new head is number 2.
                firstNew = chord.GetHeadCount();
                chord.Rec().headCount = uint8_t(firstNew + m_chordCount);
                for (int n = 0; n < m_chordCount; ++n)
                    chord.SetHead(firstNew + n, makeHead(first, n, false));
            }
            auto& chord = note->As<CRawNote>();
            for (int n = 0; n < m_chordCount; ++n) {
                // PlaceHead is given the cursor, so its pitch has to be set for the head in hand.
                // The window's own pitch is put back at the end of the note path.
                cursor.pitch = m_chord[n].key;
                chord.PlaceHead(firstNew + n, cursor, m_clef, m_key);
            }
            chord.SetStemDirection(stem, false);
            trkBar->Retime();
            trkBar->SetAccidentals();
            if (!cursor.bar->Respace(0, m_score->GetTrackCount() - 1))
                return false;
            if (cursor.line)
                cursor.line->ResetBarWidths(true);
            trkBar->MakeCurrent();
            if (gAutoBeam) {
                CTrack* owner = cursor.track;
                const int saved = owner ? owner->GetStemDirection(voice) : 0;
                // AutoBeam works from the track, so the entry's stem direction is lent to the
                // track's voice for the call and the saved one restored right after; the track's
                // setting would otherwise change for later notes.
                if (owner && stem != 0)
                    owner->SetStemDirection(voice, stem);
                trkBar->AutoBeam(voice, int16_t(t0));
                if (owner && stem != 0)
                    owner->SetStemDirection(voice, saved);
            } else {
                trkBar->RebeamMarked(0);
            }
        }
        // A bracket needs an earlier member, so an entry on a quarter boundary starts a group and
        // skips this. Quarter triplets at 0, 320 and 640 come here for 320 and 640.
        if (cursor.tupletDivisor != 0 && t0 % kQuarterTicks != 0 && !BracketTuplet(t0))
            return false;

        if (advance) {
            cursor.time += GetStepLength();
            // Strictly greater: a note that ends on the bar line needs no tie. A quarter at 1680
            // in a bar of 1920 ends at 2160 and has 240 ticks to carry.
            if (StepBarLength(cursor.bar) < cursor.time)
                ok = CarryOver(t0, change);
        } else {
            // The cursor returns to where the entry began, and the trkBar pointer is fetched again
            // from the remembered track and bar.
            cursor.time = t0;
            m_document->SetCurrentBar(b0, true);
            cursor.trkBar = m_score->GetTrkBar(track, b0);
        }
        cursor.pitch = m_pitch;
    }
    if (ok)
        change.Redraw();
    cursor.slashRhythmEntry = 0;
    cursor.rhythmEntry = 0;
    cursor.accidental = 0;
    return ok;
}

// Expects the cursor still on the note's bar, with its time already past that bar's end. Bars are
// appended or saved first, then the voice's items in the way are deleted, and then the ties are
// made and the cursor follows. A bar that cannot be appended ends it with false, and the caller
// does not redraw.
bool CStepWnd::CarryOver(int t0, CScoreTask& change)
{
    TScorePos& cursor = *m_cursor;
    const int16_t track = cursor.trackIndex;
    const int voice = cursor.voice;
    // The bars the note reaches exist (appended at the score's end).
    int16_t b = cursor.barIndex;
    int ticks = CursorTicks();
    // For a time of 2160 in bars of 1920 this visits one further bar, with 240 left. A time of
    // 3840 also stops after one, since the remaining 1920 just fills it.
    while (ticks > StepBarLength(m_score->GetBar(b))) {
        ticks -= StepBarLength(m_score->GetBar(b));
        if (b == m_score->GetBarCount() - 1) {
            if (!m_score->AppendBar(false))
                return false;
        } else {
            change.SaveTrackBar(track, int16_t(b + 1));
        }
        ++b;
    }
    // The tied continuation takes the place of what starts under it in the following bars.
    int overflow = CursorTicks() - StepBarLength(cursor.bar);
    for (int16_t next = int16_t(cursor.barIndex + 1); overflow > 0 && next <= b; ++next) {
        CLiveItems items(*m_score->GetTrkBar(track, next));
        while (CBarItem* item = items.Next())
            if (item->GetVoice() == voice && item->IsNoteOrRest() && item->Rec().time < overflow)
                item->Rec().flags |= kItemDeleted;
        overflow -= StepBarLength(m_score->GetBar(next));
    }
    const int16_t firstPage = cursor.pageIndex;
    m_document->SetCurrentBar(cursor.barIndex, true);
    // The note is continued with tied notes into every bar it reaches; the cursor follows.
    bool extended = false;
    while (StepBarLength(cursor.bar) < cursor.time) {
        cursor.time -= StepBarLength(cursor.bar);
        CTrkBar* trkBar = m_score->GetTrkBar(track, cursor.barIndex);
        trkBar->MakeCurrent();
        // The start time t0 is valid in the first bar alone, so the note is looked up, extended
        // and beamed on the first pass; later passes just move the cursor on.
        if (!extended) {
            extended = true;
            if (CBarItem* note = trkBar->FindItem(voice, int16_t(t0), CNote::kKind))
                trkBar->ExtendWithTies(note);
            gBeamer.Begin(trkBar, true, 0);
            gBeamer.BeamRange(track, voice, int16_t(t0), kEndOfBar);
        }
        if (cursor.barIndex >= m_score->GetBarCount() - 1)
            break;
        ++cursor.barIndex;
        cursor.bar = m_score->GetBar(cursor.barIndex);
        cursor.trkBar = m_score->GetTrkBar(track, cursor.barIndex);
        change.AddTrkBarUpdateRect(*cursor.trkBar);
    }
    m_document->SetCurrentBar(cursor.barIndex, true);
    if (cursor.pageIndex != firstPage)
        m_document->SetCurrentPage(cursor.pageIndex);
    return true;
}

// Looks for the notes and rests that form a tuplet with the entry at t0 and sets one bracket over
// them, in place of the shorter one from the previous entry. With quarter triplets the entry at
// 320 brackets 0 and 320, and the one at 640 replaces that with 0 to 640.
bool CStepWnd::BracketTuplet(int t0)
{
    TScorePos& cursor = *m_cursor;
    CTrkBar* trkBar = cursor.trkBar;
    std::vector<CBarItem*> members;
    bool longEnough = false;
    CBarItem* bracket = nullptr;
    CLiveItems items(*trkBar);
    while (CBarItem* item = items.Next()) {
        if (item->GetVoice() != cursor.voice)
            continue;
        const int time = item->Rec().time;
        // Stopping here relies on the bar's items being in order of time.
        if (time > t0)
            break;
        if (item->Header().kind == CTuplet::kKind) {
            bracket = item;
            continue;
        }
        if (!item->IsNoteOrRest())
            continue;
        // A note or rest on a quarter boundary begins a new group, so what was gathered is
        // dropped. A bracket is forgotten if it starts earlier, as it belongs to an earlier group;
        // one at the same time is kept as a candidate for replacement.
        if (time % kQuarterTicks == 0) {
            members.clear();
            longEnough = false;
            if (bracket && bracket->Rec().time < time)
                bracket = nullptr;
        }
        const auto& head = item->As<CRawHead>();
        if (head.Rec().tupletDivisor == cursor.tupletDivisor) {
            members.push_back(item);
            if (head.GetValueCode() <= kValueQuarter)
                longEnough = true;
        }
    }
    // Too few members, or none with a value code up to kValueQuarter, is no failure: the entry
    // stands without a bracket.
    if (members.size() < 2 || !longEnough)
        return true;
    if (bracket)
        bracket->Rec().flags |= kItemDeleted;
    TTupletPlacement placement;
    placement.voice = cursor.voice;
    placement.time = members.front()->Rec().time;
    placement.position = members.front()->Rec().position;
    placement.endPosition = members.back()->Rec().position;
    placement.first = cursor.tupletDivisor;
    placement.second = cursor.tupletMultiplier;
    placement.bracket = kBracketStraight;
    if (!trkBar->AddTuplet(placement))
        return false;
    trkBar->Retime();
    return true;
}

// The symbol comes from the entered notes or, without any, from the choice kept in gChordEntry
// after StoreChordChoice. Both ways fill the same record, from which the item is then built. There
// is no advance argument: the cursor moves on after each symbol added.
bool CStepWnd::EnterChordSymbol(CScoreTask& change)
{
    TScorePos& cursor = *m_cursor;
    CTrkBar* trkBar = cursor.trkBar;
    if (!trkBar)
        return false;
    TChordEntry& entry = gChordEntry;
    if (m_chordCount > 0) {
        int root = 0;
        int bass = 0;
        int index = 0;
        if (!RecognizeChord(root, bass, index))
            return false;
        int clef = 0;
        int key = 0;
        trkBar->MakeCurrent();
        // The key read here decides the letter and accidental with which root and bass are
        // spelled.
        trkBar->GetClefAndKeyAt(0, clef, key);
        int16_t letter = 0;
        int16_t accidental = 0;
        entry.mask = uint16_t(index);
        // Set if the lowest note differs from the root. The bass is spelled and stored either way,
        // but kChordHasBass on the symbol depends on this mark.
        entry.hasBass = bass != root ? 1 : 0;
        CPitchSpeller::SpellPitch(int16_t(root), int16_t(key), letter, accidental);
        entry.root = uint8_t(letter);
        entry.rootAccidental = uint8_t(accidental == kAccNatural ? 0 : accidental);
        CPitchSpeller::SpellPitch(int16_t(bass), int16_t(key), letter, accidental);
        entry.bass = uint8_t(letter);
        entry.bassAccidental = uint8_t(accidental == kAccNatural ? 0 : accidental);
        entry.chosen = 1;
    } else {
        GetViewHost().StoreChordChoice();
    }
    std::memset(m_scratch, 0, sizeof m_scratch);
    auto& symbol = ConstructItemOfClass(kClassChord, m_scratch)->As<CChord>();
    symbol.Rec().mask = entry.mask;
    symbol.SetRoot(entry.root, entry.rootAccidental);
    symbol.SetBass(entry.bass, entry.bassAccidental);
    if (entry.hasBass)
        symbol.Rec().spelling |= kChordHasBass;
    trkBar->MakeCurrent();
    if (!trkBar->AddItemAtCursor(cursor, symbol))
        return false;
    // Already relocates the cursor, so the Relocate at the end of EnterChord finds the time inside
    // its bar and does not move it further.
    Skip();
    change.Redraw();
    return true;
}

// Fills root, bass and index on success. The chord must not hold more than kMaxChordNotes notes,
// the size of the local array.
bool CStepWnd::RecognizeChord(int& root, int& bass, int& index)
{
    uint8_t pitches[kMaxChordNotes];
    for (int n = 0; n < m_chordCount; ++n)
        pitches[n] = m_chord[n].key;
    auto* library = dynamic_cast<CChordLib*>(&GetChordLib());
    uint16_t chordType = 0;
    // The second try follows the library's editor or the message, in case the chord is known by
    // then. If it fails too, the loop ends without asking again. When the cast gives null, both
    // tries are skipped and the message appears once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (library) {
            const int found = library->RecognizeChord(pitches, m_chordCount, root, bass, chordType);
            if (found >= 0) {
                index = chordType;
                return true;
            }
        }
        if (attempt > 0)
            break;
        // Not found: the user may open the chord library's editor on the chord.
        if (library && library->m_openWithNotes)
            library->OpenWithNotes(m_chordCount, pitches, true);
        else
            ShowMessageId(kSeverityNote, kStrChordNotFound, MB_YESNO);
    }
    return false;
}

// ---- overwriting and stepping back -------------------------------------------------------------

void CStepWnd::ClearAhead()
{
    // Deleting, spacing and redrawing in one go, for StepBack, where no new entry follows.
    // PrepareEntry calls DeleteAhead alone, because EnterNotes does the spacing itself.
    if (!DeleteAhead())
        return;
    TScorePos& cursor = *m_cursor;
    if (cursor.bar->Respace(0, m_score->GetTrackCount() - 1) && cursor.line)
        cursor.line->ResetBarWidths(true);
    if (CScoreTask* task = m_document->GetCurrentTask())
        task->Redraw();
}

// Flags what starts within one step from the cursor, in its voice and bar. The result tells
// whether there was a bar to work on, not whether something was deleted.
bool CStepWnd::DeleteAhead()
{
    if (!m_document || !m_cursor || !m_cursor->trkBar || !m_cursor->bar)
        return false;
    TScorePos& cursor = *m_cursor;
    CTrkBar* trkBar = cursor.trkBar;
    const double from = cursor.time;
    const double to = from + GetStepLength();
    trkBar->MakeCurrent();
    CLiveItems items(*trkBar);
    while (CBarItem* item = items.Next()) {
        if (item->GetVoice() != cursor.voice)
            continue;
        const int time = item->Rec().time;
        // The start counts, the end does not: at 480 with a step of 240, items at 480 and 600 go
        // and one at 720 stays. A longer note that began before 480 stays too, though it lasts
        // into the range.
        if (time < from || time >= to)
            continue;
        // Chord mode removes chord symbols and leaves the notes alone; in the other modes it is
        // the reverse.
        if (m_mode == kModeChords) {
            if (item->Header().kind != CChord::kKind)
                continue;
            m_document->MarkModified(true);
            item->Invalidate();
            item->Rec().flags |= kItemDeleted;
            continue;
        }
        if (!item->IsNoteOrRest())
            continue;
        m_document->MarkModified(true);
        auto& head = item->As<CRawHead>();
        // The beam loses a member, so it is marked for a new layout before RebeamMarked runs at
        // the end.
        if (CBeam* beam = trkBar->FindBeamOf(head)) {
            beam->Rec().item.workFlags |= kWorkRelayout;
            beam->Invalidate();
        }
        if (item->IsNote()) {
            auto& note = item->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const uint8_t ties = note.GetHead(n).ties;
                if (ties & kHeadTieEnd) {
                    if (CBarItem* tie = trkBar->FindTieTo(note, n)) {
                        // A tie that ends here may be stored in another bar. The search reports
                        // that bar in gFoundTrkBar, and null means this one. The holder is kept
                        // for undo and made current before its tie is changed, and this bar is
                        // made current again afterwards.
                        CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : trkBar;
                        m_document->PrepareChange(int16_t(holder->GetBarIndex()), holder);
                        holder->MakeCurrent();
                        tie->Invalidate();
                        tie->MarkDeleted();
                        trkBar->MakeCurrent();
                    }
                }
                if (ties & kHeadTieStart) {
                    if (CBarItem* tie = trkBar->FindTieFrom(note, n)) {
                        // Deleting the tie clears the tie-end bit of the note it reaches, which
                        // may lie in the next bar: that bar is kept for undo first.
                        int endHead = 0;
                        if (trkBar->FindTieTarget(*tie, endHead, false) && gFoundTrkBar &&
                            gFoundTrkBar != trkBar)
                            m_document->PrepareChange(int16_t(gFoundTrkBar->GetBarIndex()),
                                                      gFoundTrkBar);
                        trkBar->MakeCurrent();
                        tie->Invalidate();
                        tie->MarkDeleted();
                    }
                }
            }
        }
        item->Invalidate();
        item->Rec().flags |= kItemDeleted;
    }
    trkBar->MakeCurrent();
    trkBar->RebeamMarked(0);
    return true;
}

// Moves to the start of the last note or rest before the cursor, in chord mode to the last symbol.
// With items at 0, 480 and 960, a cursor at 960 goes to 480 and one at 1200 to 960. If nothing
// lies before it, the bar's start is taken.
void CStepWnd::StepBack(bool erase)
{
    if (!m_document || !m_cursor || !m_score || !m_cursor->trkBar)
        return;
    TScorePos& cursor = *m_cursor;
    int ticks = CursorTicks();
    int16_t barIndex = cursor.barIndex;
    CTrkBar* trkBar = cursor.trkBar;
    if (ticks == 0) {
        if (barIndex == 0)
            return;
        --barIndex;
        trkBar = m_score->GetTrkBar(cursor.trackIndex, barIndex);
        // Seen from the previous bar the cursor is behind everything, so the loop below runs
        // through to that bar's last item.
        ticks = kEndOfBar;
    }
    int start = 0;
    CLiveItems items(*trkBar);
    while (CBarItem* item = items.Next()) {
        if (item->GetVoice() != cursor.voice)
            continue;
        const bool counts = m_mode == kModeChords ? item->IsChordSymbol() : item->IsNoteOrRest();
        if (!counts)
            continue;
        if (item->Rec().time >= ticks)
            break;
        start = item->Rec().time;
    }
    // Opened while the cursor still has its old index, so that the change reaches from the bar
    // stepped into up to the bar left.
    CScoreTask* change = m_score->BeginChange(kCmdClear, cursor.trackIndex, barIndex,
                                              cursor.trackIndex, cursor.barIndex);
    if (!change)
        return;
    // Has to be compared before the cursor's index is overwritten.
    const bool earlier = barIndex != cursor.barIndex;
    cursor.time = start;
    cursor.barIndex = barIndex;
    Relocate(earlier);
    if (erase) {
        change->Redraw();
        // Works on the cursor's trkBar, which Relocate has just renewed. It clears one step of the
        // current size, which need not be the length of the item stepped back to.
        ClearAhead();
        m_document->BroadcastUpdate(kWindowPianoRoll, kCmdScoreChanged);
    }
}

// ---- the Options menu's editing ----------------------------------------------------------------

void CStepWnd::DuplicatePrevious(bool toEnd)
{
    // The first bar has no predecessor to copy from.
    if (!m_document || !m_cursor || !m_score || m_cursor->barIndex == 0)
        return;
    TScorePos& cursor = *m_cursor;
    const int16_t track = cursor.trackIndex;
    CScoreTask* change = m_score->BeginChange(0, track, cursor.barIndex, track, cursor.barIndex);
    if (!change)
        return;
    CTrkBar* source = m_score->GetTrkBar(track, int16_t(cursor.barIndex - 1));
    // These point into the source bar. They stay usable because the loop below starts one bar
    // later and so does not write to the source. Rests are neither copied nor removed from the
    // targets.
    std::vector<CBarItem*> copies;
    CLiveItems items(*source);
    while (CBarItem* item = items.Next())
        if (item->GetVoice() == cursor.voice && (item->IsNote() || item->IsBeam()))
            copies.push_back(item);
    for (int16_t b = cursor.barIndex; b < m_score->GetBarCount(); ++b) {
        CTrkBar* target = m_score->GetTrkBar(track, b);
        change->SaveTrackBar(track, b);
        target->MakeCurrent();
        CLiveItems old(*target);
        // The old notes and beams are flagged before the copies go in; afterwards this loop would
        // catch the copies as well.
        while (CBarItem* item = old.Next())
            if (item->GetVoice() == cursor.voice && (item->IsNote() || item->IsBeam()))
                item->Rec().flags |= kItemDeleted;
        for (CBarItem* item : copies) {
            CBarItem* copy = target->InsertItemCopy(*item);
            if (!copy)
                continue;
            // A selected source note must not bring further selected notes into the score.
            copy->Rec().flags &= uint8_t(~kItemSelected);
            // The ties stay with the source bar: a copied head ties to nothing.
            if (copy->IsNote()) {
                auto& note = copy->As<CRawNote>();
                for (int n = 0; n < note.GetHeadCount(); ++n) {
                    THeadRec head = note.GetHead(n);
                    head.ties &= uint8_t(~(kHeadTieStart | kHeadTieEnd));
                    note.SetHead(n, head);
                }
            }
        }
        target->InvalidateItems();
        if (!toEnd)
            break;
    }
    change->Redraw();
}

// Ties the last two notes of the voice at or before the cursor, looking back no further than two
// bars.
void CStepWnd::TiePreviousTwo()
{
    if (!m_document || !m_cursor || !m_score)
        return;
    const TScorePos& cursor = *m_cursor;
    struct TFound
    {
        int16_t bar;
        int16_t time;
    };
    TFound found[2] = {};
    int count = 0;
    for (int16_t b = int16_t(std::max(0, cursor.barIndex - 2)); b <= cursor.barIndex; ++b) {
        CLiveItems items(*m_score->GetTrkBar(cursor.trackIndex, b));
        while (CBarItem* item = items.Next()) {
            if (!item->IsNote() || item->GetVoice() != cursor.voice)
                continue;
            if (b == cursor.barIndex && item->Rec().time > CursorTicks())
                continue;
            // A window of two slides along the notes: with notes at 0, 480 and 960 and the cursor
            // at 960 it ends on 480 and 960. The count tells whether both places were filled.
            found[0] = found[1];
            found[1] = TFound{b, item->Rec().time};
            ++count;
        }
    }
    if (count < 2)
        return;
    if (TieNotes(found[0].bar, found[0].time, found[1].bar, found[1].time))
        m_document->MarkModified(true);
}

bool CStepWnd::TieNotes(int16_t firstBar, int16_t firstTime, int16_t secondBar,
                        int16_t secondTime)
{
    // The two notes become the document's selection and the Tie command's task ties them, as one
    // step on the undo list.
    const TScorePos& cursor = *m_cursor;
    CSelect& select = m_document->GetSelect();
    select.Clear();
    const std::pair<int16_t, int16_t> notes[] = {{firstBar, firstTime}, {secondBar, secondTime}};
    for (const auto& [bar, time] : notes) {
        CTrkBar* trkBar = m_score->GetTrkBar(cursor.trackIndex, bar);
        if (!trkBar)
            return false;
        // The notes are found again by bar, voice and time, since the caller passes places and not
        // item pointers.
        CLiveItems items(*trkBar);
        while (CBarItem* item = items.Next())
            if (item->IsNote() && item->GetVoice() == cursor.voice && item->Rec().time == time)
                select.SelectItem(item, CSelect::kWholeItem, trkBar, false);
    }
    CAddTieTask* task = CAddTieTask::Create(*m_document, CAddTieTask::kTie);
    if (!task)
        return false;
    m_document->RunTask(task); // takes the task: on the undo list when it tied, else deleted
    select.Clear();
    // The pointer is compared and not followed, because the task may be gone by now. Being the
    // document's undo task is the sign that it tied something.
    return m_document->GetUndoTask() == task;
}

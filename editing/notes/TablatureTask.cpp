/*
 * Copies the selected notes to the track after their own, giving each head a string and a fret.
 * Prepare reads the tuning and has the settings confirmed, Do writes them to the track and starts
 * the walk, and DoItem copies one note at a time. Slurs, glissandi and ties are queued meanwhile
 * as byte copies whose lines are rewritten for the tablature: ties are inserted at the end of each
 * bar, slurs and glissandi after the whole walk. The source and target track-bars take turns as
 * the current one, so each step makes current the one it works on.
 */
#include "editing/notes/TablatureTask.h"

#include "editing/TrkBarWalk.h"
#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/ItemRecord.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/TieType.h"
#include "platform/MessageBox.h"
#include "editing/TaskDialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

TTablatureOptions gTablatureOptions;

namespace {

constexpr int kTabTextBar = 3700;   // "There is a note in measure "
constexpr int kTabTextRange = 3701; // "that is not in the string range specified!"
constexpr uint8_t kTabKindNote = 144;
constexpr uint8_t kTabKindSlur = 27;
constexpr uint8_t kTabKindGliss = 21;
constexpr uint8_t kTabKindTie = 30;
constexpr uint8_t kTabRestHidden = 0x10; // a rest's hidden flag
constexpr uint8_t kTabStaffBits = 0xE0;  // head byte 2 bits 5-7: the staff a head is shown on

// Gives the queued bytes as a curve record. Writing through it changes the queued copy, not the
// curve on the source staff.
TTieTypeRec& TabCurve(std::vector<unsigned char>& record)
{
    return *reinterpret_cast<TTieTypeRec*>(record.data());
}

// The tablature has one staff: a curve copied from a head shown on a staff beside its own joins
// heads of the tablature's own staff.
void OnTabStaff(CBarItem& curve)
{
    if (!curve.IsTieType())
        return;
    curve.As<CTieType>().SetStartStaffField(0);
    curve.As<CTieType>().SetEndStaffField(0);
}

// The note of the voice at the position with a head on the line, and that head; null when the
// store holds none.
CRawNote* TabNoteWithHeadOn(CTrkBar& store, int voice, int16_t position, int line, int& head)
{
    // Notes are matched by position and not by time, since a curve's record names its end by
    // position and line. The head index is written only when a note is found.
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || item->Header().kind != kTabKindNote ||
            item->GetVoice() != voice || item->Rec().position != position)
            continue;
        auto& note = item->As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (note.GetHead(h).line == line) {
                head = h;
                return &note;
            }
    }
    return nullptr;
}

void SetHeadBit(CRawNote& note, int h, uint8_t bit, bool on)
{
    // The head is edited as a local copy, so it has to be stored back to take effect.
    THeadRec head = note.GetHead(h);
    head.ties = on ? uint8_t(head.ties | bit) : uint8_t(head.ties & ~bit);
    note.SetHead(h, head);
}

} // namespace

CTablatureTask* CTablatureTask::Create(CZinDoc& document)
{
    auto* task = new CTablatureTask;
    task->Init(&document, kCommand, 0);
    return task;
}

// Takes the first string, from the given one on, whose fret is at or above both the capo and the
// fixed position and below kFretLimit. With open strings 64 and 59, position 3 and no capo, pitch
// 64 would be fret 0 on the first string, which is refused, so it goes to fret 5 on the second.
// Returns -1 when no string will do.
int CTablatureTask::FindString(int pitch, int from, int& fret) const
{
    for (int s = std::max(from, 0); s < m_settings.stringCount; ++s) {
        fret = pitch - m_settings.pitches[s];
        if (fret >= m_settings.capo && fret >= m_settings.fretPosition && fret < kFretLimit)
            return s;
    }
    return -1;
}

// Derives the fret position from the lowest and highest selected pitch between the given bar and
// the last bar of the range. With span 4, first string 64, last string 40 and pitches 52 to 71,
// the highest position is 52 - 40 = 12 and the position is 71 - 4 - 64 = 3.
void CTablatureTask::ComputeWindow(int bar)
{
    int lowest = 127;
    int highest = 0;
    const int track = std::max<int>(m_range.firstTrack, 0);
    for (int b = bar; b <= m_range.lastBar && b < m_score->GetBarCount(); ++b) {
        CTrkBar* store = m_score->GetTrkBar(int16_t(track), int16_t(b));
        if (!store)
            continue;
        ForEachRecord(*store, [&](CBarItem& item) {
            if (item.IsEnd() || !IsLiveSelected(item) || !item.IsNoteOrRawNote())
                return;
            const auto& note = item.As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h) {
                lowest = std::min<int>(lowest, note.GetHead(h).pitch);
                highest = std::max<int>(highest, note.GetHead(h).pitch);
            }
        });
    }
    // The starting values 127 and 0 are still crossed when no note was found; the position set
    // before then stays.
    if (highest < lowest || m_settings.stringCount <= 0)
        return;
    const int last = m_settings.pitches[m_settings.stringCount - 1];
    // Above this fret the last string could no longer play the lowest note, so the position is
    // clamped to it.
    m_settings.highestPosition = int16_t(std::max(0, lowest - last));
    const int position = highest - gTablatureOptions.fingerSpan - m_settings.pitches[0];
    m_settings.fretPosition = int16_t(std::clamp<int>(position, 0, m_settings.highestPosition));
}

bool CTablatureTask::Prepare()
{
    const int target = m_range.firstTrack + 1;
    if (m_range.firstTrack < 0 || target >= m_score->GetTrackCount())
        return false;
    // The tuning and capo are written into the track: kept first, for undo and for Cancel.
    if (!SaveTrackArray())
        RaiseError(kErrOutOfMemory);
    CTrack& track = *m_score->GetTrack(int16_t(target));
    // A first string tuned to 0 is taken as a track without a tuning.
    if (track.GetStringTuning(0) == 0)
        track.SetDefaultTuning();
    m_settings.capo = int16_t(track.GetCapo());
    // GetStringLines is also handed m_lines, from which DoItem later takes the line of each
    // string.
    m_settings.stringCount =
        int16_t(std::clamp(track.GetStringLines(m_lines), 0, TTablatureSettings::kMaxStrings));
    for (int s = 0; s < m_settings.stringCount; ++s)
        m_settings.pitches[s] = int16_t(track.GetStringTuning(s));
    // Has to follow the reading of the strings, because the window is measured from the first and
    // the last of them.
    ComputeWindow(m_range.firstBar);
    m_settings.floating = 1;
    if (GetTaskDialogs().RunTablature(m_settings))
        return true;
    Undo();
    return false;
}

void CTablatureTask::Do()
{
    const int target = m_range.firstTrack + 1;
    if (target < m_score->GetTrackCount()) {
        CTrack& track = *m_score->GetTrack(int16_t(target));
        // The capo takes the low four bits and the high four are kept: capo 3 turns 0xA5 into
        // 0xA3.
        track.Rec().strings = uint8_t((track.Rec().strings & 0xF0) | (m_settings.capo & 0x0F));
        for (int s = 0; s < m_settings.stringCount; ++s)
            track.SetStringTuning(s, m_settings.pitches[s]);
    }
    m_slurs.clear();
    m_glissandi.clear();
    m_ties.clear();
    Execute();
    // Slurs wait until the walk is over because one may end in a later bar, and DoItem writes its
    // end line only on reaching that note.
    for (TLink& slur : m_slurs) {
        slur.store->MakeCurrent();
        CBarItem* made =
            slur.store->InsertItemCopy(*reinterpret_cast<CBarItem*>(slur.record.data()));
        if (!made)
            RaiseError(kErrOutOfMemory);
        made->Flip(0);
        made->Deselect();
        OnTabStaff(*made);
    }
    for (TLink& gliss : m_glissandi) {
        gliss.store->MakeCurrent();
        TabCurve(gliss.record).startX = 120;
        TabCurve(gliss.record).endX = -60;
        CBarItem* made =
            gliss.store->InsertItemCopy(*reinterpret_cast<CBarItem*>(gliss.record.data()));
        if (!made)
            RaiseError(kErrOutOfMemory);
        made->Deselect();
        OnTabStaff(*made);
        // Comes after the insertion, since the marks are set for the made item and it may be
        // deleted again.
        AnchorGlissando(*made, *gliss.store);
    }
}

void CTablatureTask::AnchorGlissando(CBarItem& glissando, CTrkBar& store)
{
    // The copied notes' glissando marks went while the glissandi waited to be made (a bar's
    // notes that move keep only the marks whose items they find): they go back on the heads the
    // glissando joins, or the glissando goes when the copy of its end note is not there.
    const TTieTypeRec& rec = glissando.As<CTieType>().Rec();
    const int voice = glissando.GetVoice();
    const int endBar = store.GetBarIndex() + rec.endBarOffset;
    // An end bar after the selected range gives no store, as no notes are copied there. A
    // glissando from the last selected bar with a bar offset of 1 is therefore deleted below.
    CTrkBar* endStore = rec.endBarOffset >= 0 && endBar <= m_range.lastBar
                            ? m_score->GetTrkBar(int16_t(store.GetTrackIndex()), int16_t(endBar))
                            : nullptr;
    int startHead = -1;
    int endHead = -1;
    CRawNote* start =
        TabNoteWithHeadOn(store, voice, glissando.Rec().position, rec.startLine, startHead);
    CRawNote* end = endStore ? TabNoteWithHeadOn(*endStore, voice, rec.endPosition, rec.endLine,
                                                 endHead)
                             : nullptr;
    if (start && end) {
        SetHeadBit(*start, startHead, kHeadGlissStart, true);
        SetHeadBit(*end, endHead, kHeadGlissEnd, true);
        return;
    }
    // The start head must not stay marked for a glissando that is being deleted.
    if (start)
        SetHeadBit(*start, startHead, kHeadGlissStart, false);
    glissando.Rec().flags |= kItemDeleted;
}

void CTablatureTask::ForEachVoice()
{
    // A floating position is worked out again before each bar's notes are placed, replacing the
    // one from the dialog.
    if (m_settings.floating)
        ComputeWindow(m_barIndex);
    const int target = m_trackIndex + 1;
    const bool tab =
        target < m_score->GetTrackCount() && m_score->GetTrack(int16_t(target))->IsTablature();
    SaveTrackBar(int16_t(target), m_barIndex);
    // DoItem marks here the voices that receive copies in this bar; only those are beamed and
    // filled with rests afterwards.
    std::fill(std::begin(m_voices), std::end(m_voices), false);
    CCruise::ForEachVoice();
    // Ties need not wait for later bars: DoItem has already given both their ends the line of the
    // starting head's string.
    for (TLink& tie : m_ties) {
        tie.store->MakeCurrent();
        TabCurve(tie.record).startX = 0;
        TabCurve(tie.record).endX = -30;
        if (CBarItem* made =
                tie.store->InsertItemCopy(*reinterpret_cast<CBarItem*>(tie.record.data()))) {
            made->Deselect();
            OnTabStaff(*made);
            made->Invalidate();
        } else {
            RaiseError(kErrOutOfMemory);
        }
    }
    m_ties.clear();
    if (!tab)
        return;
    CTrkBar& store = *m_score->GetTrkBar(int16_t(target), m_barIndex);
    store.MakeCurrent();
    for (int v = 0; v < 8; ++v) {
        if (!m_voices[v])
            continue;
        // The copies arrive without beams, so each voice that received notes is beamed anew, and
        // then its gaps are filled with rests.
        store.AutoBeam(v, 0);
        store.FillWithRests(v, true);
    }
    // This hides every live rest of the target bar, those that stood there before as well as the
    // ones just filled in.
    ForEachRecord(store, [](CBarItem& item) {
        if (!item.IsEnd() && !item.IsDeleted() && item.IsRest())
            item.Rec().flags |= kTabRestHidden;
    });
    // The walk goes on with the source track-bar, so that one is made current again.
    m_trkBar->MakeCurrent();
}

void CTablatureTask::DoItem()
{
    m_trkBar->MakeCurrent();
    const int target = m_trackIndex + 1;
    auto& item = m_item->As<CBarItem>();
    if (target >= m_score->GetTrackCount() || !m_score->GetTrack(int16_t(target))->IsTablature() ||
        item.Header().kind != kTabKindNote)
        return;
    auto& note = item.As<CRawNote>();
    // Added to each written pitch so that the fret is chosen for the pitch shifted by the ottava.
    const int shift = m_trkBar->GetOttavaShift(note);
    const int count = note.GetHeadCount();
    // From the top head down.
    auto headAt = [&](int k) { return note.IsStemUp() ? count - 1 - k : k; };
    {
        // A trial run that changes nothing, so a chord is either placed whole or left alone. If a
        // head finds no string, OK skips this note and Cancel ends the command through
        // kErrCancelled.
        int from = 0;
        for (int k = 0; k < count; ++k) {
            int fret = 0;
            const int s = FindString(note.GetHead(headAt(k)).pitch + shift, from, fret);
            if (s < 0) {
                const std::string text = GetResString(kTabTextBar) +
                                         std::to_string(m_barIndex + 1) + "\n" +
                                         GetResString(kTabTextRange);
                if (ShowMessage(kSeverityNote, text.c_str(), MB_OKCANCEL) == IDCANCEL)
                    RaiseError(kErrCancelled);
                return;
            }
            // The next head starts one string further on, so no two heads of a chord share a
            // string.
            from = s + 1;
        }
    }
    // Done only after the trial has passed; a note that could not be placed stays selected.
    note.Deselect();
    CTrkBar& store = *m_score->GetTrkBar(int16_t(target), m_barIndex);
    store.MakeCurrent();
    const int voice = VoiceOf(note);
    // Clears the way for the copy: at most one live item of each of these kinds goes, at the
    // note's time and in its voice, so running the command again replaces the earlier copy.
    for (uint8_t kind : {kTabKindNote, kTabKindSlur, kTabKindGliss, kTabKindTie}) {
        for (CBarItem* old = store.GetItems(); old && !old->IsEnd(); old = old->GetNext()) {
            if (!old->IsDeleted() && old->Header().kind == kind && VoiceOf(*old) == voice &&
                old->Rec().time == note.Rec().head.item.time) {
                old->MarkDeleted();
                break;
            }
        }
    }
    CBarItem* made = store.InsertItemCopy(note);
    if (!made)
        RaiseError(kErrOutOfMemory);
    CRawNote* copy = &made->As<CRawNote>();
    // The copy is taken from what RemoveMark returns each time, and the old pointer is not used
    // after the call. A null result ends the stripping early.
    while (copy->GetMarkCount() > 0) {
        CRawHead* less = copy->RemoveMark(0);
        if (!less)
            break;
        copy = &less->As<CRawNote>();
    }
    // The index is clamped to 0-7 to stay within the eight voices that ForEachVoice looks at.
    m_voices[std::clamp(voice, 0, 7)] = true;
    const bool links = gTablatureOptions.copyLinks != 0;
    // The curve searches below look in the source track-bar for the original note.
    m_trkBar->MakeCurrent();
    if (links && copy->HasSlurStart()) {
        if (CBarItem* slur = m_trkBar->FindItemStartingAt(note, kTabKindSlur))
            m_slurs.push_back(
                {std::vector<unsigned char>(slur->Bytes(), slur->Bytes() + slur->Header().length),
                 &store});
    } else if (!links) {
        copy->SetSlurStart(false);
        copy->SetSlurEnd(false);
    } else {
        copy->SetSlurStart(false);
    }
    // Lines (pedals, groups, bends, hairpins) stay with the staff's notes: the copies carry no
    // mark of them.
    copy->SetLineStart(false);
    copy->SetLineEnd(false);
    // Goes through the strings again from the top head down, as the trial did, this time writing
    // the results into the copy.
    int from = 0;
    for (int k = 0; k < copy->GetHeadCount(); ++k) {
        const int h = headAt(k);
        THeadRec head = copy->GetHead(h);
        head.pitch = uint8_t(std::clamp(head.pitch + shift, 0, 127));
        // Kept because head.line is replaced below, while a queued glissando still names its end
        // by the line on the source staff.
        const int oldLine = head.line;
        if (!links) {
            // Without links, one head that ends a tie is enough to delete the copy: the note
            // continues an earlier one and would otherwise appear as a new one.
            if (head.ties & kHeadTieEnd)
                copy->MarkDeleted();
            head.ties &= uint8_t(~(kHeadTieStart | kHeadTieEnd | kHeadGlissStart | kHeadGlissEnd));
        } else {
            // The original is searched with the same head index. When no tie is found the bit is
            // cleared, so the copy does not claim a tie that will not be made.
            if (head.ties & kHeadTieStart) {
                if (CBarItem* tie = m_trkBar->FindTieFrom(note, h))
                    m_ties.push_back({std::vector<unsigned char>(
                                          tie->Bytes(), tie->Bytes() + tie->Header().length),
                                      &store});
                else
                    head.ties &= uint8_t(~kHeadTieStart);
            }
            if (head.ties & kHeadGlissStart) {
                if (CBarItem* gliss = m_trkBar->FindGlissandoFrom(note, h))
                    m_glissandi.push_back(
                        {std::vector<unsigned char>(gliss->Bytes(),
                                                    gliss->Bytes() + gliss->Header().length),
                         &store});
                else
                    head.ties &= uint8_t(~kHeadGlissStart);
            }
        }
        int fret = 0;
        const int s = FindString(head.pitch, from, fret);
        if (s >= 0) {
            // Stored before SetHeadType and read back after it; otherwise the SetHead at the end
            // of the loop would put the old head type back.
            copy->SetHead(h, head);
            // The fret shown counts from the capo: pitch 67 on a string tuned to 64 with capo 2 is
            // fret 3 and shows as 1.
            copy->SetHeadType(h, fret - m_settings.capo + kHeadFirstFret);
            head = copy->GetHead(h);
            head.line = m_lines[s];
            head.trill &= uint8_t(~kTabStaffBits);
            CRawNote::SetColumn(head, kColumnNormal);
            from = s + 1;
            // The start bit is still set only if this head's tie was queued just above, so the
            // last entry is the right one. Both ends get the same line.
            if (links && (head.ties & kHeadTieStart) && !m_ties.empty())
                TabCurve(m_ties.back().record).startLine = TabCurve(m_ties.back().record).endLine =
                    m_lines[s];
            if (links && (head.ties & kHeadGlissStart) && !m_glissandi.empty())
                TabCurve(m_glissandi.back().record).startLine = m_lines[s];
            // Looks from the newest glissando back for one that ends at this position on the
            // head's old line, and moves that end to the string's line.
            if (links && (head.ties & kHeadGlissEnd))
                for (auto it = m_glissandi.rbegin(); it != m_glissandi.rend(); ++it)
                    if (TabCurve(it->record).endPosition == copy->Rec().head.item.position &&
                        TabCurve(it->record).endLine == oldLine) {
                        TabCurve(it->record).endLine = m_lines[s];
                        break;
                    }
        }
        copy->SetHead(h, head);
    }
    // Slurs are tied to the note and not to a single head, so both their ends take the line of
    // head 0, read here after the loop has moved it.
    if (links && copy->HasSlurStart() && !m_slurs.empty())
        TabCurve(m_slurs.back().record).startLine = copy->GetHead(0).line;
    if (links && copy->HasSlurEnd())
        for (auto it = m_slurs.rbegin(); it != m_slurs.rend(); ++it)
            if (TabCurve(it->record).endPosition == copy->Rec().head.item.position) {
                TabCurve(it->record).endLine = copy->GetHead(0).line;
                break;
            }
    store.MakeCurrent();
    // The beam flag came over with the source note but no beam was copied; ForEachVoice makes the
    // tablature's own.
    copy->SetBeamed(false);
    if (!gTablatureOptions.showStems)
        copy->Rec().notation |= kNotationNoStem;
    copy->Invalidate();
    m_trkBar->MakeCurrent();
}

/*
 * Turns a verse's syllable records into lyric items in the track-bars, in steps that can be
 * undone. ApplyLyrics reads the syllables, lists just enough notes, lets AssignNotes pair the two
 * by index, saves the bars or systems concerned, clears the old items, inserts the new ones and,
 * if asked, has Relayout space the bars again. Init must come first, since the other methods work
 * on the score and track it sets. m_firstCleared and m_lastCleared carry the bars ClearOldLyrics
 * touched back to ApplyLyrics, so that their systems are saved and laid out too.
 */
#include "editing/LyricTask.h"

#include "editing/LyricWindowHost.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/LyricArray.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Lyric.h"
#include "notation/LyricLine.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <new>

namespace {

constexpr int16_t kEndPosition = 1023; // the end entry's position, 1/1024 of the bar

// Items marked deleted stay linked in their bar, so walks over the items have to filter them out
// here.
bool IsLiveLyric(const CBarItem& item)
{
    return !item.IsDeleted() && item.Header().kind == CLyric::kKind;
}

// Calls visit for every live sung syllable of the track's bars (the bar index given along).
template <class TVisit> void ForEachLyric(CScore& score, int16_t track, TVisit visit)
{
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CTrkBar* trkBar = score.GetTrkBar(track, b);
        if (!trkBar)
            continue;
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (IsLiveLyric(*item))
                visit(b, item->As<CLyric>());
    }
}

} // namespace

CLyricTask::CLyricTask() = default;

CLyricTask::~CLyricTask() = default;

void CLyricTask::Init(CZinDoc* document, int16_t track, int16_t line)
{
    CScoreTask::Init(document, kNameId);
    SetRedrawAll(true);
    m_trackIndex = track;
    m_lineIndex = line;
    // The base Init has to run before this, as the copy is made from m_score. If the copy fails
    // the task can still run, but it is flagged as not undoable.
    m_savedLyrics.reset(static_cast<CLyricArray*>(m_score->GetLyricArray()->Clone()));
    if (!m_savedLyrics)
        SetUndoable(false);
    if (line >= 0)
        if (const CLyricLine* verse = m_score->GetLyricLine(line))
            SaveRange(track, verse->Rec().startBar, track, verse->Rec().startBar);
}

void CLyricTask::KeepLyrics(std::unique_ptr<CLyricArray> lyrics)
{
    // Call it after Init, which would overwrite these verses with its own copy. Null leaves Init's
    // copy in place.
    if (lyrics)
        m_savedLyrics = std::move(lyrics);
}

bool CLyricTask::HasLyricItems(int16_t track, int16_t line) const
{
    bool found = false;
    // ForEachLyric has no early exit, so the flag is or-ed and later syllables of other verses
    // cannot reset it.
    ForEachLyric(*m_score, track,
                 [&](int16_t, CLyric& lyric) { found = found || lyric.Rec().verse == line; });
    return found;
}

bool CLyricTask::ClearOldLyrics(int16_t line, int16_t fromBar, int16_t fromTime, int16_t toBar,
                                int16_t toTime)
{
    CScore& score = *m_score;
    const CLyricLine* verse = score.GetLyricLine(line);
    const int verseNumber = verse ? verse->Rec().verse : -1;
    // Compares bar and time as one position, both ends included. From (3, 480) to (5, 0), time 240
    // of bar 3 is outside, all of bar 4 is inside, and of bar 5 only time 0 is.
    auto inSpan = [&](int16_t bar, int16_t time) {
        if (bar < fromBar || bar > toBar)
            return false;
        if (bar == fromBar && time < fromTime)
            return false;
        return bar != toBar || time <= toTime;
    };
    // The verse's own syllables go wherever they are. Another verse with the same number would
    // share the row of the new syllables, so it gives way too, but only in the task's track and
    // inside the span.
    auto removes = [&](int16_t track, int16_t bar, const CLyric& lyric) {
        if (lyric.Rec().verse == line)
            return true;
        if (track != m_trackIndex || !inSpan(bar, lyric.Rec().item.time))
            return false;
        const CLyricLine* other = score.GetLyricLine(lyric.Rec().verse);
        return other && other->Rec().verse == verseNumber;
    };
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            CTrkBar* trkBar = score.GetTrkBar(t, b);
            bool barSaved = false;
            for (CBarItem* item = trkBar ? trkBar->GetItems() : nullptr; item && !item->IsEnd();
                 item = item->GetNext()) {
                if (!IsLiveLyric(*item) || !removes(t, b, item->As<CLyric>()))
                    continue;
                // The track-bar is saved once, just before its first syllable is marked, so bars
                // without a match are not saved and the saved state still shows the syllable live.
                if (!barSaved && !SaveTrackBar(t, b))
                    return false;
                barSaved = true;
                item->MarkDeleted();
                // The starting values 32767 and -1 let min and max work from the first hit on. The
                // range grows over repeated calls on the same task.
                m_firstCleared = std::min(m_firstCleared, b);
                m_lastCleared = std::max(m_lastCleared, b);
            }
        }
    }
    return true;
}

std::vector<int> CLyricTask::AssignNotes(const std::vector<TSyllableState>& syllables,
                                         const std::vector<TListedNote>& notes) const
{
    const bool skipTied = gPreferences.skipTiedInLyrics != 0;
    const int listed = int(notes.size());
    std::vector<int> placed(syllables.size(), -1);
    // Index of the next free note. A space moves it on without placing anything, so for word,
    // space, word the two words get notes 0 and 2.
    int a = 0;
    for (std::size_t j = 0; j < syllables.size(); ++j) {
        const TSyllableState& syllable = syllables[j];
        if (syllable.space) {
            ++a;
            continue;
        }
        const TSyllableState* before = j > 0 ? &syllables[j - 1] : nullptr;
        if (syllable.hyphen && a > 0 && before && !before->space) {
            // The hyphen goes on the note of the syllable before it, and not at all when that
            // syllable found no note.
            if (placed[j - 1] < 0)
                continue;
            // Steps back to the note just used; the increment after placing restores the index.
            // For word, hyphen, word the notes are 0, 0 and 1.
            --a;
        } else if (skipTied && a > 0 && a < listed && notes[std::size_t(a)].tiedIn && before &&
                   !before->extended) {
            // With notes 0, 1 (tied in) and 2, two plain words go on 0 and 2. If the first is
            // extended, its extender takes note 1 and the next word note 2. The very first note is
            // used even when it is tied in.
            while (a < listed && notes[std::size_t(a)].tiedIn)
                ++a;
        }
        if (a < listed) {
            placed[j] = a;
            ++a;
        }
        // Otherwise there is no note left for the syllable ("Lyric Problem"): it is dropped.
    }
    return placed;
}

bool CLyricTask::Relayout(int16_t first, int16_t last)
{
    CScore& score = *m_score;
    const int lastTrack = score.GetTrackCount() - 1;
    // Callers may pass a negative start or a bar past the end; after clamping, an empty range does
    // nothing and succeeds.
    first = std::max<int16_t>(first, 0);
    last = std::min<int16_t>(last, int16_t(score.GetBarCount() - 1));
    int32_t doneLine = -1;
    for (int16_t b = first; b <= last; ++b) {
        CBar* bar = score.GetBar(b);
        if (!bar)
            continue;
        bar->MakeCurrent();
        if (!bar->Respace(0, lastTrack))
            return false;
    }
    // A second pass, because a system's widths depend on all its bars, which must be spaced first.
    // Neighbouring bars of one system trigger a single reset: bars in systems 1, 1, 2, 2 give two
    // resets.
    for (int16_t b = first; b <= last; ++b) {
        const CBar* bar = score.GetBar(b);
        const int32_t lineIndex = bar ? bar->GetLineIndex() : -1;
        if (lineIndex < 0 || lineIndex == doneLine)
            continue;
        doneLine = lineIndex;
        CLine* system = score.GetLine(int16_t(lineIndex));
        if (system && !system->ResetBarWidths(false))
            return false;
    }
    return true;
}

bool CLyricTask::ApplyLyrics(int16_t line, bool relayout, bool undoOnFailure)
{
    CScore& score = *m_score;
    const CLyricLine* verse = score.GetLyricLine(line);
    if (!verse)
        return false;
    const int voice = verse->Rec().voice & 7;
    const uint8_t verseNumber = verse->Rec().verse;
    const int16_t startBar = verse->Rec().startBar;
    const int16_t track = m_trackIndex;
    const int16_t barCount = score.GetBarCount();

    std::vector<TSyllableState> syllables;
    std::vector<TListedNote> notes;
    std::vector<int> placed;
    int16_t lastLooked = startBar;
    try {
        // The syllables, and how many notes they need.
        TLyricTables tables;
        const int count = verse->GetTables(tables) ? tables.syllableCount : 0;
        syllables.reserve(std::size_t(count));
        int needed = 0;
        for (int j = 0; j < count; ++j) {
            const TLyricSyllable& record = *verse->GetSyllable(j);
            const int kind = record.fontAndFlag & kSyllableCarriedBits;
            TSyllableState syllable{record.width, kind == kSeparatorHyphen, kind == kSeparatorSpace,
                                    false};
            // Extenders chain: in word, extender, extender the first extender marks the word and
            // the second marks the first extender, so each can take a tied note in AssignNotes.
            if (kind == kSeparatorExtender && j > 0 && !syllables.back().space &&
                !syllables.back().extended)
                syllables.back().extended = true;
            // A hyphen after a word shares that word's note and needs none itself; one that comes
            // first or follows a space counts as a syllable of its own.
            if (!(syllable.hyphen && j > 0 && !syllables.back().space))
                ++needed;
            syllables.push_back(syllable);
        }

        // The voice's notes from the starting bar on, in time order.
        const bool trackExists = track >= 0 && track < score.GetTrackCount();
        // Stops as soon as enough notes are listed, so lastLooked ends as the bar of the last note
        // needed, or the score's last bar when notes run short.
        for (int16_t b = std::max<int16_t>(startBar, 0);
             trackExists && b < barCount && int(notes.size()) < needed; ++b) {
            lastLooked = b;
            CTrkBar* trkBar = score.GetTrkBar(track, b);
            for (CBarItem* item = trkBar ? trkBar->GetItems() : nullptr;
                 item && !item->IsEnd() && int(notes.size()) < needed; item = item->GetNext()) {
                if (item->IsDeleted() || item->Header().kind != CNote::kKind ||
                    item->GetVoice() != voice)
                    continue;
                // Each tied-in note raises the need by one, as AssignNotes may pass over it. Two
                // syllables on notes 0, 1 (tied in) and 2 raise the need to 3, so note 2 is listed
                // as well.
                const bool tiedIn = (item->As<CRawNote>().GetHead(0).ties & kHeadTieEnd) != 0;
                notes.push_back({tiedIn, b, item->Rec().position, item->Rec().time});
                if (tiedIn)
                    ++needed;
            }
        }
        // Up to here the score is unchanged, so running out of memory can simply return false with
        // nothing to undo.
        placed = AssignNotes(syllables, notes);
    } catch (const std::bad_alloc&) {
        return false;
    }

    int firstNote = -1;
    int lastNote = -1;
    for (int n : placed) {
        if (n < 0)
            continue;
        if (firstNote < 0)
            firstNote = n;
        lastNote = std::max(lastNote, n);
    }
    if (firstNote < 0) {
        // Nothing to place: what the verse placed before goes all the same, so that an emptied
        // verse leaves no syllables behind.
        if (!ClearOldLyrics(line, 1, 0, 0, 0))
            return false;
        // The span from bar 1 to bar 0 is empty, so only this verse's own syllables were removed.
        // If m_lastCleared is still -1 there were none, and the document is not marked modified.
        if (m_lastCleared < 0)
            return true;
        if (relayout) {
            for (int16_t b = m_firstCleared; b <= m_lastCleared; ++b)
                if (const CBar* bar = score.GetBar(b);
                    bar && !SaveLine(int16_t(bar->GetLineIndex())))
                    return false;
            if (!SaveAll() || !Relayout(m_firstCleared, m_lastCleared))
                return false;
            score.CountVerses();
        }
        m_document->MarkModified(true);
        return true;
    }

    // Keep what changes: the systems of the bars concerned, or the track's bars.
    const TListedNote& first = notes[std::size_t(firstNote)];
    const TListedNote& last = notes[std::size_t(lastNote)];
    const int16_t firstBar = std::min(startBar, first.bar);
    const int16_t lastBar =
        std::min<int16_t>(std::max<int16_t>(int16_t(lastLooked + 1), last.bar), barCount - 1);
    int32_t savedLine = -1;
    for (int16_t b = std::max<int16_t>(firstBar, 0); b <= lastBar; ++b) {
        if (relayout) {
            const CBar* bar = score.GetBar(b);
            const int32_t lineIndex = bar ? bar->GetLineIndex() : -1;
            if (lineIndex == savedLine)
                continue;
            // Bars of one system follow each other, so remembering the last index is enough to
            // save each system once.
            savedLine = lineIndex;
            if (!SaveLine(int16_t(lineIndex)))
                return false;
        } else if (!SaveTrackBar(track, b)) {
            return false;
        }
    }
    // Must run before the insertion: new syllables carry the same verse index and would be removed
    // with the old ones. The span starts at the first listed note, even if a leading space skipped
    // it.
    if (!ClearOldLyrics(line, notes.front().bar, notes.front().time, last.bar, last.time))
        return false;
    // Old syllables may lie outside firstBar..lastBar, and the systems of those bars are laid out
    // again below as well.
    if (relayout)
        for (int16_t b = std::max<int16_t>(m_firstCleared, 0); b <= m_lastCleared; ++b)
            if (const CBar* bar = score.GetBar(b); bar && !SaveLine(int16_t(bar->GetLineIndex())))
                return false;

    // One sung syllable for every syllable that found a note.
    const TListedNote endEntry{false, lastLooked, kEndPosition, 0};
    const int count = int(syllables.size());
    bool inserted = true;
    for (int j = 0; j < count && inserted; ++j) {
        const int n = placed[std::size_t(j)];
        if (n < 0)
            continue;
        const TListedNote& note = notes[std::size_t(n)];
        const TListedNote& next =
            std::size_t(n + 1) < notes.size() ? notes[std::size_t(n + 1)] : endEntry;
        CTrkBar* trkBar = score.GetTrkBar(track, note.bar);
        CBarItem* item = trkBar ? trkBar->InsertNewItem(CLyric::kKind, note.time) : nullptr;
        if (!item) {
            inserted = false;
            break;
        }
        item->InitAt(voice, note.time, note.position);
        TLyricRec& rec = item->As<CLyric>().Rec();
        const TSyllableState& syllable = syllables[std::size_t(j)];
        // For the last listed note the end entry stands in as the next one: a note in bar 4 gets
        // the flag if the search went on to bar 6, but not if it ended in bar 4.
        const bool nextBar = next.bar > note.bar;
        rec.row = verseNumber;
        // This is the verse line's index, by which ClearOldLyrics and HasLyricItems find the
        // syllable again; row holds the verse number instead.
        rec.verse = line;
        rec.syllable = int16_t(j);
        rec.connector =
            uint8_t((syllable.hyphen ? kLyricCentred : 0) | (syllable.extended ? kLyricLine : 0) |
                    (nextBar ? kLyricNextBar : 0));
        // A hyphen between two syllables of one bar sits midway between their texts.
        rec.centreShift = 0;
        // Neighbours 40 and 20 wide give a shift of 5, and 20 and 40 give -5. The index tests keep
        // both neighbours inside the list.
        if (syllable.hyphen && j > 0 && j < count - 1 && !nextBar)
            rec.centreShift = int16_t(
                (syllables[std::size_t(j - 1)].width - syllables[std::size_t(j + 1)].width) / 4);
    }
    if (!inserted) {
        if (undoOnFailure)
            Undo();
        return false;
    }
    if (relayout) {
        // When nothing was cleared, 32767 and -1 leave the bounds at firstBar and last.bar.
        const int16_t from = std::min<int16_t>(firstBar, m_firstCleared);
        const int16_t to = std::max<int16_t>(last.bar, m_lastCleared);
        if (!SaveAll() || !Relayout(from, to))
            return false;
        score.CountVerses();
        m_document->MarkModified(true);
    }
    return true;
}

void CLyricTask::Undo()
{
    if (m_savedLyrics) {
        // The arrays trade places, so m_savedLyrics then holds the verses just replaced and the
        // next call brings them back. The release is needed because the score now owns the old
        // copy.
        CStdArray* live = m_score->ExchangeArray(kScoreLyrics, m_savedLyrics.get());
        if (live) {
            (void)m_savedLyrics.release(); // the score owns it now
            m_savedLyrics.reset(static_cast<CLyricArray*>(live));
        }
    }
    ILyricWindowHost& window = GetLyricWindowHost();
    // The window's former verse is kept for the opposite step, in the same way as the arrays.
    m_lineIndex = window.ExchangeCurrentVerse(*m_document, m_lineIndex);
    CScoreTask::Undo();
    window.VersesChanged(*m_document);
    m_score->CountVerses();
}

// The score-wide passes that bring derived data back in line with the records after a change:
// renumbering, repeat targets and the running attributes.
#include "model/Score.h"

#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/BarItem.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreContextSaver.h"
#include "model/StaffArray.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"
#include "notation/PitchSpeller.h"

#include <algorithm>
#include <cstring>

namespace {

// Jump-mark subtypes (the byte after the bar-item header of jumpers, text jumps and endings).
enum EJumpKind : uint8_t
{
    kJumpSegno = 0,
    kJumpCoda = 1,
    kJumpToCoda = 2,
    kJumpDalSegnoCoda = 3,
    kJumpDalSegnoFine = 4,
    kJumpDaCapoCoda = 5,
    kJumpDaCapoFine = 6,
    kJumpFine = 7,
    kJumpEndRepeat = 8,
    kJumpEnding = 9,
    kJumpSecondEnding = 10,
};

// Fields of a jump mark.
constexpr int kJumpPassOffset = 16;   // pass counter; an ending's chained ending count
constexpr int kJumpTargetOffset = 20; // target bar index (int16); an ending's span in bars
constexpr int kJumpMinLength = kJumpTargetOffset + 2;

// How many marks the repeat pass keeps open at once; further ones are ignored.
constexpr int kSegnoStack = 16;
constexpr int kToCodaStack = 16;
constexpr int kStartRepeatStack = 64;

// The field is copied out byte by byte, so the record needs no alignment. Callers test
// HasJumpFields first, because the two bytes at offset 20 exist only in a record of at least 22
// bytes.
int16_t GetTarget(const CBarItem& mark)
{
    int16_t value;
    std::memcpy(&value, mark.Bytes() + kJumpTargetOffset, sizeof(value));
    return value;
}

void SetTarget(CBarItem& mark, int16_t value)
{
    std::memcpy(mark.Bytes() + kJumpTargetOffset, &value, sizeof(value));
}

// An ending's span in bars; a span below 1 would never let a walk advance and counts as 1.
int EndingSpan(const CBarItem& ending)
{
    return std::max<int>(1, GetTarget(ending));
}

// Old or short records can lack the target field. The passes below skip such a mark entirely, so
// neither its pass byte nor its target is read or written.
bool HasJumpFields(const CBarItem& mark)
{
    return mark.Header().length >= kJumpMinLength;
}

// ---- bar numbers ----

// Whether the bar counts when bars are numbered under the numbering item (its own or the one it
// inherits).
bool ShowsBarNumber(CBar& bar)
{
    return bar.ShowsBarNumber(bar.GetBarNumberItem(false));
}

// ---- key signatures ----

constexpr uint8_t kKindClef = 18;
constexpr uint8_t kKindKeySig = 23;
constexpr uint8_t kKindTempo = 28;
constexpr int kClefCodeOffset = 14; // a clef change's clef code
// Fields of a key signature.
constexpr int kKeyOffset = 14;
// The previous key, the clef and the symbol count are derived: PropagateAttributes rewrites them
// from the running state at each live key signature. The key at offset 14 is the input and is left
// alone.
constexpr int kPreviousKeyOffset = 15;
constexpr int kKeyFlagsOffset = 17;
constexpr int kKeyClefOffset = 18;
constexpr int kKeySymbolsOffset = 19;
constexpr int kKeySigLength = 24;
// This bit is cleared and set again by each attribute pass, depending on whether the bar opens a
// system. The two bits after it are only read there.
constexpr uint8_t kKeyAtSystemStart = 0x01; // the staff shows it at the system start
constexpr uint8_t kKeyAnnounced = 0x02;     // announced at the end of the preceding bar
constexpr uint8_t kKeyNaturalsApart = 0x04; // the naturals stand before the barline
// A tempo mark's quarter-note tempo.
constexpr int kTempoOffset = 16;
// Layout units one key-signature symbol takes.
constexpr int kSymbolWidth = 120;

int16_t GetShortAt(const CBarItem& item, int offset)
{
    int16_t value;
    std::memcpy(&value, item.Bytes() + offset, sizeof(value));
    return value;
}

// Returns null when the system has no staff array or fewer staves than the score has tracks, so
// callers that loop over tracks have to test the result.
CStaff* StaffRecord(const CLine& line, int t)
{
    CStaffArray* staves = line.GetStaves();
    if (!staves || t < 0 || t >= staves->GetCount())
        return nullptr;
    return static_cast<CStaff*>(staves->GetElement(int16_t(t)));
}

} // namespace

// Works in two passes. The first walks the bars in order and resolves jump marks with small
// stacks, so a mark is matched with the nearest open partner before it. The second counts chained
// endings and relies on the first having reset their counters and cut their spans to the score.
// Bar indexes are stored in the marks, so this must run again after bars are inserted or removed.
void CScore::UpdateRepeats()
{
    const int barCount = GetBarCount();
    if (barCount <= 0)
        return;
    CScoreContextSaver saver;
    gScoreContext.score = this;

    int segnos[kSegnoStack] = {};
    int segnoCount = 0;
    CBarItem* toCodas[kToCodaStack] = {};
    int toCodaCount = 0;
    int startRepeats[kStartRepeatStack] = {}; // entry 0 stays bar 0 until something is stacked
    int startRepeatCount = 0;

    for (int b = 0; b < barCount; ++b) {
        CBar* bar = GetBar(int16_t(b));
        // The start barline is stacked before the bar's own marks are read, so a repeat of a
        // single bar finds itself: a start and an end repeat both in bar 5 give target 5.
        if (bar->GetStartBarline() == kBarlineStartRepeat && startRepeatCount < kStartRepeatStack)
            startRepeats[startRepeatCount++] = b;
        const int marks = bar->CountJumpers();
        for (int j = 0; j < marks; ++j) {
            CBarItem* mark = bar->GetJumper(j);
            if (!mark || !HasJumpFields(*mark))
                continue;
            switch (mark->Bytes()[kSubtypeOffset]) {
            case kJumpSegno:
                // A segno is only a destination and has no target itself. Its bar index is kept
                // for a later dal segno.
                SetTarget(*mark, -1);
                if (segnoCount < kSegnoStack)
                    segnos[segnoCount++] = b;
                break;
            case kJumpCoda:
                SetTarget(*mark, -1);
                // A coda closes the latest to-coda still open. With a to-coda in bar 12 and a coda
                // in bar 20, the mark in bar 12 gets target 20. A coda with no open to-coda
                // changes no other mark.
                if (toCodaCount > 0)
                    SetTarget(*toCodas[--toCodaCount], int16_t(b));
                break;
            case kJumpToCoda:
                // The target stays -1 unless a later coda fills it in, so a leftover value from an
                // earlier pass can't survive.
                SetTarget(*mark, -1);
                if (toCodaCount < kToCodaStack)
                    toCodas[toCodaCount++] = mark;
                break;
            case kJumpDalSegnoCoda:
            // Each dal segno uses up one segno, the latest first. With segnos in bars 2 and 9, the
            // first dal segno after them goes to 9 and the next one to 2.
            case kJumpDalSegnoFine:
                // Without a segno before it the target is none, whatever an earlier pass found.
                SetTarget(*mark, segnoCount > 0 ? int16_t(segnos[--segnoCount]) : int16_t(-1));
                break;
            case kJumpDaCapoCoda:
            case kJumpDaCapoFine:
                SetTarget(*mark, 0);
                break;
            case kJumpEndRepeat: {
                mark->Bytes()[kJumpPassOffset] = 0;
                // Popping lowers only the count, so entry 0 keeps its last value as the fallback
                // for an end repeat with nothing open. After a start in bar 4 and an end in bar 7,
                // another end in bar 10 without a new start also goes back to 4. Before the first
                // start repeat the fallback is bar 0.
                int target = startRepeats[0];
                while (startRepeatCount > 0) {
                    const int start = startRepeats[--startRepeatCount];
                    if (GetBar(int16_t(start))->GetStartBarline() == kBarlineStartRepeat) {
                        target = start;
                        break;
                    }
                }
                SetTarget(*mark, int16_t(target));
                break;
            }
            case kJumpEnding:
            case kJumpSecondEnding:
                // The chain count is counted again below for the endings the walk meets; one
                // it does not meet (in the last bar, or past the end of a chain that reaches the
                // last bar) counts none.
                mark->Bytes()[kJumpPassOffset] = 0;
                // Keeps the span inside the score. In a score of 20 bars, an ending in bar 18 with
                // a span of 4 would reach 22, so its span becomes 2.
                if (b + GetTarget(*mark) > barCount)
                    SetTarget(*mark, int16_t(barCount - b));
                break;
            default: // fine and unknown kinds keep their target
                break;
            }
        }
    }

    // Endings: each ending counts the endings that follow it directly, and one more when the
    // chain stops right after an end repeat.
    for (int b = 0; b >= 0 && b < barCount - 1;) {
        CBarItem* first = GetBar(int16_t(b))->GetEnding();
        if (!first || !HasJumpFields(*first)) {
            ++b;
            continue;
        }
        first->Bytes()[kJumpPassOffset] = 0;
        int at = b;
        const CBarItem* ending = first;
        for (;;) {
            // EndingSpan is at least 1, so the walk moves forward even when the stored span is 0
            // or negative.
            const int next = at + EndingSpan(*ending);
            if (next >= barCount)
                return;
            at = next;
            ending = GetBar(int16_t(at))->GetEnding();
            if (!ending || !HasJumpFields(*ending))
                break;
            // The count belongs to the ending the chain was started from; the endings passed on
            // the way are not changed here.
            ++first->Bytes()[kJumpPassOffset];
        }
        if (at > 0 && GetBar(int16_t(at - 1))->GetEndBarline() == kBarlineEndRepeat)
            ++first->Bytes()[kJumpPassOffset];
        // Steps over the first ending only, so the next one in the chain starts a count of its
        // own. Take endings in bars 4 (span 2), 6 and 7 (span 1 each), none in bar 8, and an end
        // repeat closing bar 7: bar 4 gets 2 + 1 = 3, bar 6 gets 1 + 1 = 2 and bar 7 gets 0 + 1 =
        // 1.
        b += EndingSpan(*first);
        if (b > barCount)
            break;
    }
}

void CScore::Renumber()
{
    Renumber(-1);
}

// Walks pages, their systems and the systems' bars with two running indexes, taking the stored
// line and bar counts as the layout and deriving indexes, links, start ticks and flags from them.
// A lastLine below 0 sets no limit. The walk also ends once the last bar is numbered, so pages and
// systems beyond it keep their old values.
void CScore::Renumber(int lastLine)
{
    CScoreContextSaver saver;
    gScoreContext.score = this;
    const int pageCount = GetPageCount();
    const int lineCount = GetLineCount();
    // Past lastLine nothing is touched.
    auto passed = [lastLine](int line) { return lastLine >= 0 && line > lastLine; };
    const int barCount = GetBarCount();
    // The clamp leaves tracks beyond kMaxTracks without new indexes.
    const int trackCount = std::min<int>(GetTrackCount(), kMaxTracks);

    int lineIndex = 0;
    int barIndex = 0;
    uint32_t startTime = 0;   // ticks
    int16_t shownNumbers = 0; // earlier bars that count for numbering
    int multiRestEnd = -1;
    int endingStart = -1;
    int endingEnd = -1;
    int numberSource = -1;
    bool lastBarDone = false;

    for (int p = 0; p < pageCount && !lastBarDone && !passed(lineIndex); ++p) {
        CPage* page = GetPage(int16_t(p));
        TPageRec& pageRec = page->Rec();
        page->SetIndex(int16_t(p));
        pageRec.firstLine = int16_t(lineIndex);
        page->SetLastElement(p == pageCount - 1);
        if (lineIndex >= lineCount)
            pageRec.lineCount = 0;
        // A page needs both defaults to flow systems: one missing takes both from the settings.
        if (pageRec.barsPerSystem <= 0 || pageRec.systemsPerPage <= 0) {
            pageRec.barsPerSystem = gEngraver->m_measuresPerSystem;
            pageRec.systemsPerPage = gEngraver->m_systemsPerPage;
        }
        const int pageLines = pageRec.lineCount;
        for (int s = 0;
             s < pageLines && lineIndex < lineCount && !lastBarDone && !passed(lineIndex); ++s) {
            CLine* line = GetLine(int16_t(lineIndex));
            TLineRec& lineRec = line->Rec();
            lineRec.pageIndex = int16_t(p);
            // The link is one more than the page index, so page 0 is stored as 1.
            lineRec.pageLink = uint32_t(p + 1);
            line->SetIndex(int16_t(lineIndex));
            lineRec.firstBar = int16_t(barIndex);
            lineRec.firstBarLink = 0;
            // Both marks are cleared before being set again, because a system may have moved
            // within its page. The only system of a page gets both.
            uint8_t flags = lineRec.systemFlags & ~(kLineFirstOnPage | kLineLastOnPage);
            if (s == 0)
                flags |= kLineFirstOnPage;
            if (s == pageLines - 1)
                flags |= kLineLastOnPage;
            lineRec.systemFlags = flags;
            line->SetLastElement(lineIndex == lineCount - 1);
            if (barIndex >= barCount)
                lineRec.barCount = 0;
            // Limits the walk to the bars that are left. The system's stored count is not lowered
            // by this.
            const int lineBars = std::min<int>(lineRec.barCount, barCount - barIndex);

            for (int t = 0; t < trackCount; ++t) {
                CTrack* track = GetTrack(int16_t(t));
                track->SetIndex(int16_t(t));
                track->SetLastElement(t == trackCount - 1);
                if (CStaff* staff = StaffRecord(*line, t)) {
                    staff->SetIndex(int16_t(t));
                    staff->SetLastElement(t == trackCount - 1);
                }
                CTrkBarArray& trkBars = *GetTrkBarArray(t);
                // barIndex doesn't move until the bar loop further down, so every track starts
                // here from the system's first bar.
                for (int u = 0; u < lineBars; ++u) {
                    const int b = barIndex + u;
                    if (b >= trkBars.GetCount())
                        break; // a short array is left for the consistency check to report
                    auto* trkBar = static_cast<CTrkBar*>(trkBars.GetAt(int16_t(b)));
                    trkBar->SetTrackIndex(t);
                    trkBar->SetBarIndex(b);
                    trkBar->SetLastElement(b == barCount - 1);
                    // Track-bars past the last bar go, releasing their items.
                    if (b == barCount - 1 && trkBars.GetCount() > barCount)
                        trkBars.SetSize(int16_t(barCount));
                }
            }

            for (int u = 0; u < lineBars; ++u) {
                CBar* bar = GetBar(int16_t(barIndex));
                TBarRec& barRec = bar->Rec();
                // The start is the sum of the durations of all earlier bars, which is why
                // startTime grows only after the bar has been stored.
                barRec.startTick = startTime;
                bar->SetIndex(int16_t(barIndex));
                bar->SetLineIndex(lineIndex);
                barRec.endingSource = -1;
                // Holds the number of counting bars before this one, not including it. If bar 0
                // doesn't count and the following bars do, bars 0, 1 and 2 get 0, 0 and 1.
                barRec.countedNumber = shownNumbers;
                bar->SetLastElement(barIndex == barCount - 1);

                // Covers the bars after the head of a multi-bar rest. A span of 4 in bar 10 sets
                // the end to 14, so bars 11 to 13 get the flag and bar 14 clears it.
                if (barIndex < multiRestEnd) {
                    barRec.barFlags |= kBarInMultiRest;
                } else {
                    barRec.barFlags &= uint8_t(~kBarInMultiRest);
                    multiRestEnd = -1;
                }
                // The head itself is never marked as covered, even when it lies inside an earlier
                // rest; its own span then replaces the earlier one.
                if (barRec.multiRestSpan > 0) {
                    barRec.barFlags &= uint8_t(~kBarInMultiRest);
                    multiRestEnd = std::min(barCount, barIndex + barRec.multiRestSpan);
                }

                // This test comes before the bar's own ending is looked up, so an ending's first
                // bar doesn't name itself as source. An ending in bar 8 with a span of 3 gives
                // endingEnd 10, and bars 9 and 10 get source 8.
                if (barIndex <= endingEnd)
                    barRec.endingSource = int16_t(endingStart);
                else
                    endingStart = -1;
                if (const CBarItem* ending = bar->GetCachedEnding();
                    ending && HasJumpFields(*ending)) {
                    endingStart = barIndex;
                    endingEnd = barIndex + GetTarget(*ending) - 1;
                }

                // A bar with its own numbering item becomes the source for the bars after it, and
                // its own barNumberSource is left as it was. Before the first such item the source
                // is -1.
                if (bar->GetCachedBarNumber())
                    numberSource = barIndex;
                else
                    barRec.barNumberSource = int16_t(numberSource);

                startTime += uint32_t(std::max<int>(0, bar->GetDuration()));
                if (ShowsBarNumber(*bar))
                    ++shownNumbers;
                if (barIndex == barCount - 1)
                    lastBarDone = true;
                ++barIndex;
            }
            ++lineIndex;
        }
    }
    // Repeats are resolved over the whole score even when lastLine stopped the renumbering early,
    // since a jump can reach across any number of systems.
    UpdateRepeats();
}

void CScore::PropagateAttributes()
{
    PropagateAttributes(-1);
}

// Carries clef, key, meter and tempo from the start of the score through each system and bar,
// writing the running values into the records on the way. The walk always starts at system 0,
// because the state at a later system depends on every change before it; lastLine only sets where
// it ends. Renumbering should come first if the layout changed, as the items are found through bar
// indexes.
void CScore::PropagateAttributes(int lastLine)
{
    const int lineCount =
        lastLine >= 0 ? std::min<int>(GetLineCount(), lastLine + 1) : GetLineCount();
    const int barCount = GetBarCount();
    const int trackCount = std::min<int>(GetTrackCount(), kMaxTracks);
    if (lineCount <= 0 || barCount <= 0)
        return;
    CScoreContextSaver saver;
    gScoreContext.score = this;

    uint8_t clefs[kMaxTracks] = {};
    uint8_t keys[kMaxTracks] = {};
    CLine* firstLine = GetLine(0);
    for (int t = 0; t < trackCount; ++t) {
        // The first system's staves supply the starting clefs and keys. A track without a staff
        // there starts with 0 for both.
        if (const CStaff* staff = StaffRecord(*firstLine, t)) {
            clefs[t] = uint8_t(staff->GetClef());
            keys[t] = uint8_t(staff->GetKey());
        }
    }
    TMeter meter = GetBar(0)->Rec().meter;
    int16_t tempo = GetBar(0)->Rec().tempo;
    int barIndex = 0;
    CBar* previousBar = nullptr;
    CLine* previousLine = nullptr;

    for (int j = 0; j < lineCount; ++j) {
        CLine* line = GetLine(int16_t(j));
        TLineRec& lineRec = line->Rec();
        lineRec.staffSpace = 0;
        const int staffCount =
            std::min<int>(trackCount, line->GetStaves() ? line->GetStaves()->GetCount() : 0);
        for (int t = 0; t < staffCount; ++t) {
            CStaff* staff = StaffRecord(*line, t);
            const TTrackRec& track = GetTrack(int16_t(t))->Rec();
            TStaffRec& staffRec = staff->Rec();
            // The staff gets the values in force before the system's first bar. A key change in
            // that bar corrects the staff's key later.
            staffRec.clef = clefs[t];
            staffRec.key = keys[t];
            // The clef shows when the track has clefs switched on, the staff doesn't suppress it,
            // and the track doesn't limit clefs to the first system.
            const bool clefShown = !(j > 0 && (track.staffFlags & kStaffHideClefs)) &&
                                   (track.staffFlags & kStaffClef) &&
                                   !(staffRec.flagsB & kStaffBNoClef);
            staff->SetFlagB(kStaffBStartClef, clefShown);
            const bool showsKeys = (track.staffFlags & kStaffKeySignature) != 0;
            const bool hidesStaffKeys = (track.kindByte & 0x01) != 0;
            staff->SetFlagB(kStaffBNoStartKey, !showsKeys || (j > 0 && hidesStaffKeys));
            // Only system 0 shows the meter by default. On a later system the flag is set again
            // below if its first bar changes the meter.
            staff->SetFlagB(kStaffBStartMeter, (track.staffFlags & kStaffTimeSignature) &&
                                                   !(staffRec.flagsB & kStaffBNoMeter) && j == 0);
            // The system takes the widest line spacing among its staves other than tablature, and
            // the height of that same staff. On a tie the upper staff stays.
            if (staffRec.lineSpacing > lineRec.staffSpace && staffRec.clef != kClefTablature) {
                lineRec.staffSpace = staffRec.lineSpacing;
                lineRec.staffSize = int16_t(staff->GetStaffHeight());
            }
        }
        // No staff set a spacing, for example because all are tablature, so staff 0 supplies it.
        // The staff size is left as it was.
        if (lineRec.staffSpace == 0) {
            if (const CStaff* staff = StaffRecord(*line, 0))
                lineRec.staffSpace = int16_t(staff->GetLineSpacing());
        }
        lineRec.firstBar = int16_t(barIndex);
        lineRec.firstBarLink = 0;

        for (int k = 0; k < lineRec.barCount && barIndex < barCount; ++k) {
            CBar* bar = GetBar(int16_t(barIndex));
            TBarRec& barRec = bar->Rec();
            barRec.tempo = tempo;
            barRec.keyWidth = 0;
            barRec.courtesyWidth = 0;
            barRec.carriedSpan = 0;
            // Courtesy marks are written backwards, by the bar that follows. Clearing them here
            // works because that bar comes later in the walk.
            barRec.barFlags &= uint8_t(~(kBarShowMeter | kBarCourtesy));

            if (CItemArray* items = bar->GetItems()) {
                for (int16_t i = 0; i < items->GetCount(); ++i) {
                    auto* item = static_cast<CBarItem*>(items->GetAt(i));
                    if (!item || item->IsDeleted() || item->Header().kind != kKindTempo ||
                        item->Header().length < kTempoOffset + 2)
                        continue;
                    // The new tempo always applies to the following bars, but to this bar only if
                    // the mark stands at time 0. With 120 running, a mark of 90 in the middle of
                    // bar 4 leaves bar 4 at 120 and gives bar 5 90.
                    tempo = GetShortAt(*item, kTempoOffset);
                    if (item->Rec().time == 0)
                        barRec.tempo = tempo;
                }
            }

            for (int t = 0; t < trackCount; ++t) {
                CTrkBar* trkBar = GetTrkBar(int16_t(t), int16_t(barIndex));
                if (!trkBar)
                    continue;
                const int32_t end = trkBar->Items().FindEnd();
                unsigned char* data = trkBar->Items().GetData();
                for (int32_t offset = 0; data && offset < end;) {
                    auto* item = reinterpret_cast<CBarItem*>(data + offset);
                    // The offset moves on before any test, so skipping an item still leads to the
                    // next record.
                    offset += item->Header().length;
                    if (item->IsDeleted())
                        continue;
                    // The bar keeps the longest span of the live items in any of its tracks.
                    barRec.carriedSpan = std::max(barRec.carriedSpan, item->GetBarSpan());
                    const uint8_t kind = item->Header().kind;
                    if (kind == kKindClef && item->Header().length > kClefCodeOffset) {
                        // Items are read in stored order, so a key signature after this clef in
                        // the same bar already gets the new clef.
                        clefs[t] = item->Bytes()[kClefCodeOffset]; // the clef's value
                    } else if (kind == kKindKeySig && item->Header().length >= kKeySigLength) {
                        unsigned char* bytes = item->Bytes();
                        // Clef and previous key are stored before the symbols are counted, so the
                        // count is taken from a record that is up to date.
                        bytes[kKeyClefOffset] = clefs[t];
                        bytes[kPreviousKeyOffset] = keys[t];
                        const CKeySig& keySig = item->As<CKeySig>();
                        const int symbols = keySig.GetOwnSymbolCount();
                        bytes[kKeySymbolsOffset] = uint8_t(std::max(0, symbols));
                        bytes[kKeyFlagsOffset] &= uint8_t(~kKeyAtSystemStart);
                        const uint8_t key = bytes[kKeyOffset];
                        if (key == keys[t]) {
                            // Nothing changes here: every later walk skips it, compaction and
                            // saving drop it.
                            item->Rec().flags |= kItemDeleted;
                        } else if (k == 0) {
                            bytes[kKeyFlagsOffset] |= kKeyAtSystemStart;
                            // The staff's key was filled in before the bars were walked, so a
                            // change in the system's first bar has to be written to it here.
                            if (CStaff* staff = StaffRecord(*line, t))
                                staff->Rec().key = key;
                            if (j == 0)
                                item->Rec().flags |= kItemDeleted; // system 0 shows it at start
                            else if ((bytes[kKeyFlagsOffset] & kKeyAnnounced) && previousBar)
                                previousBar->Rec().barFlags |= kBarCourtesy;
                        } else {
                            // Tracks share one width, the widest. Four symbols in one track and
                            // two in another give max(480, 240) = 480 layout units.
                            barRec.keyWidth =
                                int16_t(std::max<int>(barRec.keyWidth, symbols * kSymbolWidth));
                            if ((bytes[kKeyFlagsOffset] & kKeyNaturalsApart) && previousBar) {
                                TBarRec& previous = previousBar->Rec();
                                // Naturals placed before the barline need room in the previous
                                // bar, again as the widest need among the tracks: three naturals
                                // take 360 units.
                                previous.courtesyWidth =
                                    int16_t(std::max<int>(previous.courtesyWidth,
                                                          keySig.CountNaturals() * kSymbolWidth));
                                previous.barFlags |= kBarCourtesy;
                            }
                        }
                        // The running key changes even when the item was just marked deleted in
                        // system 0, since later signatures are compared with it.
                        keys[t] = key;
                    }
                }
            }

            const TMeter& barMeter = barRec.meter;
            const bool showsMeter =
                (barRec.barFlags & kBarMeterChange) ||
                ((barMeter.displayFlags & (kMeterShowMain | kMeterShowComposite)) &&
                 !barMeter.IsEqual(meter));
            if (showsMeter) {
                // A change in a system's first bar is shown by the staves at the system start;
                // elsewhere the bar shows it itself and gets kBarShowMeter.
                if (k == 0) {
                    for (int t = 0; t < staffCount; ++t) {
                        CStaff* staff = StaffRecord(*line, t);
                        const uint8_t trackFlags = GetTrack(int16_t(t))->Rec().staffFlags;
                        staff->SetFlagB(kStaffBStartMeter,
                                        (trackFlags & kStaffTimeSignature) &&
                                            !(staff->Rec().flagsB & kStaffBNoMeter));
                    }
                    if ((barMeter.displayFlags & kMeterCourtesy) && barIndex != 0 && previousBar)
                        previousBar->Rec().barFlags |= kBarCourtesy;
                } else {
                    barRec.barFlags |= kBarShowMeter;
                }
            }
            // Taken over even when the meter isn't shown, so each bar is compared with the one
            // directly before it. After 4/4 and an undisplayed 3/4, a return to 4/4 counts as a
            // change.
            meter = barMeter;
            previousBar = bar;
            ++barIndex;
        }
        // A system is finished only once the next one is done: that one's first bar can give
        // this one's last bar its courtesy marks.
        if (previousLine) {
            previousLine->CalcPrefixWidth();
            previousLine->Justify();
        }
        previousLine = line;
    }
    // The last system walked has no successor to trigger its layout, so it is finished here.
    if (previousLine) {
        previousLine->CalcPrefixWidth();
        previousLine->Justify();
    }
}

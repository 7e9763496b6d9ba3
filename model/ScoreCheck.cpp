#include "model/ScoreCheck.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Durations.h"
#include "notation/Lyric.h"
#include "notation/LyricLine.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kCheckedBarPositions = 1024; // positions of a bar's note area
constexpr int kLowestStaffOffset = -2;
constexpr int kHighestStaffOffset = 2;
constexpr int kLastAccidental = kAccDoubleFlat;
constexpr int kCheckedBeamReach = 255; // a beam's end bar offset is one byte

constexpr uint8_t kKindCresc = 19;
constexpr uint8_t kKindGlissando = 21;
constexpr uint8_t kKindSlur = 27;

std::string Pitch(int pitch)
{
    static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                           "F#", "G",  "G#", "A",  "A#", "B"};
    if (pitch < 0 || pitch > 127)
        return std::to_string(pitch);
    return kNames[pitch % 12] + std::to_string(pitch / 12 - 1) + " (" + std::to_string(pitch) + ")";
}

std::string Where(const CBarItem& item)
{
    return "time " + std::to_string(item.Rec().time) + " pos " +
           std::to_string(item.Rec().position);
}

std::string KindName(const CBarItem& item)
{
    char name[32] = {};
    item.GetName(name);
    return name;
}

bool IsLineItem(const CBarItem& item)
{
    const uint8_t kind = item.Header().kind;
    return (kind >= 33 && kind <= 36) || kind == kKindCresc;
}

// The played length: the written one under the note's own tuplet ratio; a rest of the bar's
// length or longer (a whole rest in 3/4) lasts the bar, as the retiming counts it. A note of the
// bar's length in a tremolo pair lasts half the bar.
double PlayedTicks(const CRawHead& head, int barLength)
{
    const int code = head.GetValueCode();
    if (code == kValueWholeBar)
        return head.GetWrittenTicks(barLength);
    double ticks = head.GetWrittenTicks(barLength);
    if (head.Rec().tupletDivisor != 0)
        ticks = ticks * head.Rec().tupletMultiplier / head.Rec().tupletDivisor;
    if (head.IsRest() && ticks >= barLength)
        return barLength;
    return ticks;
}

// Items that keep times of their own: MIDI data and performed notes the times they were played at,
// key signatures the bar's start, and a tempo mark that is not shown its own time.
bool IsOwnTime(const CBarItem& item)
{
    return item.IsData() || item.IsRawNote() || item.IsKeySig() ||
           (item.IsTempo() && (item.Rec().flags & kItemInvisible) != 0);
}

// One track-bar as the checker reads it: its live records in run order, and per voice its notes
// and rests (kinds 144 and 128) in that order.
struct TBarRead
{
    CTrkBar* trkBar = nullptr;
    int barLength = 0;
    std::vector<CBarItem*> items;
    std::vector<CBarItem*> rhythm[8];
    std::vector<const CBarItem*> beams; // its beams, in run order
    // The notes and rests each beam covers, beam after beam, each with its bar's offset from the
    // beam's (in the order of the bars and of the voice); where each beam's run ends.
    std::vector<std::pair<const CBarItem*, int>> covered;
    std::vector<std::size_t> coveredEnd;
    // For each note or rest of rhythm, the beams (of this bar and earlier ones) that cover it.
    std::vector<int> coveringBeams[8];
    bool damaged = false;

    // Empty again, its vectors keeping their room.
    void Clear()
    {
        trkBar = nullptr;
        barLength = 0;
        items.clear();
        for (std::vector<CBarItem*>& voice : rhythm)
            voice.clear();
        beams.clear();
        covered.clear();
        coveredEnd.clear();
        for (std::vector<int>& counts : coveringBeams)
            counts.clear();
        damaged = false;
    }
};

// The reads of a thread's last check, kept for its next one: a check runs after every line of a
// test script, and the reads' vectors keep the room they grew to.
struct TKeptReads
{
    std::vector<TBarRead> reads;
    std::vector<const CBarItem*> placed; // CheckVoices's
    std::vector<std::size_t> withBeams;  // ReadAll's: the reads that hold beams
    bool inUse = false;
};

class CChecker
{
public:
    CChecker(const CScore& score, bool notes, std::vector<TScoreFinding>& findings)
        : m_score(score), m_findings(findings), m_notes(notes), m_kept(Claim(m_ownReads))
    {
    }
    ~CChecker()
    {
        if (!m_ownReads)
            m_kept->inUse = false;
    }
    CChecker(const CChecker&) = delete;
    CChecker& operator=(const CChecker&) = delete;

    // The thread's kept reads, or (while another check holds them) new ones in own.
    static TKeptReads* Claim(std::unique_ptr<TKeptReads>& own)
    {
        static thread_local TKeptReads kept;
        if (!kept.inUse) {
            kept.inUse = true;
            return &kept;
        }
        own = std::make_unique<TKeptReads>();
        return own.get();
    }

    void Run();

private:
    void Add(bool broken, int bar, int track, int voice, const char* rule,
             const std::string& details)
    {
        m_findings.push_back(TScoreFinding{broken, bar, track, voice, rule, details});
    }
    void Broken(int bar, int track, int voice, const char* rule, const std::string& details)
    {
        Add(true, bar, track, voice, rule, details);
    }
    void Note(int bar, int track, int voice, const char* rule, const std::string& details)
    {
        Add(false, bar, track, voice, rule, details);
    }

    const TBarRead* Read(int track, int bar) const;
    void ReadAll();

    void CheckPages();
    void CheckBarItems(int bar);
    void CheckTimes(int track, int bar);
    void CheckVoices(int track, int bar);
    void CheckStaffOffsets(int track, int bar);
    void CheckTies(int track, int bar);
    void CheckTieItems(int track, int bar);
    void CheckGlissandi(int track, int bar);
    void CheckSlursAndLines(int track, int bar);
    void CheckTuplets(int track, int bar);
    void CheckBeams(int track, int bar);
    void CheckLyrics(int track, int bar);

    // The note or rest after (before) the item in its voice: in its bar, else the first (last) of
    // the next (previous) bar. Grace notes are passed over unless the item is one. The bar it lies
    // in goes to barOut.
    CBarItem* NextInVoice(int track, int bar, const CBarItem& item, int& barOut) const;
    CBarItem* PreviousInVoice(int track, int bar, const CBarItem& item, int& barOut) const;
    const CBarItem* TieEndingAt(int track, int bar, const CBarItem& note,
                                const THeadRec& head) const;
    // The note of the voice at the position in the bar, with a head on the line and staff offset
    // whose tie byte holds the bit; its head index goes to headOut. Where two such heads share the
    // line (B and B sharp), the one of the pitch a tie keeps (its key, 0 for none) is taken, as
    // the editor finds a tie's heads.
    CRawNote* NoteWithHeadAt(int track, int bar, int voice, int position, int line, int staff,
                             uint8_t bit, int& headOut, int key = 0) const;
    bool StaffOffsetFits(int track, int offset) const
    {
        return offset >= kLowestStaffOffset && offset <= kHighestStaffOffset &&
               track + offset >= 0 && track + offset < m_score.GetTrackCount();
    }

    const CScore& m_score;
    std::vector<TScoreFinding>& m_findings;
    const bool m_notes; // the notes are gathered (each Note call is made under it)
    std::unique_ptr<TKeptReads> m_ownReads; // while another check holds the thread's
    TKeptReads* m_kept;
    std::vector<TBarRead>& m_reads = m_kept->reads; // track-major: track × bar count + bar
    int m_barCount = 0;
};

const TBarRead* CChecker::Read(int track, int bar) const
{
    if (track < 0 || track >= m_score.GetTrackCount() || bar < 0 || bar >= m_barCount)
        return nullptr;
    const TBarRead& read = m_reads[std::size_t(track) * std::size_t(m_barCount) + std::size_t(bar)];
    return read.trkBar ? &read : nullptr;
}

void CChecker::ReadAll()
{
    m_barCount = m_score.GetBarCount();
    const int tracks = m_score.GetTrackCount();
    m_reads.resize(std::size_t(tracks) * std::size_t(std::max(m_barCount, 0)));
    std::vector<std::size_t>& withBeams = m_kept->withBeams;
    withBeams.clear();
    for (int t = 0; t < tracks; ++t)
        for (int b = 0; b < m_barCount; ++b) {
            const std::size_t index = std::size_t(t) * std::size_t(m_barCount) + std::size_t(b);
            TBarRead& read = m_reads[index];
            read.Clear();
            CTrkBar* trkBar = m_score.GetTrkBar(int16_t(t), int16_t(b));
            const CBar* bar = m_score.GetBar(int16_t(b));
            if (!trkBar || !bar) {
                Broken(b, t, -1, "structure", "no track-bar");
                continue;
            }
            read.trkBar = trkBar;
            read.barLength = bar->GetLength();
            const CItemBlock& block = trkBar->Items();
            if (block.GetData() && block.FindEnd() < 0) {
                read.damaged = true;
                Broken(b, t, -1, "structure", "the run of records has no end record in reach");
            }
            CLiveItems items(*trkBar);
            while (CBarItem* item = items.Next()) {
                const int length = item->Header().length;
                if (length < int(sizeof(TBarItemRec))) {
                    read.damaged = true;
                    Broken(b, t, -1, "structure",
                           "a record of length " + std::to_string(length) + " at " + Where(*item));
                    break;
                }
                read.items.push_back(item);
                if (item->IsNoteOrRest())
                    read.rhythm[item->GetVoice() & 7].push_back(item);
                if (item->IsBeam())
                    read.beams.push_back(item);
            }
            for (int voice = 0; voice < 8; ++voice)
                if (!read.rhythm[voice].empty())
                    read.coveringBeams[voice].assign(read.rhythm[voice].size(), 0);
            if (!read.beams.empty())
                withBeams.push_back(index);
        }
    // What each beam covers. A beam reaches at most kCheckedBeamReach bars on (its end bar offset
    // is one byte).
    for (const std::size_t index : withBeams) {
        const int b = int(index % std::size_t(m_barCount));
        const std::size_t first = index - std::size_t(b);
        TBarRead& read = m_reads[index];
        for (const CBarItem* item : read.beams) {
            const CBeam& beam = item->As<CBeam>();
            const int voice = item->GetVoice() & 7;
            const int span = std::min<int>(beam.Rec().primary.endBar, kCheckedBeamReach);
            for (int offset = 0; offset <= span && b + offset < m_barCount; ++offset) {
                TBarRead& at = m_reads[first + std::size_t(b + offset)];
                if (!at.trkBar)
                    continue;
                for (std::size_t n = 0; n < at.rhythm[voice].size(); ++n)
                    if (beam.Covers(*at.rhythm[voice][n], *read.trkBar, at.trkBar)) {
                        read.covered.emplace_back(at.rhythm[voice][n], offset);
                        ++at.coveringBeams[voice][n];
                    }
            }
            read.coveredEnd.push_back(read.covered.size());
        }
    }
}

void CChecker::Run()
{
    if (!m_score.CheckConsistency())
        Broken(-1, -1, -1, "structure", "the score's arrays disagree");
    ReadAll();
    CheckPages();
    for (int b = 0; b < m_barCount; ++b)
        CheckBarItems(b);
    for (int t = 0; t < m_score.GetTrackCount(); ++t)
        for (int b = 0; b < m_barCount; ++b) {
            const TBarRead* read = Read(t, b);
            if (!read || read->damaged)
                continue;
            CheckTimes(t, b);
            CheckVoices(t, b);
            CheckStaffOffsets(t, b);
            CheckTies(t, b);
            CheckTieItems(t, b);
            CheckGlissandi(t, b);
            CheckSlursAndLines(t, b);
            CheckTuplets(t, b);
            CheckBeams(t, b);
            CheckLyrics(t, b);
        }
}

// ---- pages
// ------------------------------------------------------------------------------------------

void CChecker::CheckPages()
{
    for (int16_t p = 0; p < m_score.GetPageCount(); ++p) {
        const CPage* page = m_score.GetPage(p);
        if (!page)
            continue;
        const TPageRec& paper = page->Rec();
        const CLine* previous = nullptr;
        for (int n = 0; n < page->GetLineCount(); ++n) {
            const CLine* line = m_score.GetLine(int16_t(paper.firstLine + n));
            if (!line)
                continue;
            const TLineRec& system = line->Rec();
            const auto what = [&] {
                return "system " + std::to_string(system.element.index) + " on page " +
                std::to_string(p + 1) + " (" + std::to_string(system.left) + "," +
                std::to_string(system.top) + " to " + std::to_string(system.right) + "," +
                       std::to_string(system.bottom) + " points)";
            };
            if (m_notes && (system.top < paper.paperTop || system.bottom > paper.paperBottom ||
                            system.left < paper.paperLeft || system.right > paper.paperRight))
                Note(system.firstBar, -1, -1, "page",
                     what() + " reaches outside the paper (" + std::to_string(paper.paperLeft) + "," +
                         std::to_string(paper.paperTop) + " to " +
                         std::to_string(paper.paperRight) + "," +
                         std::to_string(paper.paperBottom) + ")");
            if (m_notes && previous && system.top < previous->Rec().bottom)
                Note(system.firstBar, -1, -1, "page",
                     what() + " begins above the bottom of the system before it (" +
                         std::to_string(previous->Rec().bottom) + ")");
            previous = line;
        }
    }
}

// ---- places in the bar
// ---------------------------------------------------------------------------

void CChecker::CheckBarItems(int bar)
{
    const CBar* record = m_score.GetBar(int16_t(bar));
    if (!record)
        return;
    const int length = record->GetLength();
    ForEachLiveBarItem(record->GetItems(), [&](CBarItem& item) {
        if (item.Rec().time < 0 || item.Rec().time >= length)
            Broken(bar, -1, -1, "time",
                   KindName(item) + " at " + Where(item) + " of a " + std::to_string(length) +
                       "-tick bar");
        return false;
    });
}

// The note or rest starts where the one before it in its voice ends.
bool FollowsOn(const TBarRead& read, const CBarItem& item)
{
    const CBarItem* previous = nullptr;
    for (const CBarItem* other : read.rhythm[item.GetVoice() & 7]) {
        if (other == &item)
            break;
        if (!other->As<CRawHead>().IsGrace())
            previous = other;
    }
    return previous &&
           std::abs(previous->Rec().time + PlayedTicks(previous->As<CRawHead>(), read.barLength) -
                    item.Rec().time) <= 1;
}

// A whole rest alone in its voice: it stands in the middle of the bar whatever its time (beside
// other rests of its voice it stands at its time like them).
bool IsCentredRest(const TBarRead& read, const CBarItem& item)
{
    if (!item.IsRest() || item.As<CRawHead>().GetValueCode() > kValueWhole)
        return false;
    return read.rhythm[item.GetVoice() & 7].size() == 1;
}

// The time a clef takes: that of the first note or rest (any voice, on the clef's own staff)
// placed at or after it that does not start before the last one placed before it; -1 when none
// is (a clef at the bar's end). Where voices cross (a note placed after the clef starts before
// one of another voice placed before it), the clef takes the later music, which the notes before
// it do not reach. A whole rest alone in its voice stands in the middle of the bar by its layout,
// not by its time: it does not count.
int ClefTimeAt(const TBarRead& read, int position)
{
    const CBarItem* before = nullptr;
    for (const CBarItem* item : read.items) {
        if (!item->IsNoteOrRest() || item->Rec().position >= position)
            continue;
        if (!before || item->Rec().position > before->Rec().position ||
            (item->Rec().position == before->Rec().position &&
             item->Rec().time > before->Rec().time))
            before = item;
    }
    const CBarItem* first = nullptr;
    for (const CBarItem* item : read.items) {
        if (!item->IsNoteOrRest() || item->Rec().position < position)
            continue;
        if (before && item->Rec().time < before->Rec().time)
            continue;
        if (item->IsNote() && item->GetHeadStaffOffset(0) != 0)
            continue;
        if (IsCentredRest(read, *item))
            continue;
        if (!first || item->Rec().position < first->Rec().position)
            first = item;
    }
    return first ? first->Rec().time : -1;
}

void CChecker::CheckTimes(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    const CBar& record = *m_score.GetBar(int16_t(bar));
    const TBarRec& geometry = record.Rec();
    const auto ofBar = [&] { return " of a " + std::to_string(read.barLength) + "-tick bar"; };
    for (const CBarItem* item : read.items) {
        const int time = item->Rec().time;
        const int position = item->Rec().position;
        const int voice = item->GetVoice();
        const auto what = [&] { return KindName(*item) + " at " + Where(*item); };
        if (item->IsNoteOrRest()) {
            // A note or rest past the bar's end is the tail of a voice fuller than its meter
            // when it follows the one before it (a note); otherwise it lies outside the bar.
            if (time < 0 || (time >= read.barLength && !FollowsOn(read, *item)))
                Broken(bar, track, voice, "time", what() + ofBar());
        } else if (IsOwnTime(*item)) {
            if (time < 0 || time >= read.barLength)
                Broken(bar, track, voice, "time", what() + ofBar());
        } else if (item->IsClef()) {
            // A clef before the barline ends the bar (after a voice fuller than its meter, past
            // it).
            const int expected = position < kCheckedBarPositions ? ClefTimeAt(read, position) : -1;
            if (time < 0)
                Broken(bar, track, voice, "time", what() + ofBar());
            else if (expected >= 0 && std::abs(time - expected) > 1)
                Broken(bar, track, voice, "time",
                       what() + " stands before the note or rest at " + std::to_string(expected));
        } else if (time < 0) {
            // Any other item is kept in order with the notes and rests of its voice (below).
            Broken(bar, track, voice, "time", what() + ofBar());
        }
        // A tie coming in from the left starts before the bar by its design.
        if (item->IsData() || item->IsRawNote() || item->IsKeySig() || item->IsTie() ||
            geometry.noteWidth <= 0)
            continue;
        // The position lies between the bar's edges (a note area position may reach into the
        // bar's prefix, as the first notes and grace notes do, and a clef may end the bar).
        const int x = MulDiv(position, geometry.noteWidth, kCheckedBarPositions);
        if (x < -geometry.prefixWidth - 1 || x > geometry.noteWidth + geometry.endWidth + 1)
            Broken(bar, track, voice, "position", what() + " lies outside the bar");
    }
}

void CChecker::CheckVoices(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    // In the order of the bar's places (at one place, other items before notes and rests), the
    // times of a voice never go back.
    std::vector<const CBarItem*>& placed = m_kept->placed;
    placed.clear();
    for (const CBarItem* item : read.items)
        if (!IsOwnTime(*item) && !item->IsClef())
            placed.push_back(item);
    const auto before = [](const CBarItem* a, const CBarItem* b) {
        if (a->Rec().position != b->Rec().position)
            return a->Rec().position < b->Rec().position;
        if (a->IsNoteOrRest() != b->IsNoteOrRest())
            return !a->IsNoteOrRest();
        return a->IsNoteOrRest() && a->Rec().time < b->Rec().time;
    };
    // Most bars keep their items in that order already.
    if (!std::is_sorted(placed.begin(), placed.end(), before))
        std::stable_sort(placed.begin(), placed.end(), before);
    const CBarItem* latest[8] = {};
    for (const CBarItem* item : placed) {
        const int voice = item->GetVoice() & 7;
        const CBarItem* before = latest[voice];
        if (before && item->Rec().time < before->Rec().time)
            Broken(bar, track, voice, "position",
                   KindName(*before) + " at " + Where(*before) + " stands before " +
                       KindName(*item) + " at " + Where(*item));
        if (!before || item->Rec().time >= before->Rec().time)
            latest[voice] = item;
    }
    for (int voice = 0; voice < 8; ++voice) {
        const CBarItem* previous = nullptr; // the last one that is not a grace note
        double end = 0;
        for (const CBarItem* item : read.rhythm[voice]) {
            const CRawHead& head = item->As<CRawHead>();
            if (head.IsGrace())
                continue;
            if (m_notes && previous && item->Rec().time + 0.5 < end)
                Note(bar, track, voice, "overlap",
                     KindName(*item) + " at " + Where(*item) + " starts before " +
                         KindName(*previous) + " at " + Where(*previous) + " ends");
            end = std::max(end, item->Rec().time + PlayedTicks(head, read.barLength));
            previous = item;
        }
        if (m_notes && previous && end > read.barLength + 0.5)
            Note(bar, track, voice, "full",
                 "the voice runs to " + std::to_string(int(end + 0.5)) + " in a " +
                     std::to_string(read.barLength) + "-tick bar");
    }
}

void CChecker::CheckStaffOffsets(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    for (const CBarItem* item : read.items) {
        const int voice = item->GetVoice();
        // what: the part's name, made only for a finding.
        auto check = [&](int offset, const auto& what) {
            if (!StaffOffsetFits(track, offset))
                Broken(bar, track, voice, "staff",
                       std::string(what()) + " of " + KindName(*item) + " at " + Where(*item) +
                           " on staff offset " + std::to_string(offset));
        };
        if (item->IsNoteOrRawNote()) {
            const CRawNote& note = item->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const THeadRec head = note.GetHead(n);
                check(CRawNote::GetStaffOffset(head), [&] { return "head " + Pitch(head.pitch); });
                if (CRawNote::GetAccidental(head) > kLastAccidental)
                    Broken(bar, track, voice, "accidental",
                           "head " + Pitch(head.pitch) + " of " + KindName(*item) + " at " +
                               Where(*item) + " has accidental code " +
                               std::to_string(CRawNote::GetAccidental(head)));
            }
        } else if (item->IsRest()) {
            check(item->As<CRest>().GetStaffOffset(), [] { return "the rest"; });
        } else if (item->IsTieType()) {
            check(item->As<CTieType>().GetStartStaffField(), [] { return "the start"; });
            check(item->As<CTieType>().GetEndStaffField(), [] { return "the end"; });
        } else if (item->IsBeam()) {
            check(item->As<CBeam>().GetStartStaff(), [] { return "the start"; });
            check(item->As<CBeam>().GetEndStaff(), [] { return "the end"; });
        }
        const int span =
            item->IsTieType() || item->IsBeam() || IsLineItem(*item) ? item->GetBarSpan() : 0;
        if (span < 0)
            Broken(bar, track, voice, "span",
                   KindName(*item) + " at " + Where(*item) + " ends " + std::to_string(-span) +
                       " bar(s) before its own");
        else if (m_notes && bar + span >= m_barCount)
            Note(bar, track, voice, "span",
                 KindName(*item) + " at " + Where(*item) + " reaches " + std::to_string(span) +
                     " bar(s) on, past the score's last bar");
    }
}

// ---- ties and glissandi -----------------------------------------------------------------------

CBarItem* CChecker::NextInVoice(int track, int bar, const CBarItem& item, int& barOut) const
{
    const bool grace = item.As<CRawHead>().IsGrace();
    const int voice = item.GetVoice() & 7;
    const std::vector<CBarItem*>& own = Read(track, bar)->rhythm[voice];
    auto at = std::find(own.begin(), own.end(), &item);
    if (at != own.end())
        for (++at; at != own.end(); ++at)
            if (grace || !(*at)->As<CRawHead>().IsGrace()) {
                barOut = bar;
                return *at;
            }
    if (const TBarRead* next = Read(track, bar + 1))
        for (CBarItem* candidate : next->rhythm[voice])
            if (grace || !candidate->As<CRawHead>().IsGrace()) {
                barOut = bar + 1;
                return candidate;
            }
    return nullptr;
}

CBarItem* CChecker::PreviousInVoice(int track, int bar, const CBarItem& item, int& barOut) const
{
    const int voice = item.GetVoice() & 7;
    const std::vector<CBarItem*>& own = Read(track, bar)->rhythm[voice];
    auto at = std::find(own.begin(), own.end(), &item);
    // A tie ends on a main note from the note before it, which may be a grace note.
    for (auto it = std::make_reverse_iterator(at); it != own.rend(); ++it) {
        barOut = bar;
        return *it;
    }
    if (const TBarRead* previous = Read(track, bar - 1))
        if (!previous->rhythm[voice].empty()) {
            barOut = bar - 1;
            return previous->rhythm[voice].back();
        }
    return nullptr;
}

CRawNote* CChecker::NoteWithHeadAt(int track, int bar, int voice, int position, int line, int staff,
                                   uint8_t bit, int& headOut, int key) const
{
    const TBarRead* read = Read(track, bar);
    if (!read)
        return nullptr;
    for (CBarItem* item : read->rhythm[voice & 7]) {
        if (!item->IsNote() || item->Rec().position != position)
            continue;
        CRawNote& note = item->As<CRawNote>();
        int first = -1;
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            const THeadRec head = note.GetHead(n);
            if (head.line != line || CRawNote::GetStaffOffset(head) != staff ||
                (head.ties & bit) == 0)
                continue;
            if (first < 0)
                first = n;
            if (key == 0 || head.pitch == key) {
                first = n;
                break;
            }
        }
        if (first >= 0) {
            headOut = first;
            return &note;
        }
    }
    return nullptr;
}

// The head of the note with the pitch, or -1.
// The head of the pitch, the one carrying the tie bit when the chord holds the pitch twice (an
// arpeggio or a trill written as one chord keeps each note it was made of); -1 when it has none.
int HeadWithPitch(const CRawNote& note, int pitch, uint8_t tieBit)
{
    int found = -1;
    for (int n = 0; n < note.GetHeadCount(); ++n)
        if (note.GetHead(n).pitch == pitch) {
            if (note.GetHead(n).ties & tieBit)
                return n;
            if (found < 0)
                found = n;
        }
    return found;
}

// The tie item that ends at the head: in this bar, or in the one before with its end in this
// one; null when none does.
const CBarItem* CChecker::TieEndingAt(int track, int bar, const CBarItem& note,
                                      const THeadRec& head) const
{
    for (int back = 0; back <= 1; ++back) {
        const TBarRead* read = Read(track, bar - back);
        if (!read)
            break;
        for (const CBarItem* item : read->items)
            if (item->IsTie() && item->GetVoice() == note.GetVoice() &&
                item->As<CTie>().Rec().curve.endBarOffset == back &&
                item->As<CTie>().Rec().curve.endPosition == note.Rec().position &&
                item->As<CTie>().Rec().curve.endLine == head.line &&
                item->As<CTie>().GetEndStaffField() == CRawNote::GetStaffOffset(head))
                return item;
    }
    return nullptr;
}

void CChecker::CheckTies(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    for (int voice = 0; voice < 8; ++voice)
        for (CBarItem* item : read.rhythm[voice]) {
            if (!item->IsNote())
                continue;
            const CRawNote& note = item->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const THeadRec head = note.GetHead(n);
                const auto what = [&] {
                    return "head " + Pitch(head.pitch) + " of the note at " + Where(*item);
                };
                if (head.ties & kHeadTieStart) {
                    // Its tie item starts here, on its line and staff.
                    const CBarItem* tie = nullptr;
                    for (const CBarItem* other : read.items)
                        if (other->IsTie() && other->GetVoice() == voice &&
                            other->Rec().position == item->Rec().position &&
                            other->As<CTie>().Rec().curve.startLine == head.line &&
                            other->As<CTie>().GetStartStaffField() ==
                                CRawNote::GetStaffOffset(head))
                            tie = other;
                    if (!tie)
                        Broken(bar, track, voice, "tie", what() + " starts a tie that is not there");
                    // The next note of the voice with the pitch takes the tie's end; when it has
                    // no head of the pitch, the tie runs off the bar (checked with the item).
                    int nextBar = bar;
                    const CBarItem* next = NextInVoice(track, bar, *item, nextBar);
                    const int h = next && next->IsNote()
                                      ? HeadWithPitch(next->As<CRawNote>(), head.pitch, kHeadTieEnd)
                                      : -1;
                    if (h >= 0 && (next->As<CRawNote>().GetHead(h).ties & kHeadTieEnd) == 0)
                        Broken(bar, track, voice, "tie",
                               what() + " is tied, but the next note (" + Where(*next) +
                                   (nextBar != bar ? " of the next bar" : "") +
                                   ") has no tie end on its head of the pitch");
                }
                if (head.ties & kHeadTieEnd) {
                    int previousBar = bar;
                    const CBarItem* previous = PreviousInVoice(track, bar, *item, previousBar);
                    const int h =
                        previous && previous->IsNote()
                            ? HeadWithPitch(previous->As<CRawNote>(), head.pitch, kHeadTieStart)
                            : -1;
                    const bool fromPrevious =
                        h >= 0 && (previous->As<CRawNote>().GetHead(h).ties & kHeadTieStart);
                    // A tie that no head starts comes in from the left (a tie made on the first
                    // note of a bar alone): its item ends here all the same.
                    if (!fromPrevious && !TieEndingAt(track, bar, *item, head))
                        Broken(bar, track, voice, "tie",
                               what() + " ends a tie that no head of the note before starts");
                }
            }
        }
}

void CChecker::CheckTieItems(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    for (const CBarItem* item : read.items) {
        if (!item->IsTie())
            continue;
        const CTie& tie = item->As<CTie>();
        const TTieTypeRec& rec = tie.Rec().curve;
        const int voice = item->GetVoice();
        const auto what = [&] { return "the tie at " + Where(*item); };
        if (rec.endBarOffset != 0 && rec.endBarOffset != 1) {
            Broken(bar, track, voice, "tie",
                   what() + " ends " + std::to_string(rec.endBarOffset) + " bars on");
            continue;
        }
        int startHead = -1;
        const CRawNote* start =
            NoteWithHeadAt(track, bar, voice, item->Rec().position, rec.startLine,
                           tie.GetStartStaffField(), kHeadTieStart, startHead, tie.GetKey());
        int endHead = -1;
        const CRawNote* end =
            NoteWithHeadAt(track, bar + rec.endBarOffset, voice, rec.endPosition, rec.endLine,
                           tie.GetEndStaffField(), kHeadTieEnd, endHead, tie.GetKey());
        const auto endPlace = [&] {
            return "pos " + std::to_string(rec.endPosition) +
                   (rec.endBarOffset ? " of the next bar" : "") + " line " +
                   std::to_string(rec.endLine);
        };
        if (!start && !end) {
            Broken(bar, track, voice, "tie",
                   what() + " joins no heads: none carries its start (line " +
                       std::to_string(rec.startLine) + ") or its end (" + endPlace() + ")");
        } else if (!start) {
            // A tie coming in from the left ends on the first note of its bar.
            if (rec.endBarOffset != 0) {
                Broken(bar, track, voice, "tie",
                       what() + " starts on no head carrying its start (line " +
                           std::to_string(rec.startLine) + ")");
            } else {
                const std::vector<CBarItem*>& own = Read(track, bar)->rhythm[voice & 7];
                const auto first = std::find_if(own.begin(), own.end(), [](CBarItem* item) {
                    return !item->As<CRawHead>().IsGrace();
                });
                if (first == own.end() || *first != end)
                    Broken(bar, track, voice, "tie",
                           what() + " comes in from the left to a note that is not the first of " +
                               "its voice");
            }
        } else if (!end) {
            // A tie without an end note runs off the bar: into the next one, or to its own
            // bar's end, where drawing cuts back a tie leaving the score's last bar (the bar
            // keeps the cut tie when bars are added after it).
            const bool toBarEnd =
                rec.endBarOffset == 0 && rec.endPosition == CTieType::kLastPosition;
            if (rec.endBarOffset != 1 && !toBarEnd)
                Broken(bar, track, voice, "tie",
                       what() + " ends on no head carrying its end (" + endPlace() + ")");
        } else {
            int nextBar = bar;
            const CBarItem* next = NextInVoice(track, bar, *start, nextBar);
            if (end != next)
                Broken(bar, track, voice, "tie",
                       what() + " ends on a note that is not the next one of its voice");
            else if (end->GetHead(endHead).pitch != start->GetHead(startHead).pitch)
                Broken(bar, track, voice, "tie",
                       what() + " joins " + Pitch(start->GetHead(startHead).pitch) + " to " +
                           Pitch(end->GetHead(endHead).pitch));
        }
    }
}

void CChecker::CheckGlissandi(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    // Each glissando item starts and ends on heads carrying its bits.
    for (const CBarItem* item : read.items) {
        if (item->Header().kind != kKindGlissando)
            continue;
        const CTieType& curve = item->As<CTieType>();
        const TTieTypeRec& rec = curve.Rec();
        const int voice = item->GetVoice();
        int head = -1;
        if (!NoteWithHeadAt(track, bar, voice, item->Rec().position, rec.startLine,
                            curve.GetStartStaffField(), kHeadGlissStart, head))
            Broken(bar, track, voice, "glissando",
                   "the glissando at " + Where(*item) + " starts on no head carrying its start");
        if (rec.endBarOffset >= 0 &&
            !NoteWithHeadAt(track, bar + rec.endBarOffset, voice, rec.endPosition, rec.endLine,
                            curve.GetEndStaffField(), kHeadGlissEnd, head))
            Broken(bar, track, voice, "glissando",
                   "the glissando at " + Where(*item) + " ends on no head carrying its end");
    }
    // Each head's glissando bits have their item.
    for (int voice = 0; voice < 8; ++voice)
        for (const CBarItem* item : read.rhythm[voice]) {
            if (!item->IsNote())
                continue;
            const CRawNote& note = item->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const THeadRec head = note.GetHead(n);
                const int staff = CRawNote::GetStaffOffset(head);
                if (head.ties & kHeadGlissStart) {
                    bool found = false;
                    for (const CBarItem* other : read.items)
                        found = found || (other->Header().kind == kKindGlissando &&
                                          other->GetVoice() == voice &&
                                          other->Rec().position == item->Rec().position &&
                                          other->As<CTieType>().Rec().startLine == head.line &&
                                          other->As<CTieType>().GetStartStaffField() == staff);
                    if (!found)
                        Broken(bar, track, voice, "glissando",
                               "head " + Pitch(head.pitch) + " of the note at " + Where(*item) +
                                   " starts a glissando that is not there");
                }
                if (head.ties & kHeadGlissEnd) {
                    bool found = false;
                    for (int b = bar; b >= 0 && b >= bar - kCheckedBeamReach && !found; --b)
                        for (const CBarItem* other : Read(track, b)->items)
                            found = found ||
                                    (other->Header().kind == kKindGlissando &&
                                     other->GetVoice() == voice && b + other->GetBarSpan() == bar &&
                                     other->GetEndPosition() == item->Rec().position &&
                                     other->As<CTieType>().Rec().endLine == head.line &&
                                     other->As<CTieType>().GetEndStaffField() == staff);
                    if (!found)
                        Broken(bar, track, voice, "glissando",
                               "head " + Pitch(head.pitch) + " of the note at " + Where(*item) +
                                   " ends a glissando that is not there");
                }
            }
        }
}

// ---- slurs and lines
// ------------------------------------------------------------------------------

void CChecker::CheckSlursAndLines(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    auto startsHere = [&](const CBarItem& note, bool slur) {
        for (const CBarItem* item : read.items)
            if (item->GetVoice() == note.GetVoice() &&
                (slur ? item->Header().kind == kKindSlur : IsLineItem(*item)) &&
                item->Rec().position == note.Rec().position)
                return true;
        return false;
    };
    auto endsHere = [&](const CBarItem& note, bool slur) {
        for (int b = bar; b >= 0 && b >= bar - kCheckedBeamReach; --b)
            for (const CBarItem* item : Read(track, b)->items)
                if (item->GetVoice() == note.GetVoice() &&
                    (slur ? item->Header().kind == kKindSlur : IsLineItem(*item)) &&
                    b + item->GetBarSpan() == bar && item->GetEndPosition() == note.Rec().position)
                    return true;
        return false;
    };
    for (int voice = 0; voice < 8; ++voice)
        for (const CBarItem* item : read.rhythm[voice]) {
            const CRawHead& head = item->As<CRawHead>();
            const auto what = [&] { return KindName(*item) + " at " + Where(*item); };
            if (head.HasSlurStart() && !startsHere(*item, true))
                Broken(bar, track, voice, "slur", what() + " starts a slur that is not there");
            if (head.HasSlurEnd() && !endsHere(*item, true))
                Broken(bar, track, voice, "slur", what() + " ends a slur that is not there");
            if (head.HasLineStart() && !startsHere(*item, false))
                Broken(bar, track, voice, "line", what() + " starts a line that is not there");
            if (head.HasLineEnd() && !endsHere(*item, false))
                Broken(bar, track, voice, "line", what() + " ends a line that is not there");
        }
    // A slur starts on a note or rest that carries its start (a slur made over one note ends in
    // the air, so only its start is bound).
    for (const CBarItem* item : read.items) {
        if (item->Header().kind != kKindSlur)
            continue;
        const std::vector<CBarItem*>& rhythm = read.rhythm[item->GetVoice() & 7];
        if (std::none_of(rhythm.begin(), rhythm.end(), [&](const CBarItem* note) {
                return note->Rec().position == item->Rec().position &&
                       note->As<CRawHead>().HasSlurStart();
            }))
            Broken(bar, track, item->GetVoice(), "slur",
                   "the slur at " + Where(*item) + " starts on no note carrying its start");
        // Where a note of the voice stands at its end, that note carries the end. A slur made
        // over one note ends in the air a quarter of the bar on, on its start's line and with no
        // end offsets, whatever stands there.
        const TTieTypeRec& curve = item->As<CTieType>().Rec();
        const bool inTheAir = curve.endBarOffset == 0 && curve.endX == 0 && curve.endY == 0 &&
                              curve.endLine == curve.startLine;
        const TBarRead* endRead = Read(track, bar + item->GetBarSpan());
        if (!endRead || inTheAir)
            continue;
        const std::vector<CBarItem*>& endRhythm = endRead->rhythm[item->GetVoice() & 7];
        bool noteAtEnd = false;
        bool endCarried = false;
        for (const CBarItem* note : endRhythm)
            if (note->Rec().position == item->GetEndPosition()) {
                noteAtEnd = true;
                endCarried = endCarried || note->As<CRawHead>().HasSlurEnd();
            }
        if (noteAtEnd && !endCarried)
            Broken(bar, track, item->GetVoice(), "slur",
                   "the slur at " + Where(*item) + " ends on a note not carrying its end");
    }
}

// ---- tuplets and beams
// ----------------------------------------------------------------------------

void CChecker::CheckTuplets(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    std::vector<const CBarItem*> tuplets;
    for (const CBarItem* item : read.items)
        if (item->IsTuplet())
            tuplets.push_back(item);
    auto rangeEnd = [](const CBarItem& tuplet) {
        const TTieTypeRec& rec = tuplet.As<CTieType>().Rec();
        return rec.endPosition + (rec.endBarOffset != 0 ? kCheckedBarPositions : 0);
    };
    for (const CBarItem* tuplet : tuplets) {
        const int voice = tuplet->GetVoice();
        const TTupletRec& rec = tuplet->As<CTuplet>().Rec();
        const auto what = [&] {
            return "the " + std::to_string(rec.first) + ":" + std::to_string(rec.second) +
                   " tuplet at " + Where(*tuplet);
        };
        // Its members are its normal notes and rests; a tuplet over grace notes alone (Tuplet
        // groups the grace notes of a selection that starts with one, whatever their values) has
        // those as members, and they take no time to add up.
        int members = 0;
        int graceMembers = 0;
        int written = 0;
        bool nested = false;
        for (const CBarItem* item : read.rhythm[voice & 7]) {
            const int position = item->Rec().position;
            if (position < tuplet->Rec().position || position > rangeEnd(*tuplet))
                continue;
            const CRawHead& head = item->As<CRawHead>();
            if (!head.IsInTuplet()) {
                Broken(bar, track, voice, "tuplet",
                       KindName(*item) + " at " + Where(*item) + " lies under " + what() +
                           " but is not its member");
                continue;
            }
            if (head.IsGrace()) {
                ++graceMembers;
                continue;
            }
            ++members;
            written += head.GetWrittenTicks(read.barLength);
            nested = nested || head.Rec().tupletDivisor != rec.first ||
                     head.Rec().tupletMultiplier != rec.second;
        }
        if (members == 0) {
            if (graceMembers == 0)
                Broken(bar, track, voice, "tuplet", what() + " has no member");
            continue;
        }
        // The members fill a whole number of the tuplet's notes: three eighths under a 3:2.
        if (!nested && rec.first != 0 &&
            (written % rec.first != 0 || !CDurations::IsNoteValue(written / rec.first)))
            Broken(bar, track, voice, "tuplet",
                   what() + ": its " + std::to_string(members) + " member(s) add up to " +
                       std::to_string(written) + " written ticks, not " +
                       std::to_string(rec.first) + " equal notes");
    }
    // Every member that no beam carries lies under a tuplet.
    for (int voice = 0; voice < 8; ++voice)
        for (const CBarItem* item : read.rhythm[voice]) {
            const CRawHead& head = item->As<CRawHead>();
            if (!head.IsInTuplet() || head.IsBeamed())
                continue;
            const bool covered = std::any_of(tuplets.begin(), tuplets.end(), [&](auto* tuplet) {
                return tuplet->GetVoice() == voice &&
                       tuplet->Rec().position <= item->Rec().position &&
                       item->Rec().position <= rangeEnd(*tuplet);
            });
            if (!covered)
                Broken(bar, track, voice, "tuplet",
                       KindName(*item) + " at " + Where(*item) +
                           " is a tuplet member under no tuplet");
        }
}

void CChecker::CheckBeams(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    for (std::size_t n = 0; n < read.beams.size(); ++n) {
        const CBarItem* item = read.beams[n];
        const CBeam& beam = item->As<CBeam>();
        const std::size_t from = n > 0 ? read.coveredEnd[n - 1] : 0;
        const int covered = int(read.coveredEnd[n] - from);
        const int span = beam.Rec().primary.endBar;
        for (std::size_t c = from; c < read.coveredEnd[n]; ++c) {
            const auto& [note, offset] = read.covered[c];
            if (note->IsNote() && note->As<CRawNote>().HasNoStem() && !beam.HasNoStems() &&
                !beam.IsTremolo())
                Broken(bar + offset, track, item->GetVoice(), "beam",
                       "the note at " + Where(*note) + " is beamed but has no stem (the beam at " +
                           Where(*item) + (offset ? " of bar " + std::to_string(bar) : "") + ")");
        }
        if (covered == 0) {
            Broken(bar, track, item->GetVoice(), "beam",
                   "the beam at " + Where(*item) + " covers no note");
            continue;
        }
        // Its end lies on its last note or rest, in the bar where it ends.
        const int endBar = bar + span;
        bool endStands = false;
        if (endBar < m_barCount)
            for (const CBarItem* note : Read(track, endBar)->items)
                endStands = endStands ||
                            (note->IsNoteOrRest() && note->GetVoice() == item->GetVoice() &&
                             note->Rec().position == beam.Rec().primary.endPos &&
                             note->As<CRawHead>().IsGrace() == beam.IsGraceBeam());
        if (!endStands)
            Broken(bar, track, item->GetVoice(), "beam",
                   "the beam at " + Where(*item) + " ends on no note or rest (pos " +
                       std::to_string(beam.Rec().primary.endPos) +
                       (span ? " of bar " + std::to_string(endBar) : "") + ")");
    }
    for (int voice = 0; voice < 8; ++voice)
        for (std::size_t n = 0; n < read.rhythm[voice].size(); ++n) {
            const CBarItem* item = read.rhythm[voice][n];
            if (!item->As<CRawHead>().IsBeamed())
                continue;
            const int beams = read.coveringBeams[voice][n];
            if (beams != 1)
                Broken(bar, track, voice, "beam",
                       KindName(*item) + " at " + Where(*item) + " is beamed but lies under " +
                           std::to_string(beams) + " beams");
        }
}

// ---- lyrics
// ---------------------------------------------------------------------------------------

void CChecker::CheckLyrics(int track, int bar)
{
    const TBarRead& read = *Read(track, bar);
    for (const CBarItem* item : read.items) {
        if (!item->IsLyric())
            continue;
        const TLyricRec& rec = item->As<CLyric>().Rec();
        const int voice = item->GetVoice();
        const auto what = [&] { return "the syllable at " + Where(*item); };
        const CLyricLine* verse = rec.verse >= 0 && rec.verse < m_score.GetLyricLineCount()
                                      ? m_score.GetLyricLine(rec.verse)
                                      : nullptr;
        if (!verse)
            Broken(bar, track, voice, "lyric",
                   what() + " names verse " + std::to_string(rec.verse) + " of " +
                       std::to_string(m_score.GetLyricLineCount()));
        else if (!verse->HasSyllables() || !verse->GetSyllable(rec.syllable))
            Broken(bar, track, voice, "lyric",
                   what() + " names syllable " + std::to_string(rec.syllable) + " of a verse with " +
                       std::to_string(verse->HasSyllables() ? verse->Rec().syllableCount : 0));
        const std::vector<CBarItem*>& rhythm = read.rhythm[voice & 7];
        if (m_notes && std::none_of(rhythm.begin(), rhythm.end(), [&](const CBarItem* note) {
                return note->Rec().position == item->Rec().position;
            }))
            Note(bar, track, voice, "lyric", what() + " has no note or rest of its voice there");
    }
}

} // namespace

std::string TScoreFinding::Format() const
{
    auto place = [](int value) { return value < 0 ? std::string("-") : std::to_string(value); };
    return "bar " + place(bar) + " track " + place(track) + " voice " + place(voice) + ": " + rule +
           ": " + details;
}

CScoreCheck::CScoreCheck(const CScore& score, EScope scope)
{
    CChecker(score, scope == EScope::kAll, m_findings).Run();
}

int CScoreCheck::CountBroken() const
{
    return int(std::count_if(m_findings.begin(), m_findings.end(),
                             [](const TScoreFinding& finding) { return finding.broken; }));
}

int CScoreCheck::CountNotes() const
{
    return int(m_findings.size()) - CountBroken();
}

const TScoreFinding* CScoreCheck::GetFirstBroken() const
{
    for (const TScoreFinding& finding : m_findings)
        if (finding.broken)
            return &finding;
    return nullptr;
}

std::string CScoreCheck::Report() const
{
    std::string text;
    for (const TScoreFinding& finding : m_findings)
        if (finding.broken)
            text += finding.Format() + "\n";
    for (const TScoreFinding& finding : m_findings)
        if (!finding.broken)
            text += "note: " + finding.Format() + "\n";
    return text;
}

// The track-bar's clef, key and accidental operations: the clef and key in force at a point of
// the bar, the accidental pass over the bar's notes (with the heads that neighbouring tracks draw
// on this staff), and the passes that carry a clef or key change through the following bars.
//
// Chords are read through their record (CRawNote): a head count that does not fit in the record
// is never followed past the record's end.
#include "model/TrkBar.h"

#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "notation/Beam.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "notation/TieType.h"
#include "platform/GlobalMemory.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint8_t kKindClef = 18;
constexpr uint8_t kKindKeySig = 23;
constexpr uint8_t kKindRawNote = 112;
constexpr uint8_t kKindNote = 144;
constexpr uint8_t kKindTie = 30;

// Key-signature fields.
constexpr int kKeySigKeyOffset = 14;
constexpr int kKeySigConcertOffset = 16;
constexpr int kKeySigFlagsOffset = 17;
constexpr int kKeySigClefOffset = 18;
constexpr int kKeySigLength = 24;
constexpr uint8_t kKeySigAnnounce = 0x02;
constexpr uint8_t kKeySigNaturalsApart = 0x04;
constexpr int kKeySigCancelShift = 3;
// A clef's code.
constexpr int kClefCodeOffset = 14;

// The stem direction that takes the voice's setting.
constexpr int kStemFromVoice = 3;
// Positions before every position of a bar.
constexpr int16_t kBeforeBar = -32767;
// Absolute staff steps the accidental state covers (the head's step made independent of the
// clef, plus 128).
constexpr int kStepCount = 256;
constexpr int kStepBias = 128;

bool IsChord(const CBarItem& item)
{
    const uint8_t kind = item.Header().kind;
    return kind == kKindNote || kind == kKindRawNote;
}

// Marks the beam that holds the chord (of this store or of an earlier bar it continues from) to
// be built again with its direction and ends worked out afresh, and remembers its store.
void MarkBeamOf(CTrkBar& store, CBarItem& chord, std::vector<CTrkBar*>& marked)
{
    if (chord.Header().kind != kKindNote || !chord.As<CRawHead>().IsBeamed())
        return;
    CTrkBar* previous = gFoundTrkBar;
    CBeam* beam = store.FindBeamOf(chord.As<CRawHead>());
    CTrkBar* owner = gFoundTrkBar;
    gFoundTrkBar = previous;
    if (!beam || !owner)
        return;
    beam->Rec().item.workFlags |= kWorkRelayout;
    beam->Rec().beamFlags |= kBeamRecompute;
    if (std::find(marked.begin(), marked.end(), owner) == marked.end())
        marked.push_back(owner);
}

// Head records that lie wholly inside the chord's record.
int UsableHeadCount(const CBarItem& chord)
{
    return chord.As<CRawNote>().GetHeadCount();
}

bool HeadEndsTie(const THeadRec& head)
{
    return (head.ties & kHeadTieEnd) != 0;
}

int ClefOf(const CBarItem& clef)
{
    return clef.Header().length > kClefCodeOffset ? clef.Bytes()[kClefCodeOffset] : 0;
}

int KeyOf(const CBarItem& keySig)
{
    return keySig.Header().length > kKeySigKeyOffset ? keySig.Bytes()[kKeySigKeyOffset] : 0;
}

// Calls fn(item) for each live record of the run, in order. The run is found afresh after each
// call, so fn may change records in place.
template <class TFn> void ForEachLiveItem(CTrkBar& trkBar, TFn fn)
{
    const int32_t end = trkBar.Items().FindEnd();
    for (int32_t offset = 0; offset < end;) {
        unsigned char* data = trkBar.Items().GetData();
        if (!data)
            return;
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        const int16_t length = item->Header().length;
        if (length <= 0 || item->IsEnd())
            return;
        offset += length;
        if (!item->IsDeleted() && !fn(*item))
            return;
    }
}

// The live tie of the chord's voice that starts at its place on the head's line; with a pitch, the
// one keyed to that pitch, and the number of such ties on the line.
CBarItem* TieOnLine(CTrkBar& store, const CRawNote& chord, const THeadRec& head, int& count,
                    int pitch = -1)
{
    CBarItem* found = nullptr;
    count = 0;
    const int staffOffset = CRawNote::GetStaffOffset(head);
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || item->Header().kind != kKindTie ||
            item->GetVoice() != chord.GetVoice() ||
            item->Rec().position != chord.Rec().head.item.position)
            continue;
        const auto& tie = item->As<CTieType>();
        if (tie.Rec().startLine != head.line || tie.GetStartStaffField() != staffOffset)
            continue;
        ++count;
        if (pitch < 0 || (tie.Rec().anchorFlags >> 1) == pitch)
            found = found ? found : item;
    }
    return found;
}

// A chord may tie two heads that share a line (an E flat beside an E) with one tie, as imports
// write them. Spelt in another key the two heads leave the line apart, and the one tie can follow
// only one of them: before the pass, each such head takes a tie of its own, keyed by its pitch.
void GiveSharedTiesApart(CTrkBar& store, int16_t from)
{
    constexpr int kMostCopies = 64;
    for (int copies = 0; copies < kMostCopies; ++copies) {
        CBarItem* source = nullptr;
        int pitch = 0;
        for (CBarItem* item = store.GetItems(); item && !item->IsEnd() && !source;
             item = item->GetNext()) {
            if (item->IsDeleted() || !IsChord(*item) || item->Rec().position < from)
                continue;
            const auto& chord = item->As<CRawNote>();
            const int heads = UsableHeadCount(*item);
            for (int n = 0; n < heads && !source; ++n) {
                const THeadRec head = chord.GetHead(n);
                if ((head.ties & kHeadTieStart) == 0)
                    continue;
                int tiedHeads = 0;
                for (int m = 0; m < heads; ++m) {
                    const THeadRec other = chord.GetHead(m);
                    tiedHeads += (other.ties & kHeadTieStart) != 0 && other.line == head.line &&
                                 CRawNote::GetStaffOffset(other) == CRawNote::GetStaffOffset(head);
                }
                int ties = 0;
                CBarItem* shared = TieOnLine(store, chord, head, ties);
                if (tiedHeads < 2 || !shared || ties >= tiedHeads ||
                    TieOnLine(store, chord, head, ties, head.pitch))
                    continue;
                source = shared;
                pitch = head.pitch;
            }
        }
        if (!source)
            return;
        CBarItem* original = store.DuplicateItem(source);
        if (!original)
            return;
        TTieTypeRec& copy = original->GetNext()->As<CTieType>().Rec();
        copy.anchorFlags =
            static_cast<uint8_t>((copy.anchorFlags & kAnchorFollowsNotes) | ((pitch & 0x7F) << 1));
    }
}

// The accidental code a head takes, from its alteration a against the key's pitch on its step,
// the key's accidental k there and the code the head has now; false when the alteration lies
// beyond what a code can show (only a damaged record holds such a head).
bool ChooseAccidental(int a, int k, int present, int& c)
{
    constexpr int kSharp = CPitchSpeller::kSharp;
    constexpr int kFlat = CPitchSpeller::kFlat;
    constexpr int kNatural = CPitchSpeller::kNatural;
    constexpr int kDoubleSharp = CPitchSpeller::kDoubleSharp;
    constexpr int kDoubleFlat = CPitchSpeller::kDoubleFlat;
    switch (a) {
    case 0:
        c = k;
        return true;
    case 1:
        c = k == kSharp ? kDoubleSharp : k == kFlat ? (present ? present : kNatural) : kSharp;
        return true;
    case -1:
        c = k == kFlat ? kDoubleFlat : k == kSharp ? (present ? present : kNatural) : kFlat;
        return true;
    case 2:
        c = k == kFlat ? kSharp : kDoubleSharp;
        return true;
    case -2:
        c = k == kSharp ? kFlat : kDoubleFlat;
        return true;
    case 3:
        c = kDoubleSharp;
        return true;
    case -3:
        c = kDoubleFlat;
        return true;
    default:
        return false;
    }
}

// One entry of the accidental pass's list.
struct TPassEntry
{
    CBarItem* item;
    int track;   // index of the track the item belongs to
    bool isNote; // notes come after clefs and key signatures of the same time
};

} // namespace

void CTrkBar::GetClefAndKeyAt(int16_t position, int& clef, int& key) const
{
    GetClefAndKeyAt(gScoreContext.score, position, clef, key);
}

void CTrkBar::GetClefAndKeyAt(CScore* score, int16_t position, int& clef, int& key) const
{
    clef = 0;
    key = 0;
    const int barIndex = GetBarIndex();
    const int track = GetTrackIndex();
    int firstBar = barIndex;
    if (score) {
        const CBar* bar = score->GetBar(int16_t(barIndex));
        if (const CLine* line = bar ? bar->GetLine() : nullptr) {
            line->GetStaffClefKey(int16_t(track), clef, key);
            firstBar = std::clamp<int>(line->Rec().firstBar, 0, barIndex);
        } else if (const CTrack* owner = score->GetTrack(int16_t(track))) {
            clef = owner->GetClef();
            key = owner->GetKey();
        }
    }
    for (int b = firstBar; b <= barIndex; ++b) {
        CTrkBar* store = b == barIndex ? const_cast<CTrkBar*>(this)
                         : score       ? score->GetTrkBar(int16_t(track), int16_t(b))
                                       : nullptr;
        if (!store)
            continue;
        const bool thisBar = b == barIndex;
        // Nothing changes on the way: one walk over the run, which stops at its end record.
        CLiveItems items(*store);
        while (CBarItem* item = items.Next()) {
            const uint8_t kind = item->Header().kind;
            if (kind != kKindClef && kind != kKindKeySig)
                continue;
            if (thisBar && item->Rec().position > position)
                break;
            if (kind == kKindClef)
                clef = item->GetValue();
            else
                key = KeyOf(*item);
        }
    }
}

void CTrkBar::SetAccidentals()
{
    CScore* score = gScoreContext.score;
    const int self = GetTrackIndex();
    const CTrack* track = score ? score->GetTrack(int16_t(self)) : nullptr;
    const bool pitched = !track || track->IsPitched();
    const int trackCount = score ? score->GetTrackCount() : self + 1;

    // Every live note, performed note, clef and key signature of this bar on the tracks from two
    // above to two below, in time order; clefs and key signatures first at equal times.
    std::vector<TPassEntry> entries;
    std::array<int, 5> clefs{};
    std::array<int, 5> keys{};
    for (int t = self - 2; t <= self + 2; ++t) {
        if (t < 0 || t >= trackCount)
            continue;
        CTrkBar* store = t == self ? this
                         : score   ? score->GetTrkBar(int16_t(t), int16_t(GetBarIndex()))
                                   : nullptr;
        if (!store)
            continue;
        store->GetClefAndKeyAt(0, clefs[t - self + 2], keys[t - self + 2]);
        ForEachLiveItem(*store, [&](CBarItem& item) {
            const uint8_t kind = item.Header().kind;
            if (IsChord(item) || kind == kKindClef || kind == kKindKeySig)
                entries.push_back(TPassEntry{&item, t, IsChord(item)});
            return true;
        });
    }
    std::stable_sort(entries.begin(), entries.end(), [](const TPassEntry& a, const TPassEntry& b) {
        const int16_t ta = a.item->Rec().time;
        const int16_t tb = b.item->Rec().time;
        if (ta != tb)
            return ta < tb;
        return !a.isNote && b.isNote;
    });

    std::array<bool, kStepCount> seen{};
    std::array<uint8_t, kStepCount> inForce{};
    for (const TPassEntry& entry : entries) {
        CBarItem& item = *entry.item;
        const int slot = entry.track - self + 2;
        const uint8_t kind = item.Header().kind;
        if (kind == kKindClef) {
            clefs[slot] = ClefOf(item);
            continue;
        }
        if (kind == kKindKeySig) {
            keys[slot] = KeyOf(item);
            continue;
        }
        // The heads drawn on this staff are read under this staff's clef and key.
        const int16_t clef = static_cast<int16_t>(clefs[2]);
        const int16_t key = static_cast<int16_t>(keys[2]);
        auto& chord = item.As<CRawNote>();
        const int heads = UsableHeadCount(item);
        for (int n = 0; n < heads; ++n) {
            THeadRec head = chord.GetHead(n);
            if (entry.track + CRawNote::GetStaffOffset(head) != self)
                continue;
            const int line = head.line;
            int16_t stepPitch = 0;
            int16_t k = 0;
            CPitchSpeller::StepToPitch(static_cast<int16_t>(line), clef, key, stepPitch, k);
            const int present = CRawNote::GetAccidental(head);
            int c = 0;
            if (!ChooseAccidental(int(head.pitch) - stepPitch, k, present, c))
                continue; // left as it is: no code shows such a head
            const int step = std::clamp(
                line - CPitchSpeller::ClefStepDifference(clef, 0) + kStepBias, 0, kStepCount - 1);
            if (!seen[step])
                inForce[step] = static_cast<uint8_t>(k);

            const bool endsTie = HeadEndsTie(head);
            bool shown = false;
            if ((head.accidental & kAccCautionary) != 0) {
                shown = pitched;
                if (c == 0)
                    c = CPitchSpeller::kNatural;
            } else if (c != inForce[step]) {
                shown = pitched && !endsTie;
                if (c == 0 && inForce[step] != CPitchSpeller::kNatural)
                    c = CPitchSpeller::kNatural;
            }
            const bool wasShown = CRawNote::IsAccidentalShown(head);
            if (c != present || shown != wasShown)
                item.Rec().workFlags |= kWorkRelayout;
            CRawNote::SetAccidentalCode(head, c);
            head.accidental = static_cast<uint8_t>(shown ? head.accidental | kAccShown
                                                         : head.accidental & ~kAccShown);
            chord.SetHead(n, head);

            // A tie continued from the previous bar does not establish its step.
            if (!(endsTie && item.Rec().time == 0))
                seen[step] = true;
            inForce[step] = static_cast<uint8_t>(c);
        }
    }
    for (const TPassEntry& entry : entries)
        if (entry.isNote && entry.track == self &&
            (entry.item->Rec().workFlags & kWorkRelayout) != 0)
            entry.item->LayoutHeads();
}

void CTrkBar::RefreshAccidentals()
{
    if (CScore* score = gScoreContext.score)
        score->PropagateAttributes();
    Retime();
    SetAccidentals();
}

int CTrkBar::RespellNotes(int16_t position, int previousClef)
{
    CScore* score = gScoreContext.score;
    if (!score)
        return 0;
    const int trackIndex = GetTrackIndex();
    CTrack* track = score->GetTrack(int16_t(trackIndex));
    if (!track || track->IsPercussion())
        return 0;
    int clef = 0;
    int key = 0;
    GetClefAndKeyAt(position, clef, key);
    const int shift = CPitchSpeller::ClefStepDifference(static_cast<int16_t>(clef),
                                                        static_cast<int16_t>(previousClef));

    CScoreContextSaver saver;
    std::array<bool, kStepCount> linesSeen{};
    std::vector<CTrkBar*> marked; // stores whose beams the moved notes marked
    const int lastBar = score->GetBarCount() - 1;
    int16_t from = position;
    for (int b = GetBarIndex(); b <= lastBar; ++b) {
        StepBusyCursor();
        CBar* bar = score->GetBar(int16_t(b));
        CTrkBar* store = score->GetTrkBar(int16_t(trackIndex), int16_t(b));
        if (!bar || !store)
            break;
        bar->MakeCurrent();
        store->MakeCurrent();
        HGLOBAL list = nullptr;
        const int count = store->BuildSortedList(list);
        if (count < 0)
            return -1;
        auto* items = static_cast<CBarItem**>(GlobalLock(list));
        bool endAfterBar = false;
        for (int i = 0; i < count && !endAfterBar; ++i) {
            CBarItem& item = *items[i];
            const uint8_t kind = item.Header().kind;
            if (IsChord(item) && item.Rec().position >= from) {
                auto& chord = item.As<CRawNote>();
                const int heads = UsableHeadCount(item);
                // A head that ends a tie from a note this walk did not move stays where it is,
                // and so does its chord.
                bool keep = false;
                for (int n = 0; n < heads; ++n) {
                    const THeadRec head = chord.GetHead(n);
                    if (CRawNote::GetStaffOffset(head) == 0 && HeadEndsTie(head) &&
                        !linesSeen[std::clamp(head.line + kStepBias, 0, kStepCount - 1)])
                        keep = true;
                }
                if (keep)
                    continue;
                // Each head moves with what hangs on it: its ties and glissandi, found on the
                // line it stands on, and for the first head the slurs, lines and beam ends of the
                // chord. The heads go farthest first in the shift's direction, so that none
                // lands on a line where a head still to move keeps its ties: those would be
                // taken for its own and moved twice.
                std::vector<int> order;
                for (int n = 0; n < heads; ++n)
                    if (CRawNote::GetStaffOffset(chord.GetHead(n)) == 0)
                        order.push_back(n);
                std::stable_sort(order.begin(), order.end(), [&chord, shift](int a, int b) {
                    const int lineA = chord.GetHead(a).line;
                    const int lineB = chord.GetHead(b).line;
                    return shift < 0 ? lineA < lineB : lineA > lineB;
                });
                for (const int n : order) {
                    const THeadRec head = chord.GetHead(n);
                    linesSeen[std::clamp(head.line + kStepBias, 0, kStepCount - 1)] = true;
                    chord.ShiftHeadLine(n, shift);
                }
                bar->MakeCurrent();
                store->MakeCurrent();
                // The ties take the side that goes with the new stem.
                if (heads > 0 && track->IsStemAuto(item.GetVoice()))
                    item.As<CRawNote>().SetStemDirection(kStemFromVoice, true);
                if (shift != 0 && heads > 0)
                    MarkBeamOf(*store, item, marked);
            } else if (kind == kKindClef) {
                if (item.Rec().position > from) {
                    // The next clef change: the notes after it were written for it.
                    endAfterBar = true;
                    clef = ClefOf(item);
                }
            } else if (kind == kKindKeySig && item.Header().length >= kKeySigLength) {
                item.Bytes()[kKeySigClefOffset] = static_cast<uint8_t>(clef);
            }
        }
        GlobalUnlock(list);
        GlobalFree(list);
        // Beams follow the notes they hold: those the moved notes marked are laid out again,
        // also when they start in an earlier bar.
        for (CTrkBar* owner : marked)
            if (owner != store)
                owner->RebeamMarked(0);
        marked.clear();
        store->RebeamMarked(0);
        store->SetAccidentals();
        if (b == lastBar)
            break;
        CBar* next = score->GetBar(int16_t(b + 1));
        if (next && next->IsFirstInLine())
            if (CLine* line = next->GetLine())
                if (CStaff* staff = line->GetStaff(int16_t(trackIndex)))
                    staff->SetClef(clef);
        if (endAfterBar)
            break;
        from = kBeforeBar;
    }
    return 0;
}

bool CTrkBar::SetKeySignature(int16_t position, int key, int mode, bool naturalsApart,
                              int cancelMode, bool announce)
{
    CScore* score = gScoreContext.score;
    CTrack* track = score ? score->GetTrack(int16_t(GetTrackIndex())) : nullptr;
    if (track && !track->IsPitched())
        return true;
    int clef = 0;
    int previousKey = 0;
    GetClefAndKeyAt(position, clef, previousKey);
    ForEachLiveItem(*this, [&](CBarItem& item) {
        if (item.Header().kind == kKindKeySig && item.Rec().time == 0) {
            item.Rec().flags |= kItemDeleted;
            previousKey = KeyOf(item);
        }
        return true;
    });

    CBarItem* item = InsertNewItem(kKindKeySig, 0);
    if (!item || item->Header().length < kKeySigLength)
        return false;
    item->InitAt(0, 0, 0);
    unsigned char* bytes = item->Bytes();
    int shown = key;
    if (track && score->Switches().transposedDisplay) {
        const int semitones = ((track->GetTransposition() % 12) + 12) % 12;
        shown =
            CPitchSpeller::TransposeKey(static_cast<int16_t>(key), static_cast<int16_t>(semitones));
    }
    bytes[kKeySigKeyOffset] = static_cast<uint8_t>(shown);
    bytes[kKeySigConcertOffset] = static_cast<uint8_t>(key);
    uint8_t flags = 0;
    if (announce)
        flags |= kKeySigAnnounce;
    if (naturalsApart)
        flags |= kKeySigNaturalsApart;
    flags |= static_cast<uint8_t>((cancelMode & 3) << kKeySigCancelShift);
    bytes[kKeySigFlagsOffset] = flags;

    ApplyKeyFrom(0, previousKey, mode);
    if (track && GetBarIndex() == 0)
        track->SetKey(key);
    return true;
}

void CTrkBar::ApplyKeyFrom(int16_t position, int previousKey, int mode)
{
    CScore* score = gScoreContext.score;
    if (!score)
        return;
    const int trackIndex = GetTrackIndex();
    CTrack* track = score->GetTrack(int16_t(trackIndex));
    if (!track || track->IsPercussion())
        return;
    int clef = 0;
    int key = 0;
    GetClefAndKeyAt(position, clef, key);

    CScoreContextSaver saver;
    const int lastBar = score->GetBarCount() - 1;
    int16_t from = position;
    for (int b = GetBarIndex(); b <= lastBar; ++b) {
        StepBusyCursor();
        CBar* bar = score->GetBar(int16_t(b));
        CTrkBar* store = score->GetTrkBar(int16_t(trackIndex), int16_t(b));
        if (!bar || !store)
            break;
        if (bar->IsFirstInLine())
            if (CLine* line = bar->GetLine())
                if (CStaff* staff = line->GetStaff(int16_t(trackIndex)))
                    staff->Rec().key = static_cast<uint8_t>(key);
        bar->MakeCurrent();
        store->MakeCurrent();
        GiveSharedTiesApart(*store, from);
        bool endAfterBar = false;
        ForEachLiveItem(*store, [&](CBarItem& item) {
            const uint8_t kind = item.Header().kind;
            if (kind >= kKindFirstData)
                return true;
            if (kind == kKindKeySig) {
                if (item.Rec().position > from)
                    endAfterBar = true;
                key = KeyOf(item);
                return true;
            }
            if (kind == kKindClef) {
                clef = ClefOf(item);
                return true;
            }
            // (clef, old key, new key, mode): the order the chords take them in.
            if (item.Rec().position >= from)
                item.TransposeToKey(clef, previousKey, key, mode);
            if (IsChord(item)) {
                auto& chord = item.As<CRawNote>();
                for (int n = 0; n < UsableHeadCount(item); ++n) {
                    THeadRec head = chord.GetHead(n);
                    head.accidental &= static_cast<uint8_t>(~kAccCautionary);
                    chord.SetHead(n, head);
                }
            }
            return true;
        });
        store->SetAccidentals();
        store->RebeamMarked(3);
        if (endAfterBar || b == lastBar)
            break;
        from = kBeforeBar;
    }
}

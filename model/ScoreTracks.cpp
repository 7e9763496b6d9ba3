// Inserting, deleting and moving tracks and removing brackets: the track records, their staves on
// every system and their track-bar arrays are kept in step, and a note drawn on another track's
// staff goes back to its own when a staff comes or goes between the two.
#include "model/Score.h"

#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreFlowHost.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/TrkBarItems.h"
#include "notation/Beam.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"
#include "notation/MultiRest.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kSetupCount = 8;
constexpr int kSetupTablature = 5;
constexpr int kSetupPianoPair = 6;
constexpr int kSetupVoiceAndPiano = 7;
constexpr int kContinuation = 7;
constexpr int kTablatureSize = 125;
constexpr int kLargestStaff = 250;   // percent
constexpr int kUnitsPerSpace = 480;  // page units added to every engraver distance
constexpr int kPullReserve = 1440;   // page units kept free when systems are pulled up
constexpr int kInnerBracketX = -120; // layout units: a moved bracket's nearest to its staff

struct TTrackSetup
{
    int kind;
    int clef;
};

// The tracks of each setup, in order.
const std::vector<TTrackSetup> kSetups[kSetupCount] = {
    {{kTrackPitched, 0}},
    {{kTrackPitched, 1}},
    {{kTrackPitched, 2}},
    {{kTrackPitched, 3}},
    {{kTrackPercussion, 11}},
    {{kTrackTablature, kClefTablature}},
    {{kTrackPitched, 0}, {kTrackPitched, 1}},
    {{kTrackPitched, 0}, {kTrackPitched, 0}, {kTrackPitched, 1}},
};

// The heads of the track-bar's cross-staff notes whose staff offset `leaves` (offset) accepts go
// back to their own staff; `targetClef` (offset, position) gives the clef of the staff each one
// is drawn on. The beams of moved notes are marked for a new layout and the track-bars holding
// them collected in `rebeam`.
template <class TLeaves, class TTargetClef>
void BringHeadsHome(CTrkBar& trkBar, TLeaves leaves, TTargetClef targetClef,
                    std::set<CTrkBar*>& rebeam)
{
    trkBar.MakeCurrent();
    trkbar::ForEachLive(trkBar, [&](CBarItem& item) {
        if (!item.IsNoteOrRawNote() || !item.IsCrossStaff())
            return true;
        auto& note = item.As<CRawNote>();
        const int16_t position = item.Rec().position;
        int ownClef = 0;
        int key = 0;
        trkBar.GetClefAndKeyAt(position, ownClef, key);
        bool moved = false;
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            const int offset = CRawNote::GetStaffOffset(note.GetHead(n));
            if (offset == 0 || !leaves(offset))
                continue;
            note.MoveHeadToStaff(n, -offset, targetClef(offset, position), ownClef);
            moved = true;
        }
        if (!moved)
            return true;
        item.LayoutHeads();
        if (note.IsBeamed()) {
            if (CBeam* beam = trkBar.FindBeamOf(note)) {
                static_cast<CBarItem*>(beam)->Rec().workFlags |= kWorkRelayout;
                rebeam.insert(gFoundTrkBar ? gFoundTrkBar : &trkBar);
            }
        }
        return true;
    });
}

// The clef in force at the position of track t's bar b (0 for a track that is not there).
int ClefAt(const CScore& score, int16_t t, int16_t b, int16_t position)
{
    int clef = 0;
    int key = 0;
    if (t >= 0 && t < score.GetTrackCount() && b >= 0 && b < score.GetBarCount())
        score.GetTrkBar(t, b)->GetClefAndKeyAt(position, clef, key);
    return clef;
}

void Rebeam(std::set<CTrkBar*>& trkBars)
{
    for (CTrkBar* trkBar : trkBars)
        trkBar->RebeamMarked(1);
    trkBars.clear();
}

} // namespace

bool CScore::InsertTrack(int16_t index, int setup)
{
    if (setup < 0 || setup >= kSetupCount || index < 0 || index > m_trackCount)
        return false;
    CScoreContextSaver saver;
    MakeCurrent();
    const std::vector<TTrackSetup>& tracks = kSetups[setup];
    const int n = int(tracks.size());
    const int16_t oldCount = m_trackCount;
    if (oldCount + n > kMaxTracks)
        return false;

    // What the new tracks take from their neighbour.
    int referenceSize = 100;
    bool referenceShowsName = false;
    int referenceKey = 0;
    if (m_lineCount > 0 && oldCount > 0) {
        const CTrack& reference = *GetTrack(index == oldCount ? int16_t(index - 1) : index);
        referenceSize = reference.Rec().staffSize;
        referenceShowsName = (reference.Rec().trackFlags & kTrackShowName) != 0;
        referenceKey = reference.GetKey();
    }

    // The track records.
    for (int k = 0; k < n; ++k) {
        void* gap = m_tracks->InsertEmpty(int16_t(index + k));
        if (!gap) {
            for (int undo = k - 1; undo >= 0; --undo)
                m_tracks->RemoveAt(int16_t(index + undo));
            UpdateCounts();
            return false;
        }
        auto* track = static_cast<CTrack*>(gap);
        uint16_t lineMask = kFiveLineMask;
        const CTrack* previous = index + k > 0 ? GetTrack(int16_t(index + k - 1)) : nullptr;
        if (setup == kSetupTablature)
            lineMask = previous && previous->IsPitched() && previous->GetClef() == 1 ? kFourLineMask
                                                                                     : kSixLineMask;
        track->Init(tracks[std::size_t(k)].kind, tracks[std::size_t(k)].clef, lineMask);
        TTrackRec& rec = track->Rec();
        rec.trackFlags = uint8_t(referenceShowsName ? rec.trackFlags | kTrackShowName
                                                    : rec.trackFlags & ~kTrackShowName);
        rec.staffSize = uint8_t(referenceSize);
        track->SetKey(referenceKey);
        if (setup == kSetupTablature) {
            rec.staffSize =
                previous && !previous->IsTablature()
                    ? uint8_t(std::min(previous->Rec().staffSize * 5 / 4, kLargestStaff))
                    : uint8_t(kTablatureSize);
            rec.staffFlags = uint8_t((rec.staffFlags & ~kStaffFilledRests) | kStaffHideClefs);
        }
    }
    UpdateCounts();

    // Empty track-bar arrays come to the new positions.
    if (index < oldCount) {
        for (int k = 0; k < n; ++k)
            for (int j = kMaxTracks - 1; j > index; --j)
                std::swap(m_trkBars[std::size_t(j)], m_trkBars[std::size_t(j - 1)]);
    }

    auto undoInsert = [&]() {
        for (int k = 0; k < n; ++k) {
            m_trkBars[std::size_t(index)]->RemoveAll();
            for (int j = index; j < kMaxTracks - 1; ++j)
                std::swap(m_trkBars[std::size_t(j)], m_trkBars[std::size_t(j + 1)]);
            m_tracks->RemoveAt(index);
        }
        UpdateCounts();
        for (int16_t t = 0; t < m_trackCount; ++t)
            for (int16_t b = 0; b < m_barCount; ++b)
                GetTrkBar(t, b)->SetTrackIndex(t);
    };

    // Track-bars for the new tracks; the tracks behind them have moved.
    for (int k = 0; k < n; ++k) {
        for (int16_t b = 0; b < m_barCount; ++b) {
            if (!InsertTrkBar(int16_t(index + k), b)) {
                undoInsert();
                return false;
            }
        }
    }
    for (int16_t t = index; t < m_trackCount; ++t)
        for (int16_t b = 0; b < m_barCount; ++b)
            GetTrkBar(t, b)->SetTrackIndex(t);

    // Staves.
    if (m_lineCount == 0) {
        if (!AddLine(0, true)) {
            undoInsert();
            return false;
        }
    } else {
        for (int k = 0; k < n; ++k) {
            if (!m_lines->InsertStaffInAll(index)) {
                for (int16_t l = 0; l < m_lineCount; ++l)
                    while (GetLine(l)->GetStaffCount() > oldCount)
                        GetLine(l)->DeleteStaff(index);
                undoInsert();
                return false;
            }
        }
    }
    Renumber();

    // The new staves on every system; the systems below them on a page move down.
    IScoreFlowHost& host = GetScoreFlowHost();
    int currentLine = 0;
    if (const CBar* current =
            GetBar(int16_t(std::clamp(host.GetCurrentBar(), 0, std::max(m_barCount - 1, 0)))))
        currentLine = current->GetLineIndex();
    const int staffSpace = gEngraver->m_staffSpace;
    const int groupSpace = gEngraver->m_groupSpace;
    int extra = 0;
    for (int16_t l = 0; l < m_lineCount; ++l) {
        CLine& line = *GetLine(l);
        const CPage* page = line.GetPage();
        if (!page || page->Rec().firstLine == l)
            extra = 0;
        else
            line.Rec().topOffset = int16_t(line.Rec().topOffset + extra);
        for (int k = 0; k < n; ++k) {
            CStaff* staff = line.GetStaff(int16_t(index + k));
            if (!staff)
                continue;
            const CTrack& track = *GetTrack(int16_t(index + k));
            if (l == 0)
                staff->Rec().key = uint8_t(referenceKey);
            staff->SetClef(track.GetDisplayClef());
            staff->SetSizePercent(track.Rec().staffSize);
            staff->Rec().lineMask = int16_t(track.Rec().lineMask);
            staff->SetFlagB(kStaffBStartMeter, (track.Rec().staffFlags & kStaffTimeSignature) != 0);
            staff->SetFlagB(kStaffBKeys, (track.Rec().staffFlags & kStaffKeySignature) != 0);
            staff->SetVisible(l >= currentLine);
            if (k == 0) {
                for (int slot = 0; slot < 4; ++slot)
                    staff->SetBracket(slot, TBracketSlot{});
                if (setup == kSetupPianoPair || setup == kSetupVoiceAndPiano) {
                    const int first = index + (setup == kSetupPianoPair ? 0 : 1);
                    line.AddBracket(kJoinBarlines, first, first + 1, true);
                    line.AddBracket(kBracketBrace, first, first + 1, true);
                }
                staff = line.GetStaff(int16_t(index + k));
            }
            if (staff->IsVisible())
                extra += staffSpace + kUnitsPerSpace;
        }
        if (n > 1) {
            const int16_t grouped = int16_t(index + n - 2);
            if (CStaff* staff = line.GetStaff(grouped))
                staff->SetDistance(int16_t(grouped == 0 ? 0 : groupSpace + kUnitsPerSpace));
            extra += groupSpace - staffSpace;
            if (CStaff* following = line.GetStaff(int16_t(index + n))) {
                following->SetDistance(int16_t(groupSpace + kUnitsPerSpace));
                extra += groupSpace - staffSpace;
            }
        }
        line.LayoutStaves();
    }

    if (m_switches.transposedDisplay)
        for (int k = 0; k < n; ++k)
            SetTrackTransposed(int16_t(index + k), true);

    // Key changes of the other tracks reach the new ones (from the first old track: a new track 0
    // has none). Notes drawn on a staff across the new ones go back to their own staff.
    const int16_t model = index > 0 ? 0 : int16_t(n);
    auto oldIndex = [&](int t) { return t < index ? t : t - n; };
    auto newIndex = [&](int t) { return t < index ? t : t + n; };
    std::set<CTrkBar*> rebeam;
    for (int16_t b = 0; b < m_barCount; ++b) {
        GetBar(b)->Rec().carriedSpan = 0;
        if (model >= m_trackCount)
            continue;
        CTrkBar& source = *GetTrkBar(model, b);
        source.Compact();
        for (CBarItem* item = source.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || item->Header().kind != CKeySig::kKind)
                continue;
            // The new tracks show no transposition: the copy shows the key as entered.
            const int16_t length = item->Header().length;
            std::vector<unsigned char> copy(static_cast<std::size_t>(length), 0);
            std::memcpy(copy.data(), item->Bytes(), std::size_t(length));
            auto* keyCopy = reinterpret_cast<CKeySig*>(copy.data());
            keyCopy->Rec().key = keyCopy->Rec().concertKey;
            keyCopy->CBarItem::Rec().flags &= uint8_t(~kItemNew);
            for (int k = 0; k < n; ++k)
                if (!GetTrkBar(int16_t(index + k), b)->InsertItemCopy(*keyCopy))
                    return false;
            break;
        }
        // A bar that begins a multi-measure rest shows the rest on the new staves as well, drawn
        // as the other staves draw it; the bars it covers show nothing of their own.
        if (GetBar(b)->Rec().multiRestSpan > 0)
            for (CBarItem* item = source.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || item->Header().kind != CMultiRest::kKind)
                    continue;
                const int16_t length = item->Header().length;
                std::vector<unsigned char> copy(static_cast<std::size_t>(length), 0);
                std::memcpy(copy.data(), item->Bytes(), std::size_t(length));
                auto* restCopy = reinterpret_cast<CBarItem*>(copy.data());
                restCopy->Rec().flags &= uint8_t(~(kItemNew | kItemSelected));
                for (int k = 0; k < n; ++k)
                    if (!GetTrkBar(int16_t(index + k), b)->InsertItemCopy(*restCopy))
                        return false;
                break;
            }
        for (int16_t t = 0; t < m_trackCount; ++t) {
            if (t >= index && t < index + n)
                continue;
            const int own = oldIndex(t);
            auto leaves = [&](int offset) { return (own < index) != (own + offset < index); };
            auto targetClef = [&](int offset, int16_t position) {
                return ClefAt(*this, int16_t(newIndex(own + offset)), b, position);
            };
            BringHeadsHome(*GetTrkBar(t, b), leaves, targetClef, rebeam);
        }
    }
    Rebeam(rebeam);

    Renumber();
    PropagateAttributes();
    // Systems that grew push those that no longer fit onto the next pages; a page they left
    // room on (the pushes reflow page by page) pulls back what fits again.
    if (host.AutoWrapSystems()) {
        FixOverfullPages(int16_t(host.GetCurrentPage()));
        PullUpSystems(int16_t(host.GetCurrentPage()));
    }
    return true;
}

void CScore::PullUpSystems(int16_t firstPage)
{
    for (int16_t p = std::max<int16_t>(firstPage, 0); p < m_pageCount - 1; ++p) {
        GetPage(p)->RespaceStaves(false);
        for (;;) {
            // A pull can add or remove page records: the page is looked up afresh each time.
            if (p + 1 >= m_pageCount)
                break;
            const CPage& page = *GetPage(p);
            const int last = page.Rec().firstLine + page.Rec().lineCount - 1;
            if (last < 0 || last + 1 >= m_lineCount)
                break;
            const int bottom = GetLine(int16_t(last))->Rec().bottom;
            const int next = page.ToDeviceUnits(GetLine(int16_t(last + 1))->CalcHeight());
            if (bottom + next >= page.Rec().marginBottom - page.ToDeviceUnits(kPullReserve))
                break;
            if (!ShiftLine(p, true))
                break;
        }
    }
}

bool CScore::DeleteTrack(int16_t index)
{
    if (m_trackCount <= 1 || index < 0 || index >= m_trackCount)
        return true;
    CScoreContextSaver saver;
    MakeCurrent();

    // Notes drawn on a staff across or on the deleted one go back to their own staff, while the
    // clefs of both are still there; their beams are laid out again once the track is gone.
    std::set<CTrkBar*> rebeamed;
    for (int16_t t = 0; t < m_trackCount; ++t) {
        if (t == index)
            continue;
        for (int16_t b = 0; b < m_barCount; ++b) {
            auto leaves = [&](int offset) {
                const int target = t + offset;
                return t < index ? target >= index : target <= index;
            };
            auto targetClef = [&](int offset, int16_t position) {
                return ClefAt(*this, int16_t(t + offset), b, position);
            };
            BringHeadsHome(*GetTrkBar(t, b), leaves, targetClef, rebeamed);
        }
    }
    // The track-bars to re-beam, by track and bar: the arrays move below.
    std::vector<std::pair<int16_t, int16_t>> rebeam;
    for (const CTrkBar* trkBar : rebeamed) {
        const int t = trkBar->GetTrackIndex();
        if (t != index)
            rebeam.emplace_back(int16_t(t < index ? t : t - 1), int16_t(trkBar->GetBarIndex()));
    }

    // Brackets over the track shrink or go; the systems below it on a page move up.
    int removed = 0;
    for (int16_t l = 0; l < m_lineCount; ++l) {
        CLine& line = *GetLine(l);
        const int count = line.GetStaffCount();
        for (int s = 0; s < count; ++s) {
            CStaff& staff = *line.GetStaff(int16_t(s));
            for (int slot = 0; slot < 4;) {
                TBracketSlot bracket = staff.GetBracket(slot);
                if (bracket.kind == 0 || bracket.kind == kContinuation || s > index ||
                    s + bracket.span < index) {
                    ++slot;
                    continue;
                }
                if (bracket.span == 0) {
                    for (int next = slot; next < 3; ++next)
                        staff.SetBracket(next, staff.GetBracket(next + 1));
                    staff.SetBracket(3, TBracketSlot{});
                    continue; // the slot now holds the next bracket
                }
                --bracket.span;
                staff.SetBracket(slot, bracket);
                if (s == index && s + 1 < count)
                    line.GetStaff(int16_t(s + 1))->SetBracket(slot, bracket);
                ++slot;
            }
        }
        const CPage* page = line.GetPage();
        if (!page || page->Rec().firstLine == l)
            removed = 0;
        else
            line.Rec().topOffset = int16_t(line.Rec().topOffset - removed);
        CStaff* deleted = line.GetStaff(index);
        if (deleted && deleted->IsVisible()) {
            CStaff* below = nullptr;
            for (int s = index + 1; s < count && !below; ++s)
                if (line.GetStaff(int16_t(s))->IsVisible())
                    below = line.GetStaff(int16_t(s));
            removed += below ? below->GetDistance() : deleted->GetDistance();
            if (line.CountVisibleStaves() == 1) {
                const int neighbour = index == count - 1 ? index - 1 : index + 1;
                line.GetStaff(int16_t(neighbour))->SetVisible(true);
            }
        }
        line.CalcLeftMargin();
    }

    // The staves and the track record.
    m_lines->RemoveStaffFromAll(index);
    m_tracks->RemoveAt(index);
    UpdateCounts();
    Renumber();

    // The track-bars; the emptied array goes to the end.
    m_trkBars[std::size_t(index)]->RemoveAll();
    if (index < m_trackCount) {
        for (int j = index; j < kMaxTracks - 1; ++j)
            std::swap(m_trkBars[std::size_t(j)], m_trkBars[std::size_t(j + 1)]);
        m_trkBars[kMaxTracks - 1]->RemoveAll();
        Renumber();
    }

    // Items that reached the deleted staff from another track no longer do.
    for (int16_t b = 0; b < m_barCount; ++b)
        GetBar(b)->Rec().carriedSpan = 0;
    for (int16_t t = 0; t < m_trackCount; ++t) {
        const int oldTrack = t < index ? t : t + 1;
        for (int16_t b = 0; b < m_barCount; ++b) {
            CTrkBar& trkBar = *GetTrkBar(t, b);
            trkBar.Compact();
            CBar& bar = *GetBar(b);
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || !item->IsCrossStaff())
                    continue;
                bar.Rec().carriedSpan =
                    std::max<int16_t>(bar.Rec().carriedSpan, item->GetBarSpan());
                if (oldTrack + item->GetStaffOffset() == index)
                    item->SetStaffOffset(0);
                if (oldTrack + item->GetEndStaffOffset() == index)
                    item->SetEndStaffOffset(0);
            }
        }
    }

    for (const auto& [t, b] : rebeam)
        if (CTrkBar* trkBar = GetTrkBar(t, b))
            trkBar->RebeamMarked(1);

    // A bar's content is measured across its tracks: the deleted track may have been the one
    // that filled it past its meter, or the only one that filled it.
    for (int16_t b = 0; b < m_barCount; ++b)
        GetBar(b)->MeasureContent();

    // Pages pull up the systems that now fit.
    IScoreFlowHost& host = GetScoreFlowHost();
    if (host.AutoWrapSystems())
        PullUpSystems(int16_t(host.GetCurrentPage()));

    m_switches.singleTrack = m_trackCount == 1;
    return true;
}

void CScore::MoveTrack(int16_t from, int16_t to)
{
    if (from < 0 || from >= m_trackCount || to < 0 || to >= m_trackCount)
        return;
    CScoreContextSaver saver;
    MakeCurrent();
    while (from != to) {
        const int16_t next = int16_t(from < to ? from + 1 : from - 1);
        // The staff records change places; their distances stay with the positions.
        for (int16_t l = 0; l < m_lineCount; ++l) {
            CLine& line = *GetLine(l);
            CStaff* a = line.GetStaff(from);
            CStaff* b = line.GetStaff(next);
            if (!a || !b)
                continue;
            const int16_t distanceA = a->GetDistance();
            const int16_t distanceB = b->GetDistance();
            TStaffRec swap = a->Rec();
            a->Rec() = b->Rec();
            b->Rec() = swap;
            a->SetDistance(distanceA);
            b->SetDistance(distanceB);
        }
        CTrack& a = *GetTrack(from);
        CTrack& b = *GetTrack(next);
        TTrackRec swap = a.Rec();
        a.Rec() = b.Rec();
        b.Rec() = swap;
        std::swap(m_trkBars[std::size_t(from)], m_trkBars[std::size_t(next)]);
        from = next;
    }
    for (int16_t l = 0; l < m_lineCount; ++l)
        GetLine(l)->RenumberStaves();
    m_tracks->RenumberElements();
    Renumber();
    GetScoreFlowHost().UpdatePages(false);
    PropagateAttributes();
}

void CScore::RemoveBracket(int slot, int16_t staff)
{
    if (slot < 0 || slot > 3 || staff < 0 || staff >= m_trackCount)
        return;
    for (int16_t l = 0; l < m_lineCount; ++l) {
        CLine& line = *GetLine(l);
        CStaff* first = line.GetStaff(staff);
        if (!first)
            continue;
        TBracketSlot removed = first->GetBracket(slot);
        const int end = std::min(m_trackCount - 1, staff + removed.span);
        removed.span = uint8_t(end - staff);
        first->SetBracket(slot, removed);
        for (int j = staff; j <= end; ++j) {
            CStaff* covered = line.GetStaff(int16_t(j));
            if (!covered)
                break;
            for (int k = slot; k < 3; ++k) {
                TBracketSlot moved = covered->GetBracket(k + 1);
                if (moved.kind != 0)
                    moved.x = int16_t(std::min(moved.x - removed.x, kInnerBracketX));
                covered->SetBracket(k, moved);
            }
            covered->SetBracket(3, TBracketSlot{});
        }
        line.CalcLeftMargin();
    }
}

// Inserting and deleting tracks: the track records, their staves on every system and their
// track-bar arrays are kept in step.
#include "model/Score.h"

#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/ScoreFlowHost.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kSetupCount = 8;
constexpr int kSetupTablature = 5;
constexpr int kSetupPianoPair = 6;
constexpr int kSetupVoiceAndPiano = 7;
constexpr int kJoinBarlines = 127;
constexpr int kBrace = 1;
constexpr int kContinuation = 7;
constexpr uint16_t kFourLineMask = 0x3C0;
constexpr uint16_t kSixLineMask = 0x7E0;
constexpr int kTablatureSize = 125;
constexpr int kUnitsPerSpace = 480; // page units added to every engraver distance
constexpr int kPullReserve = 1440;  // page units kept free when systems are pulled up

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

} // namespace

bool CScore::InsertTrack(int16_t index, int setup)
{
    if (setup < 0 || setup >= kSetupCount || index < 0 || index > m_trackCount)
        return false;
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
            rec.staffSize = previous && !previous->IsTablature()
                                ? uint8_t(previous->Rec().staffSize * 5 / 4)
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
                    line.AddBracket(kBrace, first, first + 1, true);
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

    // A fresh track has no transposition: showing it transposed changes only its flag.
    if (m_switches.transposedDisplay)
        for (int k = 0; k < n; ++k)
            GetTrack(int16_t(index + k))->Rec().trackFlags |= kTrackTransposed;

    // Key changes of the other tracks reach the new ones.
    const int16_t model = index > 0 ? 0 : int16_t(n);
    for (int16_t b = 0; b < m_barCount; ++b) {
        GetBar(b)->Rec().carriedSpan = 0;
        if (model >= m_trackCount)
            continue;
        CTrkBar& source = *GetTrkBar(model, b);
        source.Compact();
        for (CBarItem* item = source.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || item->Header().kind != CKeySig::kKind)
                continue;
            auto& keySig = static_cast<CKeySig&>(*item);
            keySig.Rec().key = keySig.Rec().concertKey;
            const int16_t length = item->Header().length;
            std::vector<unsigned char> copy(static_cast<std::size_t>(length), 0);
            std::memcpy(copy.data(), item->Bytes(), std::size_t(length));
            auto* keyCopy = reinterpret_cast<CBarItem*>(copy.data());
            keyCopy->Rec().flags &= uint8_t(~kItemNew);
            for (int k = 0; k < n; ++k)
                if (!GetTrkBar(int16_t(index + k), b)->InsertItemCopy(*keyCopy))
                    return false;
            break;
        }
    }

    Renumber();
    PropagateAttributes();
    if (host.AutoWrapSystems())
        FixOverfullPages(int16_t(host.GetCurrentPage()));
    return true;
}

bool CScore::DeleteTrack(int16_t index)
{
    if (m_trackCount <= 1 || index < 0 || index >= m_trackCount)
        return true;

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

    // Pages pull up the systems that now fit.
    IScoreFlowHost& host = GetScoreFlowHost();
    if (host.AutoWrapSystems()) {
        for (int16_t p = int16_t(std::max(host.GetCurrentPage(), 0)); p < m_pageCount - 1; ++p) {
            CPage& page = *GetPage(p);
            page.RespaceStaves(false);
            for (;;) {
                const int last = page.Rec().firstLine + page.Rec().lineCount - 1;
                if (last < 0 || last + 1 >= m_lineCount || p + 1 >= m_pageCount)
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

    m_switches.singleTrack = m_trackCount == 1;
    return true;
}

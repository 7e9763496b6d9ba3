// The ties of a notated chord's heads: removing the tie that ends or starts at a head, and
// turning the ties that leave the chord to the side its stems call for.
#include "notation/Note.h"

#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/RawHeadHandler.h"
#include "notation/Tie.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kStemsUp = 1;
constexpr int kStemsDown = 2;

void ClearTieBit(CNote& note, int n, uint8_t bit)
{
    THeadRec head = note.GetHead(n);
    head.ties = static_cast<uint8_t>(head.ties & ~bit);
    note.SetHead(n, head);
}

// Deletes the tie that lies in `holder` with `holder` current, after keeping for undo the
// track-bars of both its ends.
void DeleteTie(CBarItem& tie, CTrkBar& holder)
{
    PrepareLinkedStore(&holder);
    if (const int span = tie.GetBarSpan(); span > 0 && gScoreContext.score)
        PrepareLinkedStore(gScoreContext.score->GetTrkBar(int16_t(holder.GetTrackIndex()),
                                                          int16_t(holder.GetBarIndex() + span)));
    holder.MakeCurrent();
    tie.MarkDeleted();
}

} // namespace

void CNote::RemoveIncomingTie(int n)
{
    CTrkBar* store = CRawHeadHandler::StoreOf(*this);
    if (!store || n < 0 || n >= GetHeadCount())
        return;
    CScoreContextSaver saver;
    CTrkBar* const savedFound = gFoundTrkBar;
    PreparePreviousStore(*store);
    if (CBarItem* tie = store->FindTieTo(*this, n)) {
        CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : store;
        DeleteTie(*tie, *holder);
    }
    store->MakeCurrent();
    ClearTieBit(*this, n, kHeadTieEnd);
    SetRate(0);
    gFoundTrkBar = savedFound;
}

void CNote::RemoveOutgoingTie(int n)
{
    CTrkBar* store = CRawHeadHandler::StoreOf(*this);
    if (!store || n < 0 || n >= GetHeadCount())
        return;
    CScoreContextSaver saver;
    CTrkBar* const savedFound = gFoundTrkBar;
    if (CBarItem* tie = store->FindTieFrom(*this, n))
        DeleteTie(*tie, *store);
    store->MakeCurrent();
    ClearTieBit(*this, n, kHeadTieStart);
    gFoundTrkBar = savedFound;
}

void CNote::SetTieDirections()
{
    CTrkBar* store = CRawHeadHandler::StoreOf(*this);
    const int count = GetHeadCount();
    if (!store || count == 0)
        return;
    const int voice = GetVoice();
    const int16_t position = Rec().head.item.position;

    // The ties that leave the chord, matched to their heads by start line and pitch.
    for (int n = 0; n < count; ++n)
        ClearTieBit(*this, n, kHeadTieStart);
    struct TFound
    {
        CTie* tie;
        int head;
    };
    std::vector<TFound> found;
    CLiveItems items(*store);
    while (CBarItem* item = items.Next()) {
        if (!item->IsTie() || item->GetVoice() != voice || item->Rec().position != position)
            continue;
        CTie& tie = item->As<CTie>();
        for (int n = 0; n < count; ++n) {
            const THeadRec head = GetHead(n);
            const int key = tie.GetKey();
            if (tie.Rec().curve.startLine != head.line || (key > 1 && key != head.pitch))
                continue;
            THeadRec marked = head;
            marked.ties |= kHeadTieStart;
            SetHead(n, marked);
            found.push_back(TFound{&tie, n});
            break;
        }
    }
    if (found.empty())
        return;

    const CTrack* track = gScoreContext.track;
    const int stems = track ? track->GetStemDirection(voice) : 0;
    const bool stemUp = IsStemUp();
    int highest = 0;
    int lowest = 0;
    for (int n = 1; n < count; ++n) {
        if (GetHead(n).line > GetHead(highest).line)
            highest = n;
        if (GetHead(n).line < GetHead(lowest).line)
            lowest = n;
    }
    // Inner ties follow their side of the middle line until a displaced head turns the rest.
    int innerTurn = 0; // 1: every later inner tie up, -1: down
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const THeadRec head = GetHead(it->head);
        bool up;
        if (count >= 2 && (stems == kStemsUp || stems == kStemsDown)) {
            up = stemUp; // the voice's fixed stems: every tie with the stem
        } else if (count == 1) {
            up = !stemUp;
        } else if (it->head == highest) {
            up = true;
        } else if (it->head == lowest) {
            up = false;
        } else if (innerTurn != 0) {
            up = innerTurn > 0;
        } else {
            up = head.line > 0;
            const int column = GetColumn(head);
            if (column == kColumnLeft && head.line > 0) {
                up = false;
                innerTurn = -1;
            } else if (column == kColumnRight && head.line <= 0) {
                up = true;
                innerTurn = 1;
            }
        }
        if (it->tie->IsCurveUp() != up)
            it->tie->Flip(0);
    }
}

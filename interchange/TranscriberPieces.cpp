// The transcriber's note values: a note quantised to a start and an end is cut into pieces that
// each have a plain note value, that respect the beat groups of the meter (a note does not hide
// a beat it starts off) and that end at the bar line; the pieces are written as notes tied one
// to the next, across the bar line when the note goes on.
#include "interchange/Transcriber.h"

#include "interchange/TranscriberNotes.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/RawNote.h"
#include "notation/Tie.h"

#include <algorithm>
#include <climits>
#include <vector>

using trkbar::kKindNote;
using trkbar::kKindRawNote;

namespace {

constexpr int32_t kWholeTicks = 1920;
constexpr int32_t kLongestPiece = 2880; // a dotted whole
constexpr int32_t kLongestPlain = 1920; // pieces between a whole and a dotted whole
constexpr int kMostPieces = 256;        // a note longer than this many pieces is cut there

// What the meter of a bar says about where pieces may start and end.
struct TPieceMeter
{
    int32_t beat = 480;  // ticks of the denominator's note (twice that in 8/8)
    int32_t half = 240;  // half a beat
    int32_t group = 480; // a beat, or three of them in compound meters
    bool compound = false;
    bool oddEighths = false;
    bool eighths = false; // the denominator is 8
    int32_t barLength = 1920;
};

TPieceMeter PieceMeterOf(const CTrkBar& trkBar)
{
    TPieceMeter meter;
    const TMeter bar = trkBar.GetBarMeter();
    const int denominator = std::max<int>(bar.denominator, 1);
    meter.beat = std::max<int32_t>(kWholeTicks / denominator, 1);
    if (bar.numerator == 8 && denominator == 8)
        meter.beat *= 2;
    meter.half = std::max<int32_t>(meter.beat / 2, 1);
    meter.compound = denominator >= 8 && bar.numerator % 3 == 0;
    meter.group = meter.compound ? 3 * meter.beat : meter.beat;
    meter.oddEighths = denominator >= 8 && bar.numerator % 2 == 1;
    meter.eighths = denominator == 8;
    meter.barLength = std::max<int32_t>(trkBar.GetBarDuration(), 1);
    return meter;
}

// The number of voices that hold notes in the bar (at least one), for the ties' curves.
int TranscriberVoicesWithNotes(CTrkBar& trkBar)
{
    uint8_t seen = 0;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->IsNote())
            seen |= uint8_t(1 << trkbar::VoiceOf(*item));
    }
    int voices = 0;
    for (int v = 0; v < 8; ++v)
        voices += (seen >> v) & 1;
    return std::max(voices, 1);
}

} // namespace

std::vector<CTranscriber::TPiece> CTranscriber::SplitDuration(int16_t bar, int32_t e, int32_t b,
                                                              int32_t c, int32_t d) const
{
    std::vector<TPiece> pieces;
    if (!m_score || bar < 0 || bar >= m_score->GetBarCount())
        return pieces;
    const int16_t lastBar = int16_t(m_score->GetBarCount() - 1);
    TPieceMeter meter = PieceMeterOf(*m_score->GetTrkBar(m_track, bar));
    const int32_t grid = m_grid;

    int32_t m = std::min(b, RoundToGrid(d));
    if (m <= e)
        m = e + grid;
    const int32_t o = std::max<int32_t>(d - m, 0);
    // An end on the odd grid line of a half beat moves on when there is room, so that a note
    // held nearly to the next line lasts to it.
    if (b >= m + grid && (!meter.compound || 3 * (d - c) >= 2 * grid)) {
        const int32_t w = (m % (4 * grid)) / grid;
        if (w == 1 || w == 3)
            m += grid;
    }
    while (e < m && int(pieces.size()) < kMostPieces) {
        const int32_t l = meter.group;
        const int32_t groupIndex = e / l;
        const int32_t groupEnd = l * (groupIndex + 1);
        const bool onGroup = e % l == 0;
        int32_t length = std::min(m, meter.barLength) - e;
        // A note held on past its end fills out its group (or grows) when the limit allows.
        if (o > 0 && e + length < b && m <= meter.barLength) {
            if (onGroup) {
                if (length >= l && o >= m_slack) {
                    m = (m / l + 1) * l;
                    m = std::min({m, meter.barLength, b});
                    length = m - e;
                } else if (e + 2 * length <= b) {
                    length *= 2;
                } else if (e + grid <= b) {
                    length += grid;
                }
            } else if (e % (2 * grid) == 0 && e + grid <= b) {
                length += grid;
            }
        }
        bool powerOfTwo = true;
        if (m >= groupEnd) {
            int32_t limit = groupEnd;
            if (meter.compound) {
                if (onGroup) {
                    limit = m - m % l;
                    powerOfTwo = false;
                }
            } else if (onGroup) {
                powerOfTwo = false;
                if (m % l == 0)
                    limit = m;
                else if (m >= groupEnd + l)
                    limit = m - m % l;
                else if (groupIndex % 2 == 1)
                    limit = groupEnd;
                else if (m >= groupEnd + l / 2)
                    limit = groupEnd + l / 2;
            } else if (e % meter.half == 0 && groupIndex % 2 == 0 && m >= groupEnd + l / 2) {
                limit = groupEnd + l;
            }
            length = std::min(length, limit - e);
        } else if (meter.oddEighths && e % meter.beat == 0) {
            powerOfTwo = false;
        }
        if (powerOfTwo) {
            int32_t unit = grid;
            while (e % (2 * unit) == 0 && (e + length) % (2 * unit) == 0 && unit < kWholeTicks)
                unit *= 2;
            if (meter.compound)
                length = std::min(length, 4 * unit);
            else
                length = std::min(length, (e / (4 * unit) + 1) * (4 * unit) - e);
        } else if (meter.oddEighths && meter.eighths) {
            length = std::min(length, 2 * groupEnd - e);
        }
        if (length > kLongestPiece)
            length = kLongestPiece;
        else if (length > kLongestPlain)
            length = kLongestPlain;
        if (length <= 0)
            length = std::min(m, meter.barLength) - e;
        if (length <= 0)
            break;
        pieces.push_back({bar, e, length, !pieces.empty(), false});
        e += length;
        if (e >= meter.barLength && m > meter.barLength) {
            // The note goes on in the next bar, whose meter is in force there.
            if (bar >= lastBar)
                break;
            m -= meter.barLength;
            b -= meter.barLength;
            e = 0;
            ++bar;
            meter = PieceMeterOf(*m_score->GetTrkBar(m_track, bar));
        }
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        pieces[i].tiedTo = true;
    return pieces;
}

bool CTranscriber::MakeTie(CTrkBar& trkBar, CBarItem* item, const TPiece& target,
                          const std::vector<bool>& onward)
{
    auto& note = item->As<CRawNote>();
    const int16_t time = note.Rec().head.item.time;
    const bool sameBar = target.bar == trkBar.GetBarIndex();
    CTrkBar& targetBar = *m_score->GetTrkBar(m_track, target.bar);
    const auto endPosition = int16_t(targetBar.TimeToBarFraction(target.start));
    const int32_t distance =
        sameBar ? target.start - time : trkBar.GetBarDuration() - time + target.start;
    const int heads = note.GetHeadCount();
    // The ties are made for the heads that go on (marked as selected for that, as the tie
    // maker takes them).
    for (int h = 0; h < heads; ++h) {
        THeadRec head = note.GetHead(h);
        const bool on = std::size_t(h) < onward.size() && onward[std::size_t(h)];
        head.shape = on ? uint8_t(head.shape | kHeadSelected) : uint8_t(head.shape & ~kHeadSelected);
        if (on) {
            head.ties |= kHeadTieStart;
            head.duration = std::max<int32_t>(distance - 1, 1);
        }
        note.SetHead(h, head);
    }
    std::vector<unsigned char> ties(std::size_t(CTie::kLength) * std::size_t(heads), 0);
    int tieCount = 0;
    trkBar.MakeCurrent();
    CTie::CreateTies(note, sameBar, endPosition, TranscriberVoicesWithNotes(trkBar), ties.data(),
                     true, tieCount);
    for (int t = 0; t < tieCount; ++t) {
        auto* tie = reinterpret_cast<CBarItem*>(ties.data() + std::size_t(CTie::kLength) * t);
        tie->Rec().flags &= uint8_t(~(kItemSelected | kItemDeleted | kItemNew));
        if (!trkBar.InsertItemCopy(*tie))
            return false;
    }
    return true;
}

std::vector<bool> CTranscriber::HeadsSoundingAt(const CRawNote& note, int32_t since)
{
    const int heads = note.GetHeadCount();
    std::vector<bool> sounding(std::size_t(std::max(heads, 0)), false);
    bool any = false;
    for (int h = 0; h < heads; ++h) {
        sounding[std::size_t(h)] = note.GetHead(h).duration > since;
        any = any || sounding[std::size_t(h)];
    }
    // A chord whose notation was rounded past all its sounds goes on whole (each head then
    // sounds at most the rounding too long).
    if (!any)
        sounding.assign(sounding.size(), true);
    // A key struck twice at once (a unison) goes on once, with the longer of its sounds: the
    // other stops in this piece and keeps its own length there. Two ties from one line of one
    // chord would print over each other and join nothing a reader can tell apart.
    for (int h = 0; h < heads; ++h) {
        for (int other = 0; other < h && sounding[std::size_t(h)]; ++other) {
            if (!sounding[std::size_t(other)] ||
                note.GetHead(other).pitch != note.GetHead(h).pitch)
                continue;
            const bool longer = note.GetHead(h).duration > note.GetHead(other).duration;
            sounding[std::size_t(longer ? other : h)] = false;
        }
    }
    return sounding;
}

int32_t CTranscriber::TicksBetween(int16_t fromBar, int32_t from, int16_t toBar, int32_t to) const
{
    int64_t ticks = int64_t(to) - from;
    for (int16_t b = fromBar; b < toBar; ++b)
        ticks += m_score->GetTrkBar(m_track, b)->GetBarDuration();
    for (int16_t b = toBar; b < fromBar; ++b)
        ticks -= m_score->GetTrkBar(m_track, b)->GetBarDuration();
    return int32_t(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX));
}

int32_t CTranscriber::RemainingDuration(int32_t performed, int32_t sinceStart)
{
    return std::max<int32_t>(performed - std::max<int32_t>(sinceStart, 0), 1);
}

bool CTranscriber::MakePieces(const std::vector<unsigned char>& record, int16_t recordBar,
                              const std::vector<TPiece>& pieces)
{
    const auto& source = *reinterpret_cast<const CRawNote*>(record.data());
    const int32_t recordTime = source.Rec().head.item.time;
    const int heads = source.GetHeadCount();
    auto since = [&](const TPiece& piece) {
        return TicksBetween(recordBar, recordTime, piece.bar, piece.start);
    };
    // The heads of the chord in the piece: all of them in the first, unless it goes on from a
    // note before; then those still sounding when the piece starts.
    std::vector<bool> present(std::size_t(std::max(heads, 0)), true);
    if (!pieces.empty() && pieces.front().tiedFrom)
        present = HeadsSoundingAt(source, since(pieces.front()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& piece = pieces[i];
        const bool goesOn = piece.tiedTo && i + 1 < pieces.size();
        // A head goes on into the next piece while its sound reaches it.
        std::vector<bool> onward(present.size(), false);
        if (goesOn) {
            const std::vector<bool> sounding = HeadsSoundingAt(source, since(pieces[i + 1]));
            bool any = false;
            for (std::size_t h = 0; h < present.size(); ++h) {
                onward[h] = present[h] && sounding[h];
                any = any || onward[h];
            }
            if (!any)
                onward = present;
        }
        CTrkBar& trkBar = *m_score->GetTrkBar(m_track, piece.bar);
        trkBar.MakeCurrent();
        std::vector<unsigned char> copy = TranscriberKeepHeads(record, present);
        auto& note = *reinterpret_cast<CRawNote*>(copy.data());
        note.Rec().head.item.flags &= uint8_t(~(kItemSelected | kItemTranscribed));
        note.Rec().head.rhythm &= uint8_t(~kRhythmBeamed);
        const int32_t value = std::max(RoundToGrid(piece.length), std::min(piece.length, +m_grid));
        SetNoteValue(note, piece.start, value);
        const bool continued = piece.tiedFrom || i > 0;
        for (int h = 0, kept = 0; h < heads; ++h) {
            if (!present[std::size_t(h)])
                continue;
            const bool on = onward[std::size_t(h)];
            THeadRec head = note.GetHead(kept);
            head.ties &= uint8_t(~kHeadTieStart);
            // The heads that go on carry the tie's start through the insertion, which lays the
            // chord's heads out in its own order.
            if (on)
                head.ties |= kHeadTieStart;
            head.shape &= uint8_t(~kHeadSelected);
            if (continued)
                head.ties |= kHeadTieEnd;
            if (continued)
                head.accidental &= uint8_t(~kAccShown);
            // A head that goes on lasts to the next piece (the tie sets that); where it stops,
            // it keeps what is left of its played duration.
            if (!on && continued)
                head.duration = RemainingDuration(head.duration, since(piece));
            note.SetHead(kept++, head);
        }
        CBarItem* inserted = trkBar.InsertItemCopy(note);
        if (!inserted)
            return false;
        inserted->LayoutHeads();
        const auto& laid = inserted->As<CRawNote>();
        std::vector<bool> onwardKept(std::size_t(laid.GetHeadCount()), false);
        for (int h = 0; h < laid.GetHeadCount(); ++h)
            onwardKept[std::size_t(h)] = (laid.GetHead(h).ties & kHeadTieStart) != 0;
        if (goesOn && !MakeTie(trkBar, inserted, pieces[i + 1], onwardKept))
            return false;
        present = onward;
    }
    return true;
}

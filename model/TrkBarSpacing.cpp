// The track-bar's spacing and placement: the room its items need in the bar's spacing columns,
// and the positions of its items once the bar's columns and beat chart are known.
//
// Spacing works voice by voice on a copy of the bar's columns and merges each voice's needs into
// the bar's (the larger value wins), so that voices share the room rather than add up. Placement
// turns times into positions through the bar (CBar::TimeToPos), sets grace notes to the left of
// their main note, lets the items that hang on a moved note follow it through a map of old and
// new positions, keeps the voice's other items in the order of their times beside the notes they
// stand at, and pushes apart the notes of two voices that would print over each other.
#include "model/TrkBar.h"

#include "model/Bar.h"
#include "model/ItemRefList.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreHost.h"
#include "model/SpacingColumn.h"
#include "model/Staff.h"
#include "model/TrkBarItems.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/EngraverSettings.h"
#include "notation/MusicFontWidths.h"
#include "notation/Slur.h"
#include "notation/TieType.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr int kVoices = 8;
constexpr int kMaxWorkColumns = 256; // columns of the bar the spacing pass looks at
constexpr int kMaxGraceNotes = 32;   // grace notes waiting for one main note
constexpr int16_t kMapEnd = -32767;  // old position that ends the position map

// Layout units (120 to the staff space).
constexpr int kGraceRoom = 90;
constexpr int kGraceAccidentalRoom = 150;
constexpr int kLeftHeadRoom = 120;
constexpr int kNaturalRoom = 105;
constexpr int kAccidentalRoom = 120;
constexpr int kParenthesesRoom = 120;
// What the accidentals of the program's music font take left of their head, sharp to double
// flat, plain and in parentheses: the glyph's width and the point the drawing leaves before the
// head. An accidental is never given less, so that it cannot reach into the note or rest before.
constexpr int kAccidentalGap = 20;
constexpr auto& kAccidentalGlyphWidth = music_font::kAccidentalWidth;
// The widths of the music font's note heads: black, half, whole and breve.
constexpr int kBlackHeadWidth = music_font::kBlackHeadWidth;
constexpr int kHalfHeadWidth = music_font::kHalfHeadWidth;
constexpr int kWholeHeadWidth = music_font::kWholeHeadWidth;
constexpr int kBreveHeadWidth = music_font::kBreveHeadWidth;
// The gap a head keeps from an accidental or a head that follows it.
constexpr int kHeadGap = 30;
// From a note's place to the accidental of the next: the head and the gap after it.
constexpr int kAfterPlainNote = kBlackHeadWidth + kHeadGap;
constexpr int kAfterFlaggedNote = 270;
constexpr int kTiedNoteWidth = 300;
// From a note's place to the next item, when the note's flag stands right of its up stem: the
// head, the flag reaching past it and a gap, so that whatever follows clears the flag.
constexpr int kUpFlagNoteWidth = 300;
constexpr int kStemChangeRoom = 60;
constexpr int kBarStartRoom = 60;
constexpr int kClefRoomAtStart = 180;
constexpr int kClefRoom = 120;
constexpr int kClefNarrowColumn = 360;
constexpr int kEndClefRoom = 180;
constexpr int kEndClefCloseRoom = 240;
constexpr int kEndClefCloseTicks = 240;
constexpr int kShortRestWidth = 240;
constexpr int kLyricRoom = 120;
constexpr int kLeastBarWidth = 1440; // a bar that is not a pickup is never narrower

bool IsClefItem(const CBarItem& item)
{
    return trkbar::KindOf(item) == trkbar::kKindClef;
}

int HeadWidth(int valueCode)
{
    if (valueCode == kValueWholeBar) // a breve
        return kBreveHeadWidth;
    if (valueCode == kValueWhole)
        return kWholeHeadWidth;
    return valueCode == kValueHalf ? kHalfHeadWidth : kBlackHeadWidth;
}

// The first head's accidental when it is shown: its code, else 0.
int ShownAccidental(const THeadRec& head)
{
    return CRawNote::IsAccidentalShown(head) ? CRawNote::GetAccidental(head) : 0;
}

// A note with a flag of its own right of an up stem (an unbeamed eighth or shorter).
bool HasUpFlag(const CBarItem& item)
{
    if (trkbar::KindOf(item) != trkbar::kKindNote || trkbar::IsGraceNote(item))
        return false;
    const CRawHead& head = trkbar::HeadOf(item);
    return !head.IsBeamed() && head.GetValueCode() >= kValueEighth && head.IsStemUp();
}

// Room an accidental of the head takes before its chord's place: its own room, or the music
// font's glyph with the gap before its head when that is wider, and the head's accidental
// distance. 0 without a shown accidental.
int AccidentalRoom(const THeadRec& h)
{
    const int code = ShownAccidental(h);
    if (code == 0)
        return 0;
    const bool parenthesised = (h.accidental & kAccParenthesised) != 0;
    int room = (code == kAccNatural ? kNaturalRoom : kAccidentalRoom) +
               (parenthesised ? kParenthesesRoom : 0);
    if (code >= kAccSharp && code <= kAccDoubleFlat)
        room = std::max(room, kAccidentalGlyphWidth[parenthesised ? 1 : 0][code - kAccSharp] +
                                  kAccidentalGap);
    return room + h.accDistance * 5;
}

// Two notes of different voices standing at one place with their first heads on one staff and
// in their chords' own columns: which way they move apart so that their heads stand side by
// side. +1 moves the first (in the run's order) right and the second left, -1 the other way, 0
// leaves them. Only a note with its stem up beside one with its stem down moves, their heads a
// step apart (the voices crossed or not) or on one line but different (a half or longer against
// a quarter or shorter, an eighth or shorter against a half or longer, or another pitch); the
// note with the stem up goes right, so that the stems stand outside the pair, unless its own
// accidental or the other's dots would then stand in the way.
int CollisionSide(const CBarItem& first, const CBarItem& second)
{
    const CRawNote& a = first.As<CRawNote>();
    const CRawNote& b = second.As<CRawNote>();
    const THeadRec headA = a.GetHead(0);
    const THeadRec headB = b.GetHead(0);
    if (CRawNote::GetStaffOffset(headA) != CRawNote::GetStaffOffset(headB) ||
        CRawNote::GetColumn(headA) != kColumnNormal || CRawNote::GetColumn(headB) != kColumnNormal)
        return 0;
    const int lineA = first.GetLine();
    const int lineB = second.GetLine();
    const int codeA = a.GetValueCode();
    const int codeB = b.GetValueCode();
    const bool upA = codeA <= kValueWhole ? lineA >= lineB : a.IsStemUp();
    const bool upB = codeB <= kValueWhole ? lineB >= lineA : b.IsStemUp();
    if (upA == upB)
        return 0;
    const bool headsDiffer = (codeA < kValueQuarter && codeB >= kValueQuarter) ||
                             (codeA >= kValueEighth && codeB < kValueQuarter) ||
                             headA.pitch != headB.pitch;
    if (std::abs(lineA - lineB) != 1 && !(lineA == lineB && headsDiffer))
        return 0;
    const CRawNote& up = upA ? a : b;
    const CRawNote& down = upA ? b : a;
    const bool upGoesLeft = down.GetDots() != 0 || ShownAccidental(up.GetHead(0)) != 0;
    return (upA != upGoesLeft) ? 1 : -1;
}

// How far (layout units) each of two colliding notes moves: half the wider head, so that the
// heads stand side by side.
int CollisionShift(const CBarItem& first, const CBarItem& second)
{
    const int wider = std::max(HeadWidth(trkbar::HeadOf(first).GetValueCode()),
                               HeadWidth(trkbar::HeadOf(second).GetValueCode()));
    return (wider + 1) / 2;
}

// The accidental distance (1/4 point) the first head of the note moved right of another needs:
// its accidental stands left of the other's head and of the other's accidental. 0 when it shows
// none.
int PushedAccidentalDistance(const CBarItem& right, const CBarItem& left, int shift)
{
    const THeadRec head = trkbar::FirstHead(right);
    if (ShownAccidental(head) == 0)
        return 0;
    const int past = 2 * shift + AccidentalRoom(trkbar::FirstHead(left));
    return (gEngraver->m_accidentalDistance & 0xFF) + (past + 4) / 5;
}

// A note of one voice among the notes of other voices at its time, as the accidentals of them
// all are stacked: how far (layout units) it stands right of the column's place, the accidental
// distance its first head is given at least (a note moved right of another), and what the
// stacking adds to the distance of each of its accidentals.
struct TStackedNote
{
    const CRawNote* note;
    int shift = 0;
    int firstDistance = 0;
    int extra = 0; // accidental distance units (5 layout units)
};

// The accidentals of notes of different voices at one time stand as a chord's do, each clear of
// the others and of every head: the note whose accidental stands highest keeps its own, and the
// accidentals of each other note (in the order of their highest) move left together, as far as
// it takes for none of them to meet an accidental already placed or a head of another note.
// Accidentals that meet are those less than six steps apart whose glyphs reach over each other
// (a flat reaches one step below its line, the others three; all reach three above).
void StackVoicesAccidentals(std::vector<TStackedNote>& notes)
{
    constexpr int kGlyphGap = 30; // layout units kept between two glyphs
    struct TBox
    {
        int left;
        int right;
        int low; // staff steps
        int high;
        int line; // an accidental's line; INT_MIN for a head
    };
    const auto meets = [](const TBox& a, const TBox& b) {
        if (a.left >= b.right + kGlyphGap || b.left >= a.right + kGlyphGap)
            return false;
        if (a.line != INT_MIN && b.line != INT_MIN) {
            return std::abs(a.line - b.line) < 6 && a.low <= b.high && b.low <= a.high;
        }
        return a.low < b.high && b.low < a.high;
    };
    const auto accidentalBox = [](const TStackedNote& at, const THeadRec& h, int n) {
        const int code = ShownAccidental(h);
        const bool parenthesised = (h.accidental & kAccParenthesised) != 0;
        int distance = h.accDistance;
        if (n == 0)
            distance = std::max(distance, at.firstDistance);
        const int right = at.shift - 5 * (distance + at.extra);
        const int width = code >= kAccSharp && code <= kAccDoubleFlat
                              ? kAccidentalGlyphWidth[parenthesised ? 1 : 0][code - kAccSharp]
                              : kAccidentalRoom;
        return TBox{right - width, right,
                    h.line - (code == kAccFlat || code == kAccDoubleFlat ? 1 : 3), h.line + 3,
                    h.line};
    };
    const auto shown = [](const THeadRec& h) {
        return CRawNote::GetStaffOffset(h) == 0 && !CRawNote::IsHeadHidden(h);
    };
    if (notes.size() < 2)
        return; // a note alone keeps its accidentals where its chord put them
    std::vector<TBox> heads;
    std::vector<std::size_t> headOwner;
    int withAccidentals = 0;
    std::vector<int> top(notes.size(), INT_MIN);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const CRawNote& note = *notes[i].note;
        const int width = HeadWidth(note.GetValueCode());
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            const THeadRec h = note.GetHead(n);
            if (!shown(h))
                continue;
            const int column = CRawNote::GetColumn(h);
            const int left = notes[i].shift + (column == kColumnLeft    ? -width
                                               : column == kColumnRight ? width
                                                                        : 0);
            heads.push_back({left, left + width, h.line - 1, h.line + 1, INT_MIN});
            headOwner.push_back(i);
            if (ShownAccidental(h) != 0)
                top[i] = std::max(top[i], int(h.line));
        }
        if (top[i] != INT_MIN)
            ++withAccidentals;
    }
    if (withAccidentals == 0 || notes.size() < 2)
        return;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (top[i] != INT_MIN)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return top[a] > top[b]; });
    std::vector<TBox> placed;
    for (std::size_t k = 0; k < order.size(); ++k) {
        TStackedNote& at = notes[order[k]];
        const CRawNote& note = *at.note;
        int move = 0; // layout units
        for (int round = 0; round < 32; ++round) {
            bool moved = false;
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const THeadRec h = note.GetHead(n);
                if (!shown(h) || ShownAccidental(h) == 0)
                    continue;
                TBox box = accidentalBox(at, h, n);
                box.left -= move;
                box.right -= move;
                const auto clearOf = [&](const TBox& other) {
                    if (!meets(box, other))
                        return;
                    const int by = box.right - other.left + kGlyphGap;
                    move += by;
                    box.left -= by;
                    box.right -= by;
                    moved = true;
                };
                if (k > 0)
                    for (const TBox& other : placed)
                        clearOf(other);
                for (std::size_t j = 0; j < heads.size(); ++j)
                    if (headOwner[j] != order[k])
                        clearOf(heads[j]);
            }
            if (!moved)
                break;
        }
        at.extra = (move + 4) / 5;
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            const THeadRec h = note.GetHead(n);
            if (shown(h) && ShownAccidental(h) != 0)
                placed.push_back(accidentalBox(at, h, n));
        }
    }
}

int Allotment(const CRawHead& head)
{
    const CScore* score = gScoreContext.score;
    const IScoreHost& host = score ? score->GetHost() : GetDefaultScoreHost();
    return host.GetAllotment(head.GetValueCode(), head.GetDots(), head.Rec().tupletDivisor);
}

int AllotmentOfValue(int valueCode)
{
    const CScore* score = gScoreContext.score;
    const IScoreHost& host = score ? score->GetHost() : GetDefaultScoreHost();
    return host.GetAllotment(valueCode, 0, 0);
}

int16_t ToShort(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// The last column whose time is at most the time (the first column for an earlier time).
int ColumnOf(const TSpacingColumn* columns, int count, int time)
{
    int column = 0;
    while (column + 1 < count && columns[column + 1].time <= time)
        ++column;
    return column;
}

void RaiseTo(int16_t& field, int value)
{
    field = ToShort(std::max<int>(field, value));
}

// Old and new positions of the notes, rests and grace notes moved by one voice's placement.
struct TPositionMove
{
    int16_t oldPosition;
    int16_t newPosition;
    int voice;
    bool beamed; // under a beam: a beam's ends follow only such items
    bool grace;
    const CBarItem* item; // the note or rest moved (records stay where they are while placed)
};

// Whether the note or rest carries the mark of the item's start (or end): a slur's, or a line's
// or hairpin's; any note or rest will do for the other items.
bool CarriesMark(const CBarItem& note, const CBarItem& item, bool end)
{
    const CRawHead& head = trkbar::HeadOf(note);
    const uint8_t kind = item.Header().kind;
    if (kind == CSlur::kKind)
        return end ? head.HasSlurEnd() : head.HasSlurStart();
    if (item.IsCresc() || item.IsBendType() || (kind >= 33 && kind <= 36))
        return end ? head.HasLineEnd() : head.HasLineStart();
    return true;
}

class CPositionMap
{
public:
    void Clear() { m_moves.clear(); }
    void Reserve(std::size_t moves) { m_moves.reserve(moves); }
    void Record(const CBarItem& item, int newPosition, int voice)
    {
        const CRawHead& head = trkbar::HeadOf(item);
        m_moves.push_back({item.Rec().position, ToShort(newPosition), voice, head.IsBeamed(),
                           head.IsGrace(), &item});
    }
    // The new place of the note or rest (not a grace note) of the time that stood at an old
    // position in the voice; false when none did.
    bool MapSameTime(int16_t position, int voice, int time, int16_t& moved) const
    {
        for (const TPositionMove& move : m_moves)
            if (move.oldPosition == position && move.voice == voice && !move.grace &&
                move.item->Rec().time == time) {
                moved = move.newPosition;
                return true;
            }
        return false;
    }
    // The new position of an old one in the voice; the old one when nothing moved from there.
    int16_t Map(int16_t position, int voice) const
    {
        for (const TPositionMove& move : m_moves)
            if (move.oldPosition == position && move.voice == voice)
                return move.newPosition;
        return position;
    }
    // The new place of the note that stood at an old position in the voice with a head on the
    // line and staff that carries the bit: where a tie or glissando starts or ends. Two notes of
    // a voice may stand at one place until it is spaced again (a performed note made a note
    // beside a written one), and the tie goes with the note of its head, not with the first
    // that stood there. The first move from there when no note's head carries the bit.
    int16_t MapHeadLink(int16_t position, int voice, int line, int staff, uint8_t bit) const
    {
        for (const TPositionMove& move : m_moves) {
            if (move.oldPosition != position || move.voice != voice ||
                trkbar::KindOf(*move.item) != trkbar::kKindNote)
                continue;
            const CRawNote& note = move.item->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                const THeadRec head = note.GetHead(n);
                if (head.line == line && CRawNote::GetStaffOffset(head) == staff &&
                    (head.ties & bit) != 0)
                    return move.newPosition;
            }
        }
        return Map(position, voice);
    }
    // The new place of the start (or end) of a slur, line or other mark at an old position: a
    // task that places by time puts a grace note at one place with its main note, and the mark
    // goes with the one that carries it.
    int16_t MapMark(int16_t position, int voice, const CBarItem& mark, bool end) const
    {
        for (const TPositionMove& move : m_moves)
            if (move.oldPosition == position && move.voice == voice &&
                CarriesMark(*move.item, mark, end))
                return move.newPosition;
        return Map(position, voice);
    }
    // The new place of a tuplet's start (or end) at an old position: the leftmost (rightmost)
    // of the tuplet members that stood there. A task that places by time puts the grace notes of
    // one time at one place, and a tuplet of them spans them all when they are spaced apart.
    int16_t MapTupletEnd(int16_t position, int voice, bool start) const
    {
        bool found = false;
        int16_t mapped = position;
        for (const TPositionMove& move : m_moves) {
            if (move.oldPosition != position || move.voice != voice ||
                !trkbar::HeadOf(*move.item).IsInTuplet())
                continue;
            if (!found || (start ? move.newPosition < mapped : move.newPosition > mapped))
                mapped = move.newPosition;
            found = true;
        }
        return found ? mapped : Map(position, voice);
    }
    // The new place of a beam's start (or end) at an old position: the leftmost (rightmost) of
    // the beamed notes of its kind that stood there. Several may have shared the place (grace
    // notes squeezed where a full bar left them no room, a note put in where another stood), and
    // the beam then spans them all.
    int16_t MapBeamEnd(int16_t position, int voice, bool grace, bool start) const
    {
        bool found = false;
        int16_t mapped = position;
        for (const TPositionMove& move : m_moves) {
            if (move.oldPosition != position || move.voice != voice || !move.beamed ||
                move.grace != grace)
                continue;
            if (!found || (start ? move.newPosition < mapped : move.newPosition > mapped))
                mapped = move.newPosition;
            found = true;
        }
        return found ? mapped : Map(position, voice);
    }

private:
    std::vector<TPositionMove> m_moves;
};

// An item attached to a note of the voice takes the new positions of its notes: a tie-type item
// or a hairpin held by the track-bar being placed maps its start, and one that ends in that bar
// its end; a beam maps the ends of its lines that lie in that bar and starts where its first line
// does; a lyric or dynamic maps its position.
void FollowNotes(const TItemRef& ref, const CPositionMap& map, const CTrkBar& placed)
{
    CBarItem& item = *ref.item;
    const int voice = trkbar::VoiceOf(item);
    const bool held = ref.trkBar == &placed;
    const int holderBar = ref.trkBar ? ref.trkBar->GetBarIndex() : placed.GetBarIndex();
    const int placedBar = placed.GetBarIndex();
    // An item held by an earlier bar is kept for the running task's undo before its end moves.
    auto keepHolder = [&] {
        if (!held && ref.trkBar && gScoreContext.document)
            gScoreContext.document->PrepareChange(int16_t(holderBar), ref.trkBar);
    };
    if (item.IsTie() || item.IsGlissando()) {
        // Each end goes with the note whose head carries it.
        const CTieType& curve = item.As<CTieType>();
        const TTieTypeRec& anchors = curve.Rec();
        const bool tie = item.IsTie();
        if (held)
            item.SetPosition(map.MapHeadLink(item.Rec().position, voice, anchors.startLine,
                                             curve.GetStartStaffField(),
                                             tie ? kHeadTieStart : kHeadGlissStart));
        if (holderBar + item.GetBarSpan() == placedBar) {
            const int16_t end =
                map.MapHeadLink(item.GetEndPosition(), voice, anchors.endLine,
                                curve.GetEndStaffField(), tie ? kHeadTieEnd : kHeadGlissEnd);
            if (end != item.GetEndPosition()) {
                keepHolder();
                item.SetEndPosition(end);
            }
        }
    } else if (item.IsTuplet()) {
        if (held)
            item.SetPosition(map.MapTupletEnd(item.Rec().position, voice, true));
        if (holderBar + item.GetBarSpan() == placedBar) {
            const int16_t end = map.MapTupletEnd(item.GetEndPosition(), voice, false);
            if (end != item.GetEndPosition()) {
                keepHolder();
                item.SetEndPosition(end);
            }
        }
    } else if (item.IsTieType() || item.IsCresc()) {
        if (held)
            item.SetPosition(map.MapMark(item.Rec().position, voice, item, false));
        if (holderBar + item.GetBarSpan() == placedBar) {
            const int16_t end = map.MapMark(item.GetEndPosition(), voice, item, true);
            if (end != item.GetEndPosition()) {
                keepHolder();
                item.SetEndPosition(end);
            }
        }
    } else if (item.IsBeam()) {
        CBeam& beam = item.As<CBeam>();
        const int segments = beam.GetSegmentCount();
        const bool grace = beam.IsGraceBeam();
        for (int n = 0; n < segments; ++n) {
            TBeamSegment& segment = beam.Segment(n);
            if (holderBar + segment.startBar == placedBar) {
                const int16_t start = map.MapBeamEnd(segment.startPos, voice, grace, true);
                if (start != segment.startPos)
                    keepHolder();
                segment.startPos = start;
            }
            if (holderBar + segment.endBar == placedBar) {
                const int16_t end = map.MapBeamEnd(segment.endPos, voice, grace, false);
                if (end != segment.endPos)
                    keepHolder();
                segment.endPos = end;
            }
        }
        if (segments > 0)
            beam.SetPosition(beam.Segment(0).startPos);
    } else if (item.IsLyric() || item.IsDynamic()) {
        item.SetPosition(map.Map(item.Rec().position, voice));
    }
}

// The tuplets of the rest's voice over the rest: a tuplet may begin or end on a rest, and follows
// it as it follows its notes.
void CollectTupletsOver(CTrkBar& trkBar, const CBarItem& rest, TItemRefList& list)
{
    const int position = rest.Rec().position;
    trkbar::ForEachLive(trkBar, [&](CBarItem& item) {
        if (item.IsTuplet() && trkbar::VoiceOf(item) == trkbar::VoiceOf(rest) &&
            item.Rec().position <= position &&
            (item.GetEndPosition() >= position || item.GetBarSpan() > 0))
            list.Add(0, &item, &trkBar);
        return true;
    });
}

// A note or rest the voice's placement put somewhere: its time and its new position.
struct TPlacedPlace
{
    int time;
    int after;
};

// An item that stands in the voice's run by its own time and hangs on no note: a symbol, a text,
// a graphic, an ottava or a hairpin placed with a tool. Clefs, beams, the items attached to notes
// and the records that keep times of their own (MIDI data, performed notes, key signatures, a
// tempo that is not shown) are placed otherwise or not at all.
bool IsFreeItem(const CBarItem& item)
{
    if (item.IsNoteOrRest() || IsClefItem(item) || item.IsBeam() || item.IsData() ||
        item.IsRawNote() || item.IsKeySig())
        return false;
    return !(item.IsTempo() && (item.Rec().flags & kItemInvisible) != 0);
}

// The voice's free items stay between the notes, grace notes and rests of earlier and later
// times, so that their places keep the order of their times when the notes move; an item already
// in order does not move, and one out of order goes no further than to the nearest note that it
// passed.
void KeepFreeItemsInOrder(CTrkBar& trkBar, int voice, const std::vector<TPlacedPlace>& placed,
                          const TItemRefList& attached, const CPositionMap* map = nullptr)
{
    if (placed.empty())
        return;
    trkbar::ForEachLive(trkBar, [&](CBarItem& item) {
        if (trkbar::VoiceOf(item) != voice || !IsFreeItem(item) || attached.Contains(&item))
            return true;
        const int time = item.Rec().time;
        // One that stood at the place of the note or rest of its own time stays with it: left
        // behind right of it, it would read as coming after that note.
        if (int16_t moved = 0; map && map->MapSameTime(item.Rec().position, voice, time, moved) &&
                               moved != item.Rec().position) {
            const int old = item.Rec().position;
            item.SetPosition(moved);
            if ((item.IsTieType() || item.IsCresc()) && item.GetBarSpan() == 0)
                item.SetEndPosition(ToShort(item.GetEndPosition() + moved - old));
        }
        int lowest = -trkbar::kPositions;     // just right of the latest earlier note or rest
        int highest = 2 * trkbar::kPositions; // the place of the earliest later one
        for (const TPlacedPlace& place : placed) {
            // A place past the bar's end (a note being entered where the beat chart has no room
            // for it yet) guides nothing. One left of the note area's start does: the first notes
            // and their grace notes reach into the bar's prefix, and nudging takes them there.
            if (place.after >= trkbar::kPositions)
                continue;
            // Right of an earlier note or rest (at its place it would read as standing before
            // it), at the latest at a later one's place.
            if (place.time < time)
                lowest = std::max(lowest, place.after + 1);
            else if (place.time > time)
                highest = std::min(highest, place.after);
        }
        const int old = item.Rec().position;
        if (lowest > highest)
            return true;
        const int position = std::clamp(old, lowest, highest);
        if (position == old)
            return true;
        item.SetPosition(ToShort(position));
        // A hairpin or line that begins and ends in this bar keeps its length.
        if ((item.IsTieType() || item.IsCresc()) && item.GetBarSpan() == 0)
            item.SetEndPosition(ToShort(item.GetEndPosition() + position - old));
        return true;
    });
}

// The latest time before `time` at which a note or rest of the track-bar (any voice, grace notes
// apart) starts; -1 when none does.
int LatestStartBefore(CTrkBar& trkBar, int time)
{
    int latest = -1;
    trkbar::ForEachLive(trkBar, [&](CBarItem& item) {
        if (item.IsNoteOrRest() && !trkbar::IsGraceNote(item) && item.Rec().time < time)
            latest = std::max<int>(latest, item.Rec().time);
        return true;
    });
    return latest;
}

// What a note or rest takes around its place (layout units): left of it, its accidentals and a
// head set left of its stem; right of it, up to what may follow, its head with the gap after it
// (more for a flag or dots) and a head set right of its stem. A note pushed aside by a note of
// another voice takes its room with it.
struct TReach
{
    int left = 0;
    int right = 0;
    bool wide = false; // it reaches right beyond a plain head
    int pushed = 0;    // how far it is pushed to the left
};

TReach ReachOf(const CBarItem& item, int shift, int accidentalDistance, int extraDistance)
{
    TReach reach;
    reach.right = kAfterPlainNote;
    if (trkbar::KindOf(item) == trkbar::kKindNote) {
        const CRawNote& note = item.As<CRawNote>();
        const int head = HeadWidth(note.GetValueCode());
        bool rightOfStem = false;
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            const THeadRec h = note.GetHead(n);
            if (CRawNote::GetStaffOffset(h) != 0)
                continue; // drawn on another staff
            if (CRawNote::GetColumn(h) == kColumnLeft)
                reach.left = std::max(reach.left, head);
            else if (CRawNote::GetColumn(h) == kColumnRight)
                rightOfStem = true;
            THeadRec moved = h;
            if (n == 0)
                moved.accDistance =
                    uint8_t(std::min<int>(std::max<int>(accidentalDistance, h.accDistance), 255));
            moved.accDistance = uint8_t(std::min(moved.accDistance + extraDistance, 255));
            reach.left = std::max(reach.left, AccidentalRoom(moved));
        }
        if (HasUpFlag(item) || note.GetDots() != 0)
            reach.right = kAfterFlaggedNote;
        if (rightOfStem)
            reach.right += head;
        reach.wide = rightOfStem;
    }
    reach.left -= shift;
    reach.right += shift;
    reach.wide = reach.wide || shift > 0;
    reach.pushed = std::max(0, -shift);
    return reach;
}

// Keeps the notes and rests of neighbouring columns clear of each other, whatever their voices:
// the room the notes' values ask for is shared out voice by voice, and what one voice's note
// needs before it (an accidental, a head left of its stem, a push to the left) can reach the
// head of another voice's note in the column before; a head set right of its stem or pushed to
// the right can reach the next column's note. The column before widens by what is missing.
void KeepColumnsClear(CTrkBar& trkBar, TSpacingColumn* columns, int count, int barLength)
{
    struct TPlaced
    {
        CBarItem* item;
        int column;
        int shift = 0;
        int accidentalDistance = 0; // what a note moved right gives its accidental
        int extraDistance = 0;      // what stacking with other voices' accidentals adds
    };
    std::vector<TPlaced> placed;
    trkbar::ForEachLive(trkBar, [&](CBarItem& item) {
        if (!item.IsNoteOrRest() || trkbar::IsGraceNote(item))
            return true;
        if (trkbar::KindOf(item) == trkbar::kKindRest &&
            trkbar::HeadOf(item).GetDuration() >= barLength)
            return true; // a bar's rest stands in the bar's middle
        const int column = ColumnOf(columns, count, item.Rec().time);
        if (columns[column].time == item.Rec().time)
            placed.push_back({&item, column});
        return true;
    });
    // Notes at one time that the placement will push apart.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            CBarItem& first = *placed[i].item;
            CBarItem& second = *placed[j].item;
            if (placed[i].column != placed[j].column ||
                trkbar::KindOf(first) != trkbar::kKindNote ||
                trkbar::KindOf(second) != trkbar::kKindNote)
                continue;
            const int side = CollisionSide(first, second);
            if (side == 0)
                continue;
            const int shift = CollisionShift(first, second);
            placed[i].shift += side * shift;
            placed[j].shift -= side * shift;
            TPlaced& right = side > 0 ? placed[i] : placed[j];
            right.accidentalDistance =
                std::max(right.accidentalDistance,
                         PushedAccidentalDistance(*right.item, side > 0 ? second : first, shift));
        }
    // The accidentals of the notes at one time, stacked across the voices.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (trkbar::KindOf(*placed[i].item) != trkbar::kKindNote ||
            (i > 0 && std::any_of(placed.begin(), placed.begin() + std::ptrdiff_t(i),
                                  [&](const TPlaced& p) { return p.column == placed[i].column; })))
            continue;
        // A note alone in its column has nothing to stack with (most columns hold one).
        const auto inColumn = [&](const TPlaced& p) {
            return p.column == placed[i].column && trkbar::KindOf(*p.item) == trkbar::kKindNote;
        };
        if (std::count_if(placed.begin() + std::ptrdiff_t(i), placed.end(), inColumn) < 2)
            continue;
        std::vector<TStackedNote> group;
        std::vector<std::size_t> members;
        for (std::size_t j = i; j < placed.size(); ++j)
            if (inColumn(placed[j])) {
                group.push_back({&placed[j].item->As<CRawNote>(), placed[j].shift,
                                 placed[j].accidentalDistance});
                members.push_back(j);
            }
        StackVoicesAccidentals(group);
        for (std::size_t k = 0; k < group.size(); ++k)
            placed[members[k]].extraDistance = group[k].extra;
    }

    std::vector<TReach> reach(static_cast<std::size_t>(count));
    std::vector<bool> occupied(static_cast<std::size_t>(count), false);
    for (const TPlaced& p : placed) {
        const TReach r = ReachOf(*p.item, p.shift, p.accidentalDistance, p.extraDistance);
        TReach& here = reach[std::size_t(p.column)];
        if (!occupied[std::size_t(p.column)]) {
            here = r;
            occupied[std::size_t(p.column)] = true;
            continue;
        }
        here.left = std::max(here.left, r.left);
        here.right = std::max(here.right, r.right);
        here.wide = here.wide || r.wide;
        here.pushed = std::max(here.pushed, r.pushed);
    }
    // A note pushed left at the bar's start stays in the note area: the first column stands
    // that far in, and its accidentals go with it.
    if (count > 0 && reach[0].pushed > 0)
        RaiseTo(columns[0].lead, std::max(reach[0].pushed, reach[0].left + kBarStartRoom -
                                                               int(gEngraver->m_barlineToChar)));

    int before = -1; // the last column with a note or rest
    for (int k = 0; k < count; ++k) {
        if (!occupied[std::size_t(k)])
            continue;
        const TReach& here = reach[std::size_t(k)];
        if (before >= 0 && (here.left > 0 || reach[std::size_t(before)].wide)) {
            // The room from the earlier column's place to this one's (what stands in this
            // column's lead, a clef or grace notes, takes its own room).
            int64_t room = 0;
            for (int c = before; c < k; ++c)
                room += columns[c].width + (c > before ? columns[c].lead : 0);
            const int need = reach[std::size_t(before)].right + here.left;
            if (room < need)
                columns[k - 1].width = ToShort(columns[k - 1].width + (need - room));
        }
        before = k;
    }
    // A head reaching right beyond a plain one keeps clear of the barline after the last column
    // (the bar's end gives a staff space).
    constexpr int kBarEndRoom = 120;
    if (before >= 0 && reach[std::size_t(before)].wide) {
        const int room = columns[before].width + columns[0].trailing + kBarEndRoom;
        const int need = reach[std::size_t(before)].right;
        if (room < need)
            columns[before].width = ToShort(columns[before].width + (need - room));
    }
}

} // namespace

// ---- spacing ----

void CTrkBar::LayoutSpacing(TSpacingColumn* columns, int count)
{
    if (!columns || count <= 0)
        return;
    count = std::min(count, kMaxWorkColumns);
    MakeCurrent();
    const int barLength = GetBarDuration();
    std::array<TSpacingColumn, kMaxWorkColumns> work{};
    unsigned seenVoices = 1; // voice 0 is always looked at
    for (int voice = 0; voice < kVoices; ++voice) {
        if ((seenVoices & (1U << voice)) == 0)
            continue;
        for (int k = 0; k < count; ++k) {
            work[std::size_t(k)] = TSpacingColumn{};
            work[std::size_t(k)].index = columns[k].index;
            work[std::size_t(k)].time = columns[k].time;
        }
        int graceRoom = 0;
        int graceCount = 0;
        bool anyNoteOrRest = false;
        CBarItem* previous = nullptr;
        std::vector<CBarItem*> lyrics;
        trkbar::ForEachLive(*this, [&](CBarItem& item) {
            seenVoices |= 1U << trkbar::VoiceOf(item);
            if (trkbar::VoiceOf(item) != voice)
                return true;
            const int column = ColumnOf(work.data(), count, item.Rec().time);
            TSpacingColumn& here = work[std::size_t(column)];
            if (item.IsNoteOrRest()) {
                anyNoteOrRest = true;
                if (trkbar::IsGraceNote(item)) {
                    const THeadRec head = trkbar::FirstHead(item);
                    graceRoom += ShownAccidental(head) != 0 ? kGraceAccidentalRoom : kGraceRoom;
                    ++graceCount;
                    return true;
                }
                here.duration = ToShort(int64_t(trkbar::HeadOf(item).GetDuration()));
                GetNoteRoom(&item, previous, work.data(), column);
                if (graceCount > 0) {
                    int lead = graceRoom;
                    if (item.Rec().time == 0)
                        lead = graceRoom * 3 / 4;
                    else if (previous && trkbar::HeadOf(*previous).GetValueCode() < kValueQuarter)
                        lead = graceRoom / 2;
                    here.lead = ToShort(int64_t(here.lead) + lead);
                    graceRoom = graceCount = 0;
                }
                previous = &item;
            } else if (IsClefItem(item)) {
                const bool atEnd =
                    item.Rec().position >= trkbar::kPositions || item.Rec().time >= barLength;
                if (!atEnd && item.Rec().time >= 0) {
                    int room = 0;
                    if (column == 0) {
                        room = kClefRoomAtStart;
                    } else if (previous &&
                               work[std::size_t(column - 1)].width < kClefNarrowColumn) {
                        work[std::size_t(column - 1)].width =
                            ToShort(work[std::size_t(column - 1)].width + kClefRoom);
                        room = kClefRoom;
                    }
                    RaiseTo(here.lead, room);
                } else if (atEnd) {
                    const bool close =
                        column > 0 &&
                        columns[column].time - columns[column - 1].time < kEndClefCloseTicks;
                    columns[0].trailing = close ? kEndClefCloseRoom : kEndClefRoom;
                }
            } else if (trkbar::KindOf(item) == trkbar::kKindLyric) {
                lyrics.push_back(&item);
            }
            return true;
        });

        // Each note's width is shared among the columns it covers.
        if (anyNoteOrRest) {
            for (int k = 0; k < count; ++k) {
                const int duration = work[std::size_t(k)].duration;
                if (duration <= 0)
                    continue;
                const int start = work[std::size_t(k)].time;
                const int width = work[std::size_t(k)].width;
                for (int j = k; j + 1 < count && work[std::size_t(j)].time < start + duration; ++j)
                    work[std::size_t(j)].width =
                        ToShort(int64_t(work[std::size_t(j + 1)].time - work[std::size_t(j)].time) *
                                width / duration);
            }
        }

        // Syllables ask for half their width on each side of their note.
        for (auto it = lyrics.rbegin(); it != lyrics.rend(); ++it) {
            CBarItem& lyric = **it;
            constexpr int kConnectorByte = 14; // bit 0 centred, bit 1 line to the next note
            // A centred syllable (a hyphen) keeps its centring shift: the lyric task set it from
            // the widths of the syllables on both sides, and it holds wherever the notes go.
            if (lyric.Header().length < kConnectorByte + 1)
                continue;
            const uint8_t connector = trkbar::ByteAt(lyric, kConnectorByte);
            if (connector & 0x01)
                continue; // centred between two notes: it takes no room of its own
            lyric.Bytes()[kConnectorByte] = static_cast<uint8_t>(connector & ~0x02);
            RECT bounds{};
            lyric.GetBounds(bounds);
            lyric.Bytes()[kConnectorByte] = connector;
            const int deviceWidth = std::abs(int(bounds.right - bounds.left));
            const CPage* page = gScoreContext.page;
            const int pageWidth = page ? page->FromDeviceUnits(deviceWidth) : deviceWidth * 20;
            const int w = (pageWidth + kLyricRoom) / 2;
            TSpacingColumn& here =
                work[std::size_t(ColumnOf(work.data(), count, lyric.Rec().time))];
            if (lyric.Rec().time != 0) {
                RaiseTo(here.lead, w);
                RaiseTo(here.width, w);
                continue;
            }
            // At the bar's start the syllable may reach into the bar's prefix.
            const CBar* bar = gScoreContext.bar;
            const CLine* line = gScoreContext.line;
            const int staffSpace = line ? std::max<int>(line->Rec().staffSpace, 1) : 6;
            const int prefix = bar ? bar->Rec().prefixWidth * 120 / staffSpace : 0;
            int excess = w - prefix;
            if (excess > 0)
                RaiseTo(here.lead, excess);
            else
                excess = 0;
            RaiseTo(here.width, w - excess);
        }

        for (int k = 0; k < count; ++k) {
            const TSpacingColumn& own = work[std::size_t(k)];
            RaiseTo(columns[k].width, own.width);
            RaiseTo(columns[k].lead, own.lead);
            RaiseTo(columns[k].work, own.work);
        }
    }
    KeepColumnsClear(*this, columns, count, barLength);
}

void CTrkBar::GetNoteRoom(CBarItem* item, CBarItem* previous, TSpacingColumn* columns, int column)
{
    if (!item || !columns || column < 0)
        return;
    TSpacingColumn& here = columns[column];
    const CRawHead& head = trkbar::HeadOf(*item);
    const int barLength = GetBarDuration();

    if (trkbar::KindOf(*item) == trkbar::kKindRest) {
        if (head.GetDuration() < barLength) {
            int width = Allotment(head);
            if (head.GetValueCode() >= kValueEighth)
                width = std::max(width, kShortRestWidth);
            here.width = ToShort(int64_t(here.width) + width);
        } else {
            here.width = ToShort(AllotmentOfValue(head.GetValueCode()));
        }
        return;
    }
    if (trkbar::KindOf(*item) != trkbar::kKindNote || trkbar::IsGraceNote(*item))
        return;

    const CRawNote& note = item->As<CRawNote>();
    const bool atColumn = item->Rec().time == here.time;
    int before = 0; // room before the note
    int beside = 0; // room beside it, for a note that starts between columns
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        const THeadRec h = note.GetHead(n);
        if (CRawNote::GetColumn(h) == kColumnLeft)
            before = std::max(before, kLeftHeadRoom);
        int room = AccidentalRoom(h);
        if (room == 0)
            continue;
        if (atColumn) {
            if (item->Rec().time != 0 && previous) {
                const CRawHead& last = trkbar::HeadOf(*previous);
                const bool flagged = HasUpFlag(*previous);
                // What the previous note takes beyond its own width reaches into this room.
                const int lastWidth =
                    flagged ? std::max(Allotment(last), kUpFlagNoteWidth) : Allotment(last);
                room += (flagged || last.GetDots() != 0 ? kAfterFlaggedNote : kAfterPlainNote) -
                        lastWidth;
            }
            before = std::max(before, room);
        } else {
            beside = std::max(beside, room);
        }
    }
    for (int n = 0; n < note.GetMarkCount(); ++n) {
        const TNoteMark* mark = note.GetMark(n);
        if (mark && mark->code == kMarkArpeggio) {
            before = std::max(before, -int(mark->x));
            break;
        }
    }

    int width = Allotment(note);
    const THeadRec first = note.GetHead(0);
    if (width < kTiedNoteWidth && (first.ties & kHeadTieStart) != 0 &&
        note.GetEndTimeExact() < barLength)
        width = kTiedNoteWidth;
    if (HasUpFlag(*item))
        width = std::max(width, kUpFlagNoteWidth);
    here.width = ToShort(int64_t(here.width) + width + beside);

    if (atColumn && previous && trkbar::KindOf(*previous) == trkbar::kKindNote &&
        trkbar::HeadOf(*previous).IsStemUp() && !note.IsStemUp())
        before = std::max(before, kStemChangeRoom);

    if (before == 0)
        return;
    if (item->Rec().time == 0)
        before += kBarStartRoom - gEngraver->m_barlineToChar;
    const int raised = std::max<int>(here.lead, before);
    const int added = raised - here.lead;
    if (column == 0) {
        here.lead = ToShort(raised);
        return;
    }
    // The room goes to the width of the nearest earlier column that spreads a note.
    int target = 0;
    for (int k = column - 1; k > 0; --k)
        if (columns[k].duration != 0) {
            target = k;
            break;
        }
    columns[target].width = ToShort(int64_t(columns[target].width) + added);
}

// ---- placement ----

void CTrkBar::OrderFreeItems(int voice)
{
    std::vector<TPlacedPlace> placed;
    trkbar::ForEachLive(*this, [&](CBarItem& item) {
        if (trkbar::VoiceOf(item) == voice && item.IsNoteOrRest())
            placed.push_back({item.Rec().time, item.Rec().position});
        return true;
    });
    TItemRefList none;
    none.Init();
    KeepFreeItemsInOrder(*this, voice, placed, none);
}

void CTrkBar::PlaceItems(int voice)
{
    CScoreContextSaver saver;
    CStaff* staff = MakeCurrent();
    CBar* bar = GetBar();
    if (!bar || Items().FindEnd() < 0)
        return;
    gScoreContext.trkBar = this;
    gScoreContext.bar = bar;
    const int16_t savedContent = bar->Rec().contentLength;
    bar->Rec().contentLength = std::max<int16_t>(savedContent, bar->GetDuration());
    const int barLength = GetBarDuration();
    const int lineSpacing = staff ? staff->GetLineSpacing() : 6;

    // Notes and rests per voice, and the voices there are.
    std::array<int, kVoices> noteCounts{};
    std::array<int, kVoices> restCounts{};
    unsigned seenVoices = 0;
    std::size_t liveItems = 0;
    trkbar::ForEachLive(*this, [&](CBarItem& item) {
        seenVoices |= 1U << trkbar::VoiceOf(item);
        if (trkbar::KindOf(item) == trkbar::kKindNote)
            ++noteCounts[std::size_t(trkbar::VoiceOf(item))];
        else if (trkbar::KindOf(item) == trkbar::kKindRest)
            ++restCounts[std::size_t(trkbar::VoiceOf(item))];
        ++liveItems;
        return true;
    });

    // Room for every item at once: a voice's moves and the placed notes never outnumber them.
    CPositionMap map;
    map.Reserve(liveItems);
    TItemRefList attached;
    std::vector<CBarItem*> graces;
    std::vector<CBarItem*> placedNotes;
    placedNotes.reserve(liveItems);
    std::vector<TPlacedPlace> placedPlaces;
    placedPlaces.reserve(liveItems);
    int placedCount = 0;
    for (int v = 0; v < kVoices; ++v) {
        if (voice >= 0 ? v != voice : (seenVoices & (1U << v)) == 0)
            continue;
        map.Clear();
        graces.clear();
        attached.Init();
        placedPlaces.clear();
        int placedInVoice = 0;
        int lastPlaced = 0; // the position of the voice's last note or rest placed
        trkbar::ForEachLive(*this, [&](CBarItem& item) {
            const bool clef = IsClefItem(item);
            if (trkbar::VoiceOf(item) != v && !clef)
                return true;
            if (clef) {
                // A clef at the bar's start keeps its place before the first column; one that
                // another pass left right of it comes back before that column, inside the bar.
                if (placedInVoice == 0 && item.Rec().time == 0) {
                    const int first = bar->TimeToPos(0);
                    if (item.Rec().position > first) {
                        const int x = bar->PosToX(first) - lineSpacing / 2;
                        item.SetPosition(ToShort(std::clamp(bar->XToPos(x), 0, first)));
                    }
                    return true;
                }
                if (item.Rec().time >= barLength) {
                    item.SetPosition(trkbar::kPositions);
                } else if (item.Rec().position < trkbar::kPositions) {
                    // Half a staff space before the column of its time, and in a bar spaced
                    // tighter than that, between that column and the one before it: a clef left
                    // of the notes that start before it would govern them.
                    const int here = bar->TimeToPos(item.Rec().time);
                    const int x = bar->PosToX(here) - lineSpacing / 2;
                    int p = bar->XToPos(x);
                    const int before = LatestStartBefore(*this, item.Rec().time);
                    if (before >= 0) {
                        const int previous = bar->TimeToPos(before);
                        if (previous < here)
                            p = std::max(p, (previous + here + 1) / 2);
                    }
                    item.SetPosition(ToShort(p));
                }
                return true;
            }
            if (!item.IsNoteOrRest())
                return true;
            // What hangs on the note is found by its position before it moves; a rest can carry
            // the ends of slurs and lines (a pedal under rests), of tuplets and of beams, which
            // follow it too.
            if (trkbar::KindOf(item) == trkbar::kKindNote) {
                trkbar::HeadOf(item).CollectAttached(attached, kAllHeads);
            } else if (trkbar::KindOf(item) == trkbar::kKindRest) {
                CRawHead& rest = trkbar::HeadOf(item);
                if (rest.HasSlurEnd() || rest.HasLineEnd())
                    attached.CollectLinked(*this, rest, -1, true);
                if (rest.HasSlurStart() || rest.HasLineStart())
                    attached.CollectLinked(*this, rest, -1, false);
                if (rest.IsInTuplet())
                    CollectTupletsOver(*this, rest, attached);
                if (rest.IsBeamed())
                    if (CBeam* beam = FindBeamOf(rest))
                        attached.Add(0, beam, gFoundTrkBar);
            }
            if (trkbar::IsGraceNote(item)) {
                if (int(graces.size()) < kMaxGraceNotes)
                    graces.push_back(&item);
                return true;
            }
            // A whole or breve rest alone in its voice stands in the middle of the bar; beside
            // other rests of its voice (in a bar longer than it) it keeps to the order of their
            // times like them.
            int p = bar->TimeToPos(item.Rec().time);
            if (trkbar::KindOf(item) == trkbar::kKindRest &&
                trkbar::HeadOf(item).GetValueCode() <= kValueWhole &&
                noteCounts[std::size_t(v)] == 0 && restCounts[std::size_t(v)] == 1)
                p = trkbar::kPositions / 2;
            // Grace notes that lead in to it each need a place of their own right of the voice's
            // item before: where the times past a full bar's end crowd together, the item stands
            // further right to make them room.
            const bool gracesLead =
                !graces.empty() && item.Rec().time >= graces.front()->Rec().time;
            if (gracesLead && placedInVoice > 0)
                p = std::max(p, lastPlaced + int(graces.size()) + 1);
            map.Record(item, p, v);
            placedPlaces.push_back({item.Rec().time, p});
            item.SetPosition(ToShort(p));
            // The grace notes before this item keep right of the voice's item before it, and
            // those before a voice's first item inside the note area: a position left of it is a
            // share of the note area's width, which grows with the bar when its system is
            // justified again, while the prefix it would reach into does not.
            const int graceFloor =
                bar->PosToX(placedInVoice > 0 ? lastPlaced : 0) + (placedInVoice > 0 ? 1 : 0);
            const int placedBefore = placedInVoice > 0 ? lastPlaced : INT_MIN / 2;
            lastPlaced = p;
            ++placedInVoice;
            ++placedCount;
            if (trkbar::KindOf(item) == trkbar::kKindNote)
                placedNotes.push_back(&item);
            if (gracesLead) {
                // The grace notes stand left of their main note (or of the rest that comes
                // first), one step apart.
                const int step = trkbar::HeadOf(*graces.front()).IsBeamed()
                                     ? lineSpacing
                                     : lineSpacing + lineSpacing / 2;
                int x = bar->PosToX(p);
                const THeadRec head = trkbar::KindOf(item) == trkbar::kKindNote
                                          ? trkbar::FirstHead(item)
                                          : THeadRec{};
                if (ShownAccidental(head) != 0)
                    x -= lineSpacing + (staff ? staff->ToDeviceUnits(head.accDistance * 5)
                                              : head.accDistance * 5 / 20);
                // They keep inside the bar and after the item before: where the room left of the
                // main note is short, the steps shrink to share it.
                int needed = 0;
                for (const CBarItem* grace : graces)
                    needed +=
                        step +
                        (ShownAccidental(trkbar::FirstHead(*grace)) != 0 ? lineSpacing / 2 : 0);
                const int room = std::max(x - graceFloor, 0);
                const auto fit = [&](int distance) {
                    return needed > room ? int(int64_t(distance) * room / needed) : distance;
                };
                // Each stands at a place of its own left of the one after it, however short the
                // room: what hangs on them finds them by their places when they move again.
                int after = p;
                int before = int(graces.size()); // grace notes left of this one, and itself
                for (auto it = graces.rbegin(); it != graces.rend(); ++it) {
                    x -= fit(step);
                    // Right of the voice's item before: at one place with it, it would come
                    // first in the voice's order and take its time.
                    const int position =
                        std::max(std::min(bar->XToPos(x), after - 1), placedBefore + before--);
                    after = position;
                    map.Record(**it, position, v);
                    placedPlaces.push_back({(*it)->Rec().time, position});
                    (*it)->SetPosition(ToShort(position));
                    if (ShownAccidental(trkbar::FirstHead(**it)) != 0)
                        x -= fit(lineSpacing / 2);
                }
                graces.clear();
            }
            return true;
        });

        // Grace notes with no main note after them end the voice: from their time's place on,
        // after the last note or rest, one step apart. They keep inside the bar: where the room
        // up to its end is short, the steps shrink to share it, and each still stands at a place
        // of its own (at one place, a beam over two of them would reach over the others too).
        if (!graces.empty()) {
            const int step =
                trkbar::HeadOf(*graces.front()).IsBeamed() ? lineSpacing : lineSpacing + lineSpacing / 2;
            const int from = std::max(lastPlaced, bar->TimeToPos(graces.front()->Rec().time));
            int x = bar->PosToX(from);
            const int needed = step * int(graces.size());
            const int room = std::max(bar->PosToX(trkbar::kPositions) - x, 0);
            const auto fit = [&](int distance) {
                return needed > room ? int(int64_t(distance) * room / needed) : distance;
            };
            int previous = from;
            int after = int(graces.size()); // grace notes right of this one, and itself
            for (CBarItem* grace : graces) {
                x += fit(step);
                const int position =
                    std::min(std::max(bar->XToPos(x), previous + 1), trkbar::kPositions - --after);
                previous = position;
                map.Record(*grace, position, v);
                placedPlaces.push_back({grace->Rec().time, position});
                grace->SetPosition(ToShort(position));
            }
            graces.clear();
        }

        // The items hanging on the voice's notes follow them: those held here map their start,
        // and those that end in this bar (held here or in an earlier bar) their end.
        for (int n = 0; n < attached.GetCount(); ++n)
            FollowNotes(attached[n], map, *this);
        KeepFreeItemsInOrder(*this, v, placedPlaces, attached, &map);
    }

    // Grace notes that end a voice stand after their time's place: a clef of a later time
    // (following them, with no note after it) is set right of them, where it does not read as
    // their clef.
    trkbar::ForEachLive(*this, [&](CBarItem& clef) {
        if (!IsClefItem(clef) || clef.Rec().position >= trkbar::kPositions ||
            clef.Rec().time >= barLength)
            return true;
        int latest = -1;
        trkbar::ForEachLive(*this, [&](CBarItem& item) {
            if (trkbar::IsGraceNote(item) && item.Rec().time < clef.Rec().time)
                latest = std::max<int>(latest, item.Rec().position);
            return true;
        });
        if (latest >= clef.Rec().position) {
            const int after = std::max(bar->XToPos(bar->PosToX(latest) + lineSpacing), latest + 1);
            clef.SetPosition(ToShort(std::min(after, trkbar::kPositions - 1)));
        }
        return true;
    });

    // A whole rest alone in the bar stands in its middle.
    if (placedCount == 1) {
        CBarItem* first = nullptr;
        trkbar::ForEachLive(*this, [&](CBarItem& item) {
            first = &item;
            return false;
        });
        if (first && trkbar::KindOf(*first) == trkbar::kKindRest &&
            trkbar::HeadOf(*first).GetValueCode() <= kValueWhole)
            first->SetPosition(trkbar::kPositions / 2);
    }

    // Notes of two voices on one spot with their heads a step apart (or clashing on one line)
    // stand side by side, each moved by half the wider head. The move is measured against the
    // narrowest the bar is ever drawn: its minimum width, which justification never goes below.
    const int areaUnits = bar->Rec().minWidth > 0 ? bar->Rec().minWidth : kLeastBarWidth;
    std::sort(placedNotes.begin(), placedNotes.end()); // run order: records do not move here
    std::map<const CBarItem*, int> unitShift;          // layout units each note is pushed by
    for (std::size_t i = 0; i < placedNotes.size(); ++i) {
        for (std::size_t j = i + 1; j < placedNotes.size(); ++j) {
            CBarItem& first = *placedNotes[i];
            CBarItem& second = *placedNotes[j];
            if (first.Rec().position != second.Rec().position)
                continue;
            const int side = CollisionSide(first, second);
            if (side == 0)
                continue;
            const int units = CollisionShift(first, second);
            const int shift =
                side * int((int64_t(units) * trkbar::kPositions + areaUnits - 1) / areaUnits);
            // The accidental of the note moved right stands left of the other note.
            CBarItem& right = side > 0 ? first : second;
            if (const int distance =
                    PushedAccidentalDistance(right, side > 0 ? second : first, units);
                distance > trkbar::FirstHead(right).accDistance) {
                CRawNote& note = right.As<CRawNote>();
                THeadRec head = note.GetHead(0);
                head.accDistance = uint8_t(std::min(distance, 255));
                note.SetHead(0, head);
            }
            // Neither leaves the note area (a place left of it would be carried past the barline
            // when the bar is widened) nor passes an item of its own voice that comes later or
            // earlier in time (a note, a rest, or a mark kept in order with them): the push stops
            // short of them.
            const auto within = [&](const CBarItem& note, int by) {
                const int at = note.Rec().position;
                int low = std::min(at, 0);
                int high = std::max(at, trkbar::kPositions);
                trkbar::ForEachLive(*this, [&](CBarItem& other) {
                    if (&other == &note || trkbar::VoiceOf(other) != trkbar::VoiceOf(note) ||
                        !(other.IsNoteOrRest() || IsFreeItem(other)))
                        return true;
                    const int place = other.Rec().position;
                    if (other.Rec().time > note.Rec().time && place > at)
                        high = std::min(high, place - 1);
                    else if (other.Rec().time < note.Rec().time && place < at)
                        low = std::max(low, place + 1);
                    return true;
                });
                return std::clamp(at + by, low, high) - at;
            };
            if (const int by = within(first, shift); by != 0)
                first.Nudge(by, 0);
            if (const int by = within(second, -shift); by != 0)
                second.Nudge(by, 0);
            unitShift[&first] += side * units;
            unitShift[&second] -= side * units;
        }
    }

    // The accidentals of the notes at one time stand clear of each other across the voices.
    // Notes pushed apart stand as far apart as the bar is now drawn wider than its minimum.
    const CLine* line = bar->GetLine();
    const int space = line ? line->Rec().staffSpace : 0;
    const int64_t drawnUnits = space > 0 ? int64_t(bar->Rec().noteWidth) * 120 / space : 0;
    const int64_t stretch = std::max<int64_t>(drawnUnits, areaUnits);
    std::vector<bool> stacked(placedNotes.size(), false);
    for (std::size_t i = 0; i < placedNotes.size(); ++i) {
        if (stacked[i])
            continue;
        const auto atTime = [&](std::size_t j) {
            return !stacked[j] && placedNotes[j]->Rec().time == placedNotes[i]->Rec().time;
        };
        // A note alone at its time has nothing to stack with (most notes are).
        std::size_t together = 0;
        for (std::size_t j = i; j < placedNotes.size() && together < 2; ++j)
            together += atTime(j) ? 1 : 0;
        if (together < 2) {
            stacked[i] = true;
            continue;
        }
        std::vector<TStackedNote> group;
        std::vector<CBarItem*> members;
        for (std::size_t j = i; j < placedNotes.size(); ++j)
            if (atTime(j)) {
                stacked[j] = true;
                group.push_back({&placedNotes[j]->As<CRawNote>(),
                                 int(unitShift[placedNotes[j]] * stretch / areaUnits), 0});
                members.push_back(placedNotes[j]);
            }
        StackVoicesAccidentals(group);
        for (std::size_t k = 0; k < group.size(); ++k) {
            if (group[k].extra == 0)
                continue;
            CRawNote& note = members[k]->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                THeadRec head = note.GetHead(n);
                if (!CRawNote::IsAccidentalShown(head))
                    continue;
                head.accDistance = uint8_t(std::min(head.accDistance + group[k].extra, 255));
                note.SetHead(n, head);
            }
        }
    }

    bar->Rec().contentLength = savedContent;
}

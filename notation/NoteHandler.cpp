/*
 * Draws a notated chord, finds its bounds and hits, sets its sizes and fonts, and creates and
 * edits its marks. Drawing and hit testing both derive the chord's font size with ChordFontSize
 * and put the note metrics into globals before any head is measured, so that a click meets what
 * was drawn. A hit is passed on through gHitPart and gHitPartCode, which CreateDragTask and Edit
 * read afterwards. Bar, staff, track and document come from gScoreContext, which must describe the
 * chord's surroundings during a call. Heads are read as copies, so a changed head counts only
 * after SetHead.
 */
#include "notation/NoteHandler.h"

#include "foundation/Geometry.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/DragTaskFactory.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/Beam.h"
#include "notation/DrawingState.h"
#include "notation/HeadStaff.h"
#include "notation/EngraverSettings.h"
#include "notation/FontArray.h"
#include "notation/GlyphInfo.h"
#include "notation/ItemDialogs.h"
#include "notation/Note.h"
#include "platform/MulDiv.h"

#include <algorithm>

namespace {

constexpr int kHiddenColour = kColorGrey;
// Compared with the glyph of a trill mark's code: a match gives interval 0 in AddMark, while
// InitMark sets flag 0x40 on a trill with another glyph.
constexpr int kMajorTrillGlyph = 161;

CNote& NoteOf(CScoreItem& item)
{
    return item.As<CNote>();
}

// The corners may come in either order, since a rectangle built from a stem or mark can run
// upwards. Points on the border count as inside.
bool Inside(const RECT& r, int x, int y)
{
    return x >= std::min(r.left, r.right) && x <= std::max(r.left, r.right) &&
           y >= std::min(r.top, r.bottom) && y <= std::max(r.top, r.bottom);
}

// The music-font size the chord is drawn at: the staff's, by the chord's own size or, for a grace
// note without one, by the engraver's grace size.
int ChordFontSize(const CNote& note, int staffSize)
{
    const int percent = note.Header().sizePercent;
    // A staff size of 24 at 75 percent gives 18. The lower limit of 1 keeps a very small
    // percentage from rounding to a font size of 0.
    if (percent != 0)
        return std::max(1, MulDiv(staffSize, percent, 100));
    if (note.IsGrace()) {
        const int grace = gEngraver->m_graceSize & 0xFF;
        // A grace size of 0 in the engraver settings means 60 percent: a staff size of 20 then
        // gives 12.
        return std::max(1, MulDiv(staffSize, grace ? grace : 60, 100));
    }
    return staffSize;
}

// The chord's music font and note metrics (head width, stem width) as its drawing takes them,
// for as long as the object lives: its heads and stem are hit where they are drawn, whatever was
// drawn last. What was set before comes back afterwards.
class CChordMetrics
{
public:
    // size: the chord's music-font size (ChordFontSize).
    explicit CChordMetrics(int size)
        : m_artist(gCurrentArtist), m_headWidth(gHeadWidth), m_stemPixels(gStemPixels),
          m_stemWidth(gStemWidth)
    {
        // Without an artist the globals stay as they are, and the destructor merely writes the
        // same values back.
        if (!m_artist)
            return;
        // The font must be read before SetMusicFont replaces it, or there would be nothing to
        // return to.
        m_artist->GetFont(m_font);
        m_artist->SetMusicFont(size);
        int headWidth = 0, stemUnits = 1;
        const int stemWidth =
            m_artist->GetNoteMetrics(headWidth, stemUnits, gEngraver->m_stemThickness, size);
        gHeadWidth = headWidth;
        // At least one pixel, so that a stem does not vanish at small sizes.
        gStemPixels = std::max(1, stemUnits);
        gStemWidth = static_cast<int16_t>(stemWidth);
    }
    ~CChordMetrics()
    {
        // The font record starts zeroed, so a size of 0 means no font was obtained and none is put
        // back.
        if (m_artist && m_font.size > 0)
            m_artist->SetFontSpec(m_font);
        gHeadWidth = m_headWidth;
        gStemPixels = m_stemPixels;
        gStemWidth = m_stemWidth;
    }
    // A copy would restore the saved state a second time, possibly over metrics set in between.
    CChordMetrics(const CChordMetrics&) = delete;
    CChordMetrics& operator=(const CChordMetrics&) = delete;

private:
    CArtist* m_artist;
    TFontSpec m_font{};
    int32_t m_headWidth;
    int32_t m_stemPixels;
    int16_t m_stemWidth;
};

} // namespace

const CNoteHandler& NoteHandler()
{
    // Created on the first call and shared by all callers; the handler is const and the chord is
    // passed into each call.
    static const CNoteHandler handler;
    return handler;
}

// ---- drawing ------------------------------------------------------------------------------------

void CNoteHandler::Draw(CScoreItem& item) const
{
    CNote& note = NoteOf(item);
    CArtist* artist = gCurrentArtist;
    // Repair comes before any head is read; a chord it rejects is not drawn at all.
    if (!artist || !note.Repair())
        return;
    const int staffSize = GetStaffFontSize();
    const int size = ChordFontSize(note, staffSize);
    TFontSpec before;
    artist->GetFont(before);
    artist->SetMusicFont(size);
    int headWidth = 0, stemUnits = 1;
    const int stemWidth =
        artist->GetNoteMetrics(headWidth, stemUnits, gEngraver->m_stemThickness, size);
    // These globals stay set after the call; only the font size is put back at the end. Code that
    // needs the metrics of a certain chord has to set them itself, as CChordMetrics does for hit
    // tests.
    gHeadWidth = headWidth;
    gStemPixels = std::max(1, stemUnits);
    gStemWidth = static_cast<int16_t>(stemWidth);
    const int x = gScoreContext.bar ? gScoreContext.bar->PosToX(note.Rec().head.item.position) : 0;
    gCurrentItemX = x;

    const int code = note.GetValueCode();
    // A beamed chord gets neither stem nor flags here, and values below a half note have no stem.
    const bool stem = !note.IsBeamed() && !note.HasNoStem() && code >= kValueHalf;
    const int count = note.GetHeadCount();
    const THeadRec head0 = note.GetHead(0);
    // Selected heads are drawn in the selection colour, as a selected rest is; the stem, flags
    // and marks too when the whole chord is selected.
    const bool highlight = !gPrinting && !gNoHandleErase && !gDragFeedback;
    bool wholeChord = highlight && (note.Rec().head.item.flags & kItemSelected) != 0;
    // The item flag alone is not enough: one unselected head ends the loop and leaves stem and
    // marks black.
    for (int n = 0; wholeChord && n < count; ++n)
        wholeChord = CRawNote::IsHeadSelected(note.GetHead(n));
    if (wholeChord)
        artist->SetColor(kColorRed);
    // A single visible standard head on the chord's own staff needs no staff switch, so it takes
    // the short way. Everything else goes through the loop below.
    if (count == 1 && !CRawNote::IsHeadHidden(head0) &&
        CRawNote::GetHeadType(head0) == kHeadStandard && CRawNote::GetStaffOffset(head0) == 0) {
        note.DrawHead(0, x);
        if (stem) {
            note.DrawStem();
            if (code > kValueQuarter || note.IsGrace())
                note.DrawFlags();
        }
    } else {
        const bool showHidden = gScoreContext.showInvisibles && !gPrinting;
        // A rhythm slash stands for the whole chord, so at most one head is drawn however many are
        // stored.
        const int heads = note.IsRhythmSlash() ? std::min(count, 1) : count;
        for (int n = 0; n < heads; ++n) {
            const THeadRec head = note.GetHead(n);
            const bool hidden = CRawNote::IsHeadHidden(head);
            const bool selected = CRawNote::IsHeadSelected(head);
            if (hidden && !selected && !showHidden)
                continue;
            if (head.sizePercent != 0)
                artist->SetFontSize(std::max(1, MulDiv(staffSize, head.sizePercent, 100)));
            const int colour = selected && highlight ? kColorRed
                               : hidden && !selected ? kHiddenColour
                                                     : kColorBlack;
            // The colour of the chord as a whole, to which the artist returns after each head, so
            // that stem, flags and marks do not take on the colour of a single head.
            const int rest = wholeChord ? kColorRed : kColorBlack;
            if (colour != rest)
                artist->SetColor(colour);
            {
                // The inner block ends the staff object's life right after the head, before the
                // stem and the next head are drawn.
                const CHeadStaff onStaff(head);
                note.DrawHead(n, x);
            }
            if (colour != rest)
                artist->SetColor(rest);
            if (head.sizePercent != 0)
                artist->SetFontSize(size);
            // The stem begins at head 0 and is drawn with it, after colour and font size are back
            // to the chord's. If head 0 is skipped as hidden, stem and flags are skipped too.
            if (n == 0 && stem) {
                note.DrawStem();
                if (code > kValueQuarter || note.IsGrace())
                    note.DrawFlags();
            }
        }
    }
    note.DrawMarks();
    note.DrawParentheses(x);
    if (wholeChord)
        artist->SetColor(kColorBlack);
    artist->SetFontSize(before.size > 0 ? before.size : size);
}

// ---- geometry and hits --------------------------------------------------------------------------

void CNoteHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const
{
    CNote& note = NoteOf(item);
    // The staffIndex argument selects a part: kStemPart for the stem, kAllHeads for the union of
    // the heads, otherwise one head by its index. An index without a head leaves the rectangle at
    // zero.
    if (staffIndex == CNote::kStemPart) {
        note.GetStemBounds(bounds);
        return;
    }
    bounds = RECT{0, 0, 0, 0};
    const int x = gScoreContext.bar ? gScoreContext.bar->PosToX(note.Rec().head.item.position) : 0;
    const int spacing = GetSpacing();
    // The first rectangle is taken as it is; a union with the initial zero rectangle would stretch
    // the bounds to the origin.
    bool first = true;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        if (staffIndex != kAllHeads && staffIndex != n)
            continue;
        const THeadRec head = note.GetHead(n);
        int width = 0;
        const int left = note.GetHeadLeft(head, x, width);
        const int percent = head.sizePercent ? head.sizePercent : 100;
        const int w = MulDiv(width, percent, 100);
        const int h = MulDiv(spacing, percent, 100);
        // Lives to the end of this pass, so that StepToY runs with the head's staff in place, as
        // DrawHead does in Draw.
        const CHeadStaff onStaff(head);
        const int y = StepToY(note.IsRhythmSlash() ? 0 : head.line);
        // The bottom is counted from the top to keep an odd height whole: y 100 and h 7 give 97 to
        // 104, where halving on both sides would lose a unit.
        const RECT r{left, y - h / 2, left + w, y - h / 2 + h};
        if (first) {
            bounds = r;
            first = false;
        } else {
            bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                          std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        }
    }
}

bool CNoteHandler::HitTest(CScoreItem& item, int x, int y) const
{
    CNote& note = NoteOf(item);
    if (!note.Repair())
        return false;
    const bool selected = (note.Rec().head.item.flags & kItemSelected) != 0;
    // On an invisible staff only a selected chord can be hit.
    if (gScoreContext.staff && !gScoreContext.staff->IsVisible() && !selected)
        return false;
    // Must be in place before the first test, because head and stem geometry depend on these
    // metrics, and must last until the stem has been tested.
    const CChordMetrics metrics(ChordFontSize(note, GetStaffFontSize()));
    if (CRawNoteHandler::HitTest(item, x, y))
        return true;
    if (note.HitTestMarks(x, y))
        return true;
    const int code = note.GetValueCode();
    // A beamed chord can be hit by its stem only if its value is a half or a quarter; for other
    // beamed values the test ends with the heads and marks.
    if (note.IsBeamed() && code != kValueHalf && code != kValueQuarter)
        return false;
    if (code < kValueHalf || note.HasNoStem())
        return false;
    RECT stem;
    note.GetStemBounds(stem);
    if (Inside(stem, x, y)) {
        // The stem reports the part code of a head and is told apart only by gHitPart, which is
        // why CreateDragTask looks there.
        gHitPart = CNote::kStemPart;
        gHitPartCode = kPartHead;
        return true;
    }
    return false;
}

// ---- sizes and fonts ----------------------------------------------------------------------------

void CNoteHandler::SetSizePercent(CScoreItem& item, int percent) const
{
    CNote& note = NoteOf(item);
    // Full size is stored as 0, meaning no size of its own, and larger values are limited to what
    // a byte holds: 100 becomes 0, 75 stays 75 and 300 becomes 255.
    const uint8_t value = percent == 100 ? 0 : static_cast<uint8_t>(std::clamp(percent, 0, 255));
    bool all = true;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec head = note.GetHead(n);
        if (!CRawNote::IsHeadSelected(head)) {
            all = false;
            continue;
        }
        head.sizePercent = value;
        note.SetHead(n, head);
    }
    // The chord's own size, which stem and marks follow, changes only if every head was selected.
    // With a partial selection it is cleared and the sizes remain on the heads.
    note.Header().sizePercent = all ? value : 0;
}

void CNoteHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    CNote& note = NoteOf(item);
    if (!note.Repair() || !fontTable)
        return;
    // The table collects the faces in use while saving, so it is changed through this call.
    auto* table = const_cast<CFontArray*>(fontTable);
    for (int n = 0; n < note.GetMarkCount(); ++n) {
        TNoteMark* mark = note.GetMark(n);
        if (!mark)
            break;
        // Only symbol marks keep a font in the extra data; trills and arpeggios use the same
        // record for their own values, so mapping a font there would damage them.
        if (mark->code != kMarkSymbol || (mark->flags & kMarkHidden) != 0)
            continue;
        int16_t font = mark->extra.glyph.font.font;
        table->MapToSystemFont(font);
        mark->extra.glyph.font.font = font;
    }
}

// ---- layout, dots and marks ---------------------------------------------------------------------

void CNoteHandler::LayoutHeads(CBarItem& item) const
{
    item.As<CNote>().Layout();
}

void CNoteHandler::CycleDots(CRawHead& head) const
{
    // The base call comes first, since the duration read next has to include the new dots. It is
    // then copied into each head, and the layout runs last to place the dots.
    CRawHeadHandler::CycleDots(head);
    CNote& note = head.As<CNote>();
    const auto duration = static_cast<int32_t>(note.GetDuration());
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec h = note.GetHead(n);
        h.duration = duration;
        note.SetHead(n, h);
    }
    note.Layout();
}

CDragTask* CNoteHandler::CreateDragTask(CScoreItem&, int16_t hitKind) const
{
    IDragTaskFactory& factory = GetDragTaskFactory();
    // The hit kind is tested before gHitPart, because for a mark gHitPart holds the mark's index
    // and says nothing about the stem.
    if (hitKind == kPartMark)
        return factory.CreateDragTask(EDragTaskKind::kMark);
    if (hitKind == kPartAccidental)
        return factory.CreateDragTask(EDragTaskKind::kAccidental);
    if (gHitPart == CNote::kStemPart)
        return factory.CreateDragTask(EDragTaskKind::kStem);
    return factory.CreateDragTask(EDragTaskKind::kNote);
}

void CNoteHandler::Edit(CScoreItem& item, int32_t, int32_t) const
{
    // Editing relies on the last hit: it must have been a mark of this very item, as gHitPart is
    // used as a mark index below.
    if (gHitItem != &item || gHitPartCode != kPartMark)
        return;
    CNote& note = NoteOf(item);
    const TNoteMark* mark = note.GetMark(gHitPart);
    if (!mark || !IsTrillMark(mark->code) || note.GetHeadCount() == 0)
        return;
    // Head 0 can speak for the chord because SetTrill writes the same interval into every head.
    int interval = note.GetHead(0).trill & 0x1F;
    int rate = note.GetRate();
    bool auxiliaryFirst = (note.Rec().notation & kNotationAuxFirst) != 0;
    if (!GetItemDialogs().RunTrill(interval, rate, auxiliaryFirst))
        return;
    note.SetTrill(interval, rate, auxiliaryFirst);

    // The chords the ties continue into trill on with the same settings.
    CTrkBar* const savedFound = gFoundTrkBar;
    CTrkBar* store = gHitTrkBar;
    CNote* current = &note;
    auto tiedOn = [](const CNote& chord) {
        // One head with an outgoing tie is enough to carry the trill on.
        for (int n = 0; n < chord.GetHeadCount(); ++n)
            if (chord.GetHead(n).ties & kHeadTieStart)
                return true;
        return false;
    };
    // Follows the tie chain chord by chord. Each search leaves the track-bar of its find in
    // gFoundTrkBar, and the next search has to start from there. The chain ends at a chord without
    // an outgoing tie or when no further chord is found.
    while (store && tiedOn(*current)) {
        int barIndex = 0;
        CBarItem* next = store->FindNextSameKind(*current, barIndex);
        if (!next)
            break;
        store = gFoundTrkBar;
        current = &next->As<CNote>();
        current->SetTrill(interval, rate, auxiliaryFirst);
    }
    // The searches above overwrite this global, so the caller gets back the value it had before
    // the edit.
    gFoundTrkBar = savedFound;
    if (gScoreContext.document)
        gScoreContext.document->MarkModified(true);
}

CRawHead* CNoteHandler::AddMark(CRawHead& head, const TNoteMark& mark) const
{
    CRawHead* added = CRawHeadHandler::AddMark(head, mark);
    if (added && (mark.code == kMarkMajorTrill || mark.code == kMarkMinorTrill)) {
        // Works on the chord the base call returned, not on the one passed in, as the two need not
        // be the same object.
        CNote& note = added->As<CNote>();
        const int code = note.GetValueCode();
        const int interval = GetGlyphInfo(mark.code).glyph == kMajorTrillGlyph ? 0 : 1;
        note.SetTrill(interval, code >= 6 ? code - 2 : 3, false);
    }
    return added;
}

int CNoteHandler::GetMarkPosition(CRawHead& head, bool above) const
{
    CNote& note = head.As<CNote>();
    if (note.GetHeadCount() == 0)
        return 0;
    const THeadRec head0 = note.GetHead(0);
    const int code = note.GetValueCode();
    // Without a stem both sides count from the outermost heads, two steps away: a top line of 3
    // gives 5.
    if (code < kValueHalf || (note.IsFretChord() && note.HasNoStem()))
        return above ? note.GetTopLine() + 2 : note.GetBottomLine() - 2;
    // On the side away from the stem, head 0 is the outermost head, since the stem begins there.
    if (above != note.IsStemUp())
        return head0.line + (above ? 2 : -2);
    // On the stem's side of a beamed chord, the beam: its primary line where the chord stands.
    if (note.IsBeamed() && gScoreContext.trkBar) {
        CTrkBar& trkBar = *gScoreContext.trkBar;
        if (const CBeam* beam = trkBar.FindBeamOf(note); beam && gFoundTrkBar) {
            const TBeamRec& rec = beam->Rec();
            // Beam positions count from the bar in which the beam was found, at 1024 units per
            // bar. A chord one bar later at position 128 therefore stands at 1152.
            const int barOffset = trkBar.GetBarIndex() - gFoundTrkBar->GetBarIndex();
            const int start = rec.primary.startPos;
            const int end = 1024 * rec.primary.endBar + rec.primary.endPos;
            const int at = 1024 * barOffset + note.Rec().head.item.position;
            int line;
            if (at == start)
                line = rec.startLine;
            else if (at == end)
                line = rec.endLine;
            else
                line = InterpolateLinear(start, rec.startLine, end, rec.endLine, at);
            return above ? line + 1 : line - 2;
        }
    }
    // The stem's side of an unbeamed chord: the stem's end.
    int h = note.GetStemLength() / 2;
    if (head0.sizePercent != 0)
        h = MulDiv(h, head0.sizePercent, 100);
    return above ? head0.line + h + 1 : head0.line - h - 1;
}

int CNoteHandler::GetMarkAnchorLine(CRawHead& head, bool above, bool grace) const
{
    CNote& note = head.As<CNote>();
    int position = note.GetMarkPosition(above);
    const bool outside = above ? position > 3 : position < -3;
    // Positions from -3 to 3 are returned unchanged; only outside that range do existing marks
    // push the anchor further out.
    if (note.GetMarkCount() == 0 || (grace && !note.IsGrace()) || !outside || !gScoreContext.staff)
        return position;
    for (int n = 0; n < note.GetMarkCount(); ++n) {
        if (!note.GetMark(n))
            break;
        RECT r;
        note.GetMarkBounds(n, r);
        const int step = gScoreContext.staff->YToStep(above ? std::min(r.top, r.bottom)
                                                            : std::max(r.top, r.bottom));
        // The anchor only moves outwards, one step past each mark in its way: from 5, a mark
        // reaching step 7 moves it to 8, and a following one at step 6 changes nothing.
        if (above && step >= position)
            position = step + 1;
        else if (!above && step <= position)
            position = step - 1;
    }
    return position;
}

int CNoteHandler::InitMark(CRawHead& head, TNoteMark& mark, int code, int subIndex) const
{
    CNote& note = head.As<CNote>();
    const int length = CRawHeadHandler::InitMark(head, mark, code, subIndex);
    const TGlyphInfo info = GetGlyphInfo(mark.code);
    const CTrack* track = gScoreContext.track;
    const int stems = track ? track->GetStemDirection(note.GetVoice()) : 0;
    const bool stemUp = note.IsStemUp();
    bool natural;
    // True means above the chord. Kind 2 is above regardless of the stem, kind 1 goes to the
    // stem's side and kind 0 to the opposite side.
    if (info.kind == 2)
        natural = true;
    else if (info.kind == 1)
        natural = stemUp;
    else if (info.kind == 0)
        natural = !stemUp;
    else
        natural = false;
    bool wanted = natural;
    // Above is tested first, so Alt wins over a track direction of 2, and a track direction of 1
    // wins over Ctrl.
    if (gAltDown || stems == 1)
        wanted = true;
    else if (gCtrlDown || stems == 2)
        wanted = false;
    // The flag records a departure from the natural side, not the side itself: a mark forced above
    // that belongs there anyway stays unflagged.
    if (wanted != natural)
        mark.flags |= kMarkFlipped;

    const int c = mark.code;
    // Codes up to the trill section fill the trill part of the extra data and return early, so
    // they are not stacked over other marks.
    if (c <= kMarkTrillSection) {
        if (c <= kMarkMinorTrill && info.glyph != kMajorTrillGlyph)
            mark.flags |= 0x40;
        if (c == kMarkTrillSection)
            mark.flags |= kMarkLine;
        if (c <= kMarkMinorTrill)
            mark.extra.trill.startX = 240;
        mark.extra.trill.offsetY = 0;
        mark.extra.trill.barOffset = 0;
        // A trill section at position 256 ends at 384 in the same bar; the other codes end at the
        // chord itself.
        mark.extra.trill.endPos = static_cast<int16_t>(note.Rec().head.item.position +
                                                       (c == kMarkTrillSection ? 128 : 0));
        return length;
    }
    if ((c >= kMarkFinger1 && c <= kMarkFinger4) || c == 245) {
        mark.x = 20;
    } else if (c == kMarkArpeggio) {
        mark.x = -120;
        mark.y = -60;
        mark.extra.arpeggio.length = 90;
        return length;
    } else if (IsTremoloMark(c)) {
        // A tremolo is also a property of the chord: the first tremolo code sets rate 1, the next
        // rate 2.
        note.SetRate(c - kMarkTremoloFirst + 1);
        mark.y = static_cast<int16_t>(c == 31 ? 60 : c == 32 ? 30 : 0);
        return length;
    } else if (IsJazzMark(c)) {
        // Jazz marks keep their natural side even when a key or the track's stem direction asked
        // for the other.
        mark.flags &= static_cast<uint8_t>(~kMarkFlipped);
        return length;
    }
    // Stack the new mark over the chord's marks already there (arpeggios and tremolos aside).
    int largestAbove = -32768, smallestBelow = 32767;
    bool anyAbove = false, anyBelow = false;
    for (int n = 0; n < note.GetMarkCount(); ++n) {
        const TNoteMark* other = note.GetMark(n);
        if (!other)
            break;
        if (other->code == kMarkArpeggio || IsTremoloMark(other->code))
            continue;
        // Undoes the flip, so that existing marks are grouped by natural side, the same measure as
        // for the new mark.
        const bool naturalAbove = note.IsMarkAbove(n) != ((other->flags & kMarkFlipped) != 0);
        if (naturalAbove) {
            largestAbove = std::max<int>(largestAbove, other->y);
            anyAbove = true;
        } else {
            smallestBelow = std::min<int>(smallestBelow, other->y);
            anyBelow = true;
        }
    }
    // With the highest mark at 60, a new one at 0 moves to 240, while one already at 200 stays
    // where it is.
    if (natural && anyAbove && largestAbove >= mark.y)
        mark.y = static_cast<int16_t>(mark.y + largestAbove + 180);
    else if (!natural && anyBelow && smallestBelow <= mark.y)
        mark.y = static_cast<int16_t>(mark.y + smallestBelow + 180);
    return length;
}

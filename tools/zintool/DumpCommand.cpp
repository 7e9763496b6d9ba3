// zintool dump FILE: the structure of a score as deterministic text: the document's header
// values, the tracks, pages, systems and bars, and every item of every bar and track-bar with its
// kind name, time, position, voice and main fields; under each note or rest its heads (pitch,
// staff step, accidental, velocity, played ticks, head type, start offset, tie bits) and its
// marks; under each beam its lines (level, bars and positions of their ends, tuplet number); under
// each tie, slur, tuplet or other connecting mark the bar and position of its end.
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/NoteMark.h"
#include "notation/RawNote.h"
#include "notation/TieType.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>
#include <string>

namespace {

// Writes a leading blank and no newline, so several rectangles can follow one another on a line
// that the caller has begun and must end itself.
void PrintRect(const char* name, const RECT& rect)
{
    std::printf(" %s=(%d,%d,%d,%d)", name, int(rect.left), int(rect.top), int(rect.right),
                int(rect.bottom));
}

// One item: kind, name, time, position, voice, length, flags and the first bytes of its own
// fields.
void PrintItem(CBarItem& item)
{
    // Starts as an empty string, so the %s below has a terminated text even if GetName leaves the
    // buffer alone.
    char name[32] = "";
    item.GetName(name);
    // The voice sits in the high bits of the flags byte, from kVoiceShift up. The whole flags
    // value is printed too, so a change of voice shows in both fields.
    const TBarItemRec& rec = item.Rec();
    std::printf("    item kind=%d \"%s\" time=%d pos=%d voice=%d len=%d flags=0x%02X",
                rec.item.kind, name, rec.time, rec.position, rec.flags >> kVoiceShift,
                rec.item.length, rec.flags);
    const int length = rec.item.length;
    if (item.IsNoteOrRawNote())
        std::printf(" heads=%d", item.GetHeadCount());
    // Shows at most eight bytes from kSubtypeOffset on, and stops earlier where the item's own
    // length ends: a length of kSubtypeOffset + 3 gives three bytes, six hex digits. An item that
    // ends at or before that offset gets no data field at all.
    if (length > kSubtypeOffset) {
        std::printf(" data=");
        for (int i = kSubtypeOffset; i < length && i < kSubtypeOffset + 8; ++i)
            std::printf("%02X", item.Bytes()[i]);
    }
    // Ends the item's own line. What follows is detail, on deeper-indented lines below it.
    std::printf("\n");
    if (item.IsBeam()) {
        auto& beam = item.As<CBeam>();
        for (int n = 0; n < beam.GetSegmentCount(); ++n) {
            const TBeamSegment segment = beam.Segment(n);
            std::printf("      segment %d level=%d bars=%d-%d pos=%d-%d tuplet=%d\n", n,
                        segment.flags >> kSegmentLevelShift, segment.startBar, segment.endBar,
                        segment.startPos, segment.endPos, segment.tupletNumber);
        }
    }
    // The end bar is stored as an offset, not as a bar number. The plus sign is literal text in
    // the format, so an offset of 1 prints as +1 and 0 as +0.
    if (item.IsTieType()) {
        const TTieTypeRec& curve = item.As<CTieType>().Rec();
        std::printf("      end bars=+%d pos=%d\n", curve.endBarOffset, curve.endPosition);
    }
    // The casts below do not check the type themselves, so this test has to come before them.
    if (!item.IsRawHead())
        return;
    const auto& head = reinterpret_cast<const CRawHead&>(item);
    // A raw head that is not a note skips this block and goes straight on to its marks.
    if (item.IsNoteOrRawNote()) {
        const auto& note = reinterpret_cast<const CRawNote&>(item);
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            const THeadRec h = note.GetHead(n);
            std::printf("      head %d pitch=%d step=%d acc=%d vel=%d dur=%d type=%d start=%d "
                        "ties=0x%02X\n",
                        n, h.pitch, h.line, CRawNote::GetAccidental(h), h.velocity, int(h.duration),
                        h.shape >> kHeadTypeShift, int(h.startOffset), h.ties);
        }
    }
    // A null mark ends the list, even when the count promised more.
    for (int n = 0; n < head.GetMarkCount(); ++n) {
        const TNoteMark* mark = head.GetMark(n);
        if (!mark)
            break;
        std::printf("      mark %d code=%d flags=0x%02X x=%d y=%d data=", n, mark->code,
                    mark->flags, mark->x, mark->y);
        // The mark's length counts from the start of its record, so the index runs over the whole
        // record and begins at the offset of extra. A length two past that offset prints four hex
        // digits; a length equal to it leaves "data=" empty.
        const auto* bytes = reinterpret_cast<const unsigned char*>(mark);
        for (int i = int(offsetof(TNoteMark, extra)); i < mark->length; ++i)
            std::printf("%02X", bytes[i]);
        std::printf("\n");
    }
}

} // namespace

// Prints from the outside in: document header, titles, tracks, pages, systems, then the bars with
// their items. Returns 1 when the session is not ready or the file does not open, and 0 once the
// dump is written; nothing here judges the score's content.
int RunDumpCommand(int argc, char** argv)
{
    constexpr const char* kUsage = "zintool dump: usage: zintool dump FILE\n";
    // Asked before the argument count is tested, so a request for help without a file is not
    // answered as a mistake.
    if (AsksForUsage(argc, argv))
        return ShowUsage(kUsage, true);
    if (argc < 3)
        return ShowUsage(kUsage);
    // Declared before the document, so it is destroyed after it.
    CToolSession session("dump");
    if (!session.Ready())
        return 1;
    std::unique_ptr<CZinDoc> doc = session.Open(argv[2]);
    if (!doc)
        return 1;
    // Refers into the document, which must stay alive until the last line is printed.
    CScore& score = doc->GetScore();
    const TScoreSwitches& s = score.Switches();
    std::printf("score tracks=%d pages=%d systems=%d bars=%d\n", score.GetTrackCount(),
                score.GetPageCount(), score.GetLineCount(), score.GetBarCount());
    std::printf("header zoom=%d view=%d printScale=%d maximized=%d", doc->GetZoom(),
                doc->GetStoredViewMode(), doc->GetPrintScale(), doc->GetWindowMaximized());
    PrintRect("window", doc->GetWindowRect());
    std::printf("\n");
    // Takes the score's own paper, not the zoomed paper.
    std::printf("paper");
    PrintRect("sheet", doc->GetScorePaper().GetPaperRect());
    PrintRect("margins", doc->GetScorePaper().GetMargins());
    std::printf("\n");
    std::printf("switches tiled=%d margin=%d single=%d transposed=%d repeats=%d playMode=%d "
                "separations=%d filledRests=%d rulers=%d colours=%d\n",
                s.tiledPages, s.showMargin, s.singleTrack, s.transposedDisplay, s.playRepeats,
                s.playMode, s.systemSeparations, s.filledMeasureRests, s.rulers, s.voicesInColours);
    // A title block without lines still prints its kind and alignment, so the block numbers have
    // no gaps.
    for (int n = 0; n < CZinDoc::kTitleBlocks; ++n) {
        const TTitleText& block = doc->GetTitleText(n);
        std::printf("title %d kind=%d align=%d", n, block.kind, block.alignment);
        for (int line = 0; line < block.GetLineCount(); ++line)
            std::printf(" \"%s\"", block.lines[line].text);
        std::printf("\n");
    }
    // Port, channel and patch are those at index 0.
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        const CTrack& track = *score.GetTrack(t);
        char name[64];
        track.GetName(name, false);
        std::printf("track %d \"%s\" kind=%d clef=%d key=%d voices=%d port=%d channel=%d "
                    "patch=%d\n",
                    t, name, track.GetKind(), track.GetClef(), track.GetKey(),
                    track.GetVoiceCount(), track.GetPort(0), track.GetChannel(0),
                    int(track.GetPatch(0)));
    }
    for (int16_t p = 0; p < score.GetPageCount(); ++p) {
        const CPage& page = *score.GetPage(p);
        std::printf("page %d firstSystem=%d systems=%d", p, page.Rec().firstLine,
                    page.Rec().lineCount);
        RECT bounds;
        page.GetBounds(bounds);
        PrintRect("paper", bounds);
        PrintRect("margin", page.GetMarginRect());
        std::printf("\n");
    }
    for (int16_t l = 0; l < score.GetLineCount(); ++l) {
        const CLine& line = *score.GetLine(l);
        std::printf("system %d page=%d firstBar=%d bars=%d staves=%d indent=%d nameMargin=%d\n", l,
                    line.Rec().pageIndex, line.Rec().firstBar, line.Rec().barCount,
                    line.GetStaffCount(), line.Rec().leftIndent, line.Rec().nameMargin);
    }
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CBar& bar = *score.GetBar(b);
        const TMeter& meter = bar.Rec().meter;
        std::printf("bar %d meter=%d/%d length=%d tempo=%d start=%u flags=0x%02X barlines=0x%02X\n",
                    b, meter.numerator, meter.denominator, meter.barLength, bar.Rec().tempo,
                    unsigned(bar.GetStartTick()), bar.Rec().barFlags, bar.Rec().barlines);
        // A bar may have no item array; it then prints just its header line. These items belong to
        // the bar itself, and the tracks' items follow below.
        if (CItemArray* items = bar.GetItems())
            for (int16_t i = 0; i < items->GetCount(); ++i)
                PrintItem(*static_cast<CBarItem*>(items->GetAt(i)));
        for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
            CTrkBar& trkBar = *score.GetTrkBar(t, b);
            std::printf("  track %d\n", t);
            // The track-bar's items are a linked chain that stops at an end item or at null. The
            // null test must come first because IsEnd is called on the item; the end item is not
            // printed. A track without items still shows its heading.
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = static_cast<CBarItem*>(item->GetNext()))
                PrintItem(*item);
        }
    }
    return 0;
}

/*
 * Ties a record's class number and kind code to its length, name and handler, and writes them onto
 * raw record bytes. One table has a row per class, indexed by class number; the other has a row
 * per kind, reached through an index built at compile time. ConstructItemOfKind picks the class,
 * lets ConstructItemOfClass write the header and run the handler, then puts back the length and,
 * except for kinds 11 and 32, the kind. Those two choose their class by the subtype byte, in
 * construction as well as in the size and name lookups.
 */
#include "model/KindRegistry.h"

#include "model/ArrayItemHandler.h"
#include "model/BarHandler.h"
#include "model/BarItemHandler.h"
#include "model/LineHandler.h"
#include "model/PageHandler.h"
#include "model/PageTextHandler.h"
#include "model/ScoreItem.h"
#include "model/ScoreItemHandler.h"
#include "model/StaffHandler.h"
#include "model/TrackHandler.h"
#include "model/TrkBarHandler.h"
#include "notation/ClefHandler.h"
#include "notation/BeamHandler.h"
#include "notation/BeatChartHandler.h"
#include "notation/CrescHandler.h"
#include "notation/DataHandler.h"
#include "notation/DynamicHandler.h"
#include "notation/ExpressionHandler.h"
#include "notation/KeySigHandler.h"
#include "notation/MultiRestHandler.h"
#include "notation/TempoHandler.h"
#include "notation/RestHandler.h"
#include "notation/NoteHandler.h"
#include "notation/RawNoteHandler.h"
#include "notation/TextHandler.h"
#include "notation/EndingHandler.h"
#include "notation/BarNumberHandler.h"
#include "notation/GrCurveHandler.h"
#include "notation/GrLineHandler.h"
#include "notation/GrOvalHandler.h"
#include "notation/GrRectHandler.h"
#include "notation/GrRndRectHandler.h"
#include "notation/GraphicHandler.h"
#include "notation/HarpPedHandler.h"
#include "notation/OttavaHandler.h"
#include "notation/PictHandler.h"
#include "notation/SymbolHandler.h"
#include "notation/Jumper.h"
#include "notation/JumperHandler.h"
#include "notation/TextJumperHandler.h"
#include "notation/LyricLineHandler.h"
#include "notation/LyricHandler.h"
#include "notation/ChordHandler.h"
#include "notation/GuitarFrameHandler.h"
#include "notation/BarreHandler.h"
#include "notation/BendHandler.h"
#include "notation/GlissandoHandler.h"
#include "notation/GroupHandler.h"
#include "notation/PedalHandler.h"
#include "notation/SlurHandler.h"
#include "notation/TieHandler.h"
#include "notation/TupletHandler.h"

#include <array>
#include <cstring>

namespace {

// A class's handler accessor, as the table keeps it.
template <auto THandler>
const CScoreItemHandler& Use()
{
    // Returning the base reference gives every row the same function type, whichever handler type
    // its accessor returns. The table stores only the function's address, so no accessor runs
    // while the table is set up.
    return THandler();
}

// Every record class: the kind and length its constructor sets and its handler. A class whose
// own handler is not written yet names its base class's handler; when the class arrives, its
// line names its own handler instead. Kept in the order of EItemClass.
const TItemClassInfo kClasses[] = {
    {kClassNone, 0, 8, Use<ScoreItemHandler>},
    {kClassScoreItem, 0, 8, Use<ScoreItemHandler>},
    {kClassBarItem, kKindEnd, kEndRecordLength, Use<BarItemHandler>},
    {kClassArrayItem, 0, 12, Use<ArrayItemHandler>},
    {kClassPage, 0, 68, Use<PageHandler>},
    {kClassLine, 1, 82, Use<LineHandler>},
    {kClassStaff, 2, 106, Use<StaffHandler>},
    {kClassTrack, 3, 304, Use<TrackHandler>},
    {kClassTrkBar, 4, 24, Use<TrkBarHandler>},
    {kClassBar, 8, 112, Use<BarHandler>},
    {kClassBeatChart, 9, 24, Use<BeatChartHandler>},
    {kClassBarNumber, 10, 48, Use<BarNumberHandler>},
    {kClassPageText, 12, 48, Use<PageTextHandler>},
    {kClassLyricLine, 13, 50, Use<LyricLineHandler>},
    {kClassSuffix, 14, 62, Use<ScoreItemHandler>},
    {kClassBeam, 16, 36, Use<BeamHandler>},
    {kClassChord, 17, 24, Use<ChordHandler>},
    {kClassClef, 18, 18, Use<ClefHandler>},
    {kClassCresc, 19, 34, Use<CrescHandler>},
    {kClassDynamic, 20, 20, Use<DynamicHandler>},
    {kClassGlissando, 21, 32, Use<GlissandoHandler>},
    {kClassSymbol, 22, 28, Use<SymbolHandler>},
    {kClassKeySig, 23, 24, Use<KeySigHandler>},
    {kClassLyric, 24, 28, Use<LyricHandler>},
    {kClassOttava, 25, 26, Use<OttavaHandler>},
    {kClassPict, 26, 20, Use<PictHandler>},
    {kClassSlur, 27, 40, Use<SlurHandler>},
    {kClassTempo, 28, 72, Use<TempoHandler>},
    {kClassText, 29, 48, Use<TextHandler>},
    {kClassTie, 30, 34, Use<TieHandler>},
    {kClassTuplet, 31, 42, Use<TupletHandler>},
    {kClassBend, 33, 42, Use<BendHandler>},
    {kClassBarre, 34, 44, Use<BarreHandler>},
    {kClassPedal, 35, 42, Use<PedalHandler>},
    {kClassGroup, 36, 42, Use<GroupHandler>},
    {kClassExpression, 37, 40, Use<ExpressionHandler>},
    {kClassHarpPed, 38, 28, Use<HarpPedHandler>},
    {kClassMultiRest, 39, 20, Use<MultiRestHandler>},
    {kClassGuitarFrame, 40, 78, Use<GuitarFrameHandler>},
    {kClassJumper, 48, 24, Use<JumperHandler>},
    {kClassTextJumper, 49, 80, Use<TextJumperHandler>},
    {kClassEnding, 50, 76, Use<EndingHandler>},
    {kClassGraphic, 64, 38, Use<GraphicHandler>},
    {kClassGrRect, 65, 38, Use<GrRectHandler>},
    {kClassGrRndRect, 66, 40, Use<GrRndRectHandler>},
    {kClassGrOval, 67, 38, Use<GrOvalHandler>},
    {kClassGrLine, 68, 38, Use<GrLineHandler>},
    {kClassGrCurve, 69, 46, Use<GrCurveHandler>},
    {kClassRawNote, 112, 38, Use<RawNoteHandler>},
    {kClassRest, 128, 20, Use<RestHandler>},
    {kClassNote, 144, 38, Use<NoteHandler>},
    {kClassData, 170, 14, Use<DataHandler>},
};
// Catches a class without a row, but not two rows in the wrong order. GetClassInfo uses the class
// number as the index, so a swapped pair would give both classes each other's kind, length and
// handler.
static_assert(sizeof(kClasses) / sizeof(kClasses[0]) == kItemClassCount);

// Every kind, in ascending order. The lengths of kinds 11 and 32 depend on the subtype
// (GetMinItemSize); their lines give the plain case.
constexpr TKindInfo kKinds[] = {
    {0, kClassPage, 68, "CPage"},
    {1, kClassLine, 82, "System"},
    {2, kClassStaff, 106, "CStaff"},
    {3, kClassTrack, 304, "CTrack"},
    {4, kClassTrkBar, 0, "CBarItem"},
    {8, kClassBar, 112, "Bar"},
    {9, kClassBeatChart, 24, "Beatchart"},
    {10, kClassBarNumber, 48, "Bar Number"},
    {11, kClassTextJumper, 80, "Jumper"},
    {12, kClassPageText, 48, "Page Text"},
    {13, kClassLyricLine, 50, "CBarItem"},
    {14, kClassSuffix, 62, "CSuffix"},
    {16, kClassBeam, 36, "Beam"},
    {17, kClassChord, 24, "Chord"},
    {18, kClassClef, 18, "Clef"},
    {19, kClassCresc, 34, "Crescendo"},
    {20, kClassDynamic, 20, "Dynamic"},
    {21, kClassGlissando, 32, "Glissando"},
    {22, kClassSymbol, 28, "Symbol"},
    {23, kClassKeySig, 24, "Key Signature"},
    {24, kClassLyric, 28, "Lyric"},
    {25, kClassOttava, 26, "Ottava"},
    {26, kClassPict, 20, "Picture"},
    {27, kClassSlur, 40, "Slur"},
    {28, kClassTempo, 72, "Tempo"},
    {29, kClassText, 48, "Text"},
    {30, kClassTie, 34, "Tie"},
    {31, kClassTuplet, 42, "Tuplet"},
    {32, kClassGraphic, 38, "Graphic"},
    {33, kClassBend, 42, "Bend"},
    {34, kClassBarre, 44, "Barre"},
    {35, kClassPedal, 42, "Pedal"},
    {36, kClassGroup, 42, "Group"},
    {37, kClassExpression, 40, "Expression"},
    {38, kClassHarpPed, 28, "Harp Pedal"},
    {39, kClassMultiRest, 20, "CBarItem"},
    {40, kClassGuitarFrame, 78, "Guitar Frame"},
    {48, kClassJumper, 24, "Jumper"},
    {49, kClassTextJumper, 80, "Text Jumper"},
    {50, kClassEnding, 76, "Ending"},
    {64, kClassGraphic, 38, "Graphic"},
    {65, kClassGrRect, 38, "Graphic Rect"},
    {66, kClassGrRndRect, 40, "Graphic Round Rect"},
    {67, kClassGrOval, 38, "Graphic Oval"},
    {68, kClassGrLine, 38, "Graphic Line"},
    {69, kClassGrCurve, 46, "Graphic Curve"},
    {112, kClassRawNote, 38, "Raw"},
    {128, kClassRest, 20, "Rest"},
    {144, kClassNote, 38, "Note"},
    {170, kClassData, 14, "Key Pressure"},
    {171, kClassData, 14, "Controller"},
    {172, kClassData, 14, "Patch Change"},
    {173, kClassData, 14, "Channel Pressure"},
    {174, kClassData, 14, "Pitch Bend"},
    {175, kClassData, 14, "CBarItem"},
    {kKindEnd, kClassBarItem, kEndRecordLength, "CBarItem"},
};

constexpr uint8_t kKindOlderJump = 11;
constexpr uint8_t kKindOlderGraphic = 32;
constexpr uint8_t kKindCresc = 19;

// Index of each kind's entry plus one; 0 for kinds without one.
struct TKindIndex
{
    uint8_t entry[256] = {};
    constexpr TKindIndex()
    {
        // The plus one keeps row 0, which belongs to kind 0, apart from the 0 that means no row.
        // Kind 8 has the sixth row, so its entry is 6. Of two rows with the same kind, the later
        // one would win.
        for (std::size_t i = 0; i < sizeof(kKinds) / sizeof(kKinds[0]); ++i)
            entry[kKinds[i].kind] = static_cast<uint8_t>(i + 1);
    }
};
constexpr TKindIndex kKindIndex;

// Reads the first byte after the bar-item header, so the caller must pass a record of at least 15
// bytes.
uint8_t SubtypeOf(const CScoreItem& item)
{
    return item.Bytes()[kSubtypeOffset];
}

// The class an older jump record (kind 11) takes by its jump kind: an ending, the end repeat with
// its count, or a text jump.
EItemClass OlderJumpClass(uint8_t subtype)
{
    if (subtype == kJumpEnding || subtype == kJumpSecondEnding)
        return kClassEnding;
    return subtype == kJumpRepeatCount ? kClassJumper : kClassTextJumper;
}

// Subtypes 0 to 4 follow the order of kShapes and lead to kinds 65 to 69, so kind 32 with subtype
// 2 becomes an oval of kind 67. From 5 up the record becomes a plain graphic, kind 64.
EItemClass OlderGraphicClass(uint8_t subtype)
{
    static const EItemClass kShapes[] = {kClassGrRect, kClassGrRndRect, kClassGrOval,
                                         kClassGrLine, kClassGrCurve};
    return subtype < 5 ? kShapes[subtype] : kClassGraphic;
}

// The buffer must hold kItemNameSize bytes. A longer name is cut to one byte less, so the closing
// zero always fits.
void CopyName(const char* name, char* buffer)
{
    std::size_t n = std::strlen(name);
    if (n >= kItemNameSize)
        n = kItemNameSize - 1;
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
}

} // namespace

// Returns a pointer into the constant table, or null for a kind without a row, such as 5, so
// callers have to test it.
const TKindInfo* FindKind(uint8_t kind)
{
    uint8_t entry = kKindIndex.entry[kind];
    return entry ? &kKinds[entry - 1] : nullptr;
}

const TKindInfo* GetKindTable(std::size_t& count)
{
    count = sizeof(kKinds) / sizeof(kKinds[0]);
    return kKinds;
}

// A number at or past kItemClassCount, as a scrambled class word may hold, gets the plain score
// item's row, so the index stays inside the table.
const TItemClassInfo& GetClassInfo(EItemClass itemClass)
{
    return kClasses[itemClass < kItemClassCount ? itemClass : kClassScoreItem];
}

TClassHandlers MakeClassHandlers()
{
    // Each class's accessor is asked once: the handlers are program-wide and never change.
    TClassHandlers handlers{};
    for (uint32_t c = 0; c < kItemClassCount; ++c)
        handlers[c] = &kClasses[c].handler();
    return handlers;
}

// Writes the class's own length over whatever was there; a caller that wants the stored length
// saves it first, as ConstructItemOfKind does. The size percent is not set here. Class word, kind
// and length are in place before the handler's Construct sees the record.
CScoreItem* ConstructItemOfClass(EItemClass itemClass, void* record)
{
    const TItemClassInfo& info = GetClassInfo(itemClass);
    auto* item = static_cast<CScoreItem*>(record);
    TScoreItemRec& header = item->Header();
    // Taken from the row and not from the argument, so a number outside the table is stored as
    // kClassScoreItem.
    header.classWord = info.itemClass;
    header.kind = info.kind;
    header.length = info.length;
    info.handler().Construct(*item);
    return item;
}

CScoreItem* ConstructItemOfKind(uint8_t kind, void* record)
{
    auto* item = static_cast<CScoreItem*>(record);
    // Has to be read before any construct, which writes the class's length. A text record of 90
    // bytes would otherwise end up with length 48, and a walk would take its byte 48 for the start
    // of the next record.
    const int16_t length = item->Header().length;
    bool keepKind = true;
    EItemClass itemClass;
    if (kind == kKindOlderJump) {
        itemClass = OlderJumpClass(SubtypeOf(*item));
        keepKind = false;
    } else if (kind == kKindOlderGraphic) {
        // Built as a graphic first; the subtype then chooses the shape.
        ConstructItemOfClass(kClassGraphic, item);
        item->Header().length = length;
        itemClass = OlderGraphicClass(SubtypeOf(*item));
        keepKind = false;
    } else {
        const TKindInfo* info = FindKind(kind);
        itemClass = info ? info->itemClass : kClassScoreItem;
    }
    ConstructItemOfClass(itemClass, item);
    // No row of kKinds names kClassScoreItem and the two older kinds never lead to it, so this
    // class means that the kind was not found.
    if (itemClass == kClassScoreItem) {
        // Unknown kind: lists skip it and the next compaction or save drops it. The flag lies
        // where a bar item keeps its flags; a record too short to hold it is never walked as one.
        if (length > 9)
            item->Bytes()[9] |= kItemDeleted;
    }
    // Several kinds can share a class: a patch change (172) is bound to kClassData, whose row
    // would leave kind 170. An unknown kind keeps its number in the same way, while records of
    // kinds 11 and 32 keep the new kind that the class wrote.
    if (keepKind)
        item->Header().kind = kind;
    item->Header().length = length;
    return item;
}

// The numbers for kinds 11 and 32 repeat lengths from kClasses, so a change there has to be made
// here as well. The result is 0 for an unknown kind but also for kind 4, whose row gives 0, so 0
// alone does not mean that the kind is unknown.
int16_t GetMinItemSize(const CScoreItem& item)
{
    const uint8_t kind = item.Header().kind;
    if (kind == kKindOlderJump) {
        const EItemClass itemClass = OlderJumpClass(SubtypeOf(item));
        return itemClass == kClassEnding ? 76 : itemClass == kClassJumper ? 24 : 80;
    }
    if (kind == kKindOlderGraphic) {
        uint8_t subtype = SubtypeOf(item);
        return subtype == 1 ? 40 : subtype == 4 ? 46 : 38;
    }
    const TKindInfo* info = FindKind(kind);
    return info ? info->minLength : 0;
}

// The buffer needs kItemNameSize bytes. Kinds 11 and 32 are named by subtype, because their single
// row cannot tell an ending from a repeat or a line from an oval.
void GetKindName(const CScoreItem& item, char* buffer)
{
    const uint8_t kind = item.Header().kind;
    if (kind == kKindOlderJump) {
        const EItemClass itemClass = OlderJumpClass(SubtypeOf(item));
        CopyName(itemClass == kClassEnding   ? "Ending"
                 : itemClass == kClassJumper ? "Repeat"
                                             : "Jumper",
                 buffer);
        return;
    }
    if (kind == kKindOlderGraphic) {
        static const char* const kShapeNames[] = {"GraphicRrect", "GraphicRnd Rect",
                                                  "GraphicOval", "GraphicLine", "GraphicCurve"};
        uint8_t subtype = SubtypeOf(item);
        CopyName(subtype < 5 ? kShapeNames[subtype] : "Graphic", buffer);
        return;
    }
    // Only the two lowest bits of the subtype count: 4 leaves 0 and stays a crescendo, 5 leaves 1
    // and is a decrescendo.
    if (kind == kKindCresc && (SubtypeOf(item) & 3) != 0) {
        CopyName("Decrescendo", buffer);
        return;
    }
    // Unknown kinds share the name CBarItem with some listed ones, such as 4 and 175, so the name
    // does not tell them apart.
    const TKindInfo* info = FindKind(kind);
    CopyName(info ? info->name : "CBarItem", buffer);
}

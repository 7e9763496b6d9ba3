// The shape, line and symbol tools as the user meets them: a score in its window, the tool state
// set as the palettes set it, and the button pressed, moved and released on the page pane. The
// score is checked after the release and after Undo.
#include "NoteEntryFixture.h"

#include "editing/PenDefaults.h"
#include "editing/tools/HarpTool.h"
#include "foundation/Input.h"
#include "model/DocTestSupport.h"
#include "notation/Barre.h"
#include "notation/Bend.h"
#include "notation/FontChoices.h"
#include "notation/GlyphInfo.h"
#include "notation/GrCurve.h"
#include "notation/GrRndRect.h"
#include "notation/Graphic.h"
#include "notation/Group.h"
#include "notation/HarpPed.h"
#include "notation/NoteMark.h"
#include "notation/Ottava.h"
#include "notation/Pedal.h"
#include "notation/Symbol.h"
#include "platform/ui/DialogAnswers.h"
#include "shell/ViewHost.h"
#include "shell/dialogs/HarpDlg.h"

#include <QDialog>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

namespace shape_tools_test {

constexpr int kToolGroups = 905;
constexpr int kToolOrnaments = 906;
constexpr int kToolArticulations = 908;
constexpr int kToolGraphics = 909;
constexpr int kToolJazz = 911;
constexpr int kToolStaves = 915;
constexpr int kToolBarlines = 916;
constexpr int kToolGuitar = 918;

struct TFound
{
    int track;
    int bar;
    CBarItem* item;
};

class ShapeTools : public NoteEntryFixture
{
protected:
    void SetUp() override
    {
        NoteEntryFixture::SetUp();
        m_before = SavedBytes();
    }
    void TearDown() override
    {
        gCtrlDown = gAltDown = gShiftDown = false;
        gPenStyle = 0;
        gPenWidth = 10;
        gPenFill = 0;
        gPenArrows = 0;
        gSymbolFont = TSymbolChoice{gUIFont, 32};
        NoteEntryFixture::TearDown();
    }

    // The live items of the kind in the whole score.
    std::vector<TFound> Find(uint8_t kind)
    {
        std::vector<TFound> found;
        for (int t = 0; t < Score().GetTrackCount(); ++t)
            for (int b = 0; b < Score().GetBarCount(); ++b)
                for (CBarItem* item = TrkBar(t, b).GetItems(); item && !item->IsEnd();
                     item = item->GetNext())
                    if (!item->IsDeleted() && item->Header().kind == kind)
                        found.push_back({t, b, item});
        return found;
    }
    // The only live item of the kind, or null (a failure) when there is none or more.
    CBarItem* Only(uint8_t kind)
    {
        const std::vector<TFound> found = Find(kind);
        EXPECT_EQ(found.size(), 1u) << "kind " << int(kind);
        return found.size() == 1 ? found[0].item : nullptr;
    }
    // The pointer goes along the path with the button held (Ctrl too when asked) and lets go at
    // its end.
    void DragAlong(const std::vector<QPoint>& path, bool ctrl = false)
    {
        std::vector<CMouseState::TSample> samples;
        for (QPoint p : path)
            samples.push_back({m_pane->GetWidget()->mapToGlobal(p), true, false});
        samples.push_back({samples.back().screenPos, false, false});
        std::size_t next = 0;
        CMouseState::SetSource(
            [samples, next]() mutable { return samples[std::min(next++, samples.size() - 1)]; });
        NoteKeyState(int(VK_CONTROL), ctrl);
        m_pane->HoverHitTest(path.front().x(), path.front().y());
        CUiInput::Click(m_pane->GetWidget(), path.front());
        NoteKeyState(int(VK_CONTROL), false);
        CMouseState::SetSource({});
    }
    static std::vector<QPoint> Line(QPoint from, QPoint to, int steps = 6)
    {
        std::vector<QPoint> path;
        for (int i = 0; i <= steps; ++i)
            path.push_back(from + (to - from) * i / steps);
        return path;
    }
    // Undo takes the one step back and leaves the score as it was at the start.
    void UndoToStart()
    {
        ASSERT_EQ(m_doc->GetUndoCount(), 1);
        m_doc->UndoLastTask();
        m_doc->ClearUndoList();
        // The freed task held the arrays the context pointed into before the Undo.
        TrkBar(0, 0).MakeCurrent();
        EXPECT_EQ(Difference(SavedBytes(), m_before), "same");
    }

    TBytes m_before;
};

// Each shape goes in with the palette's pen and its own first form: a rounded rectangle with its
// corner of 12 and a curve with its two control points; the drag pulls the end point.
TEST_F(ShapeTools, ShapesTakeThePenAndTheirOwnForm)
{
    gPenStyle = 1;
    gPenWidth = 40;
    gPenArrows = 2;
    gPenFill = 1;
    for (int shape = kShapeRect; shape <= kShapeCurve; ++shape) {
        SCOPED_TRACE(shape);
        Tool(kToolGraphics, shape);
        const QPoint press = At(0, 1, 300, 8);
        DragAlong(Line(press, press + QPoint(40, 20)));
        CBarItem* item = Only(uint8_t(CGraphic::kKind + 1 + shape));
        ASSERT_NE(item, nullptr);
        const CGraphic& graphic = item->As<CGraphic>();
        const TGraphicRec& rec = graphic.Rec();
        EXPECT_EQ(rec.shape, shape);
        EXPECT_EQ(rec.lineStyle, 1);
        EXPECT_EQ(graphic.GetLineWidth(), 40);
        EXPECT_EQ(rec.flags & (kGraphicOpaque | kGraphicStartHead | kGraphicEndHead),
                  kGraphicOpaque | kGraphicEndHead);
        EXPECT_EQ(graphic.GetCornerSize(), shape == kShapeRoundRect ? 12 : 0);
        if (shape == kShapeCurve) {
            const TGrCurveRec& curve = item->As<CGrCurve>().Rec();
            EXPECT_EQ(curve.positions[0], 256);
            EXPECT_EQ(curve.positions[1], 768);
            EXPECT_EQ(curve.controlY[0], -720);
            EXPECT_EQ(curve.controlY[1], -720);
        }
        // Pulled right and down from its first size of 30 layout units.
        EXPECT_GT(rec.endX, 30);
        EXPECT_GT(rec.endY, rec.startY);
        EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 0);
        UndoToStart();
    }
}

// Without Ctrl a line dragged into the next bar keeps its end in the bar it starts in; with Ctrl
// its end stays where it was dropped.
TEST_F(ShapeTools, CtrlLetsALineEndInALaterBar)
{
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "ctrl" : "plain");
        Tool(kToolGraphics, kShapeLine);
        const QPoint press = At(0, 1, 600, 8);
        DragAlong(Line(press, At(0, 2, 400, 8)), ctrl);
        CBarItem* item = Only(68);
        ASSERT_NE(item, nullptr);
        const TGraphicRec& rec = item->As<CGraphic>().Rec();
        EXPECT_EQ((rec.flags & kGraphicFreeEnd) != 0, ctrl);
        EXPECT_EQ(rec.barSpan, ctrl ? 1 : 0);
        EXPECT_FALSE(gCtrlDown); // the sampled Ctrl is not left behind for a copy
        UndoToStart();
    }
}

// An ottava, a pedal line or a grouping sign shows nothing while the button is held and goes in
// at the press, however far the pointer went.
TEST_F(ShapeTools, LinesAndSignsStartAtThePress)
{
    struct Case
    {
        int button;
        uint8_t kind;
        int type; // ottava kind, pedal or group type
    };
    const Case kCases[] = {
        {8, COttava::kKind, 0},           {9, COttava::kKind, 1},
        {10, CPedal::kKind, kPedalFull},  {11, CPedal::kKind, kPedalHalf},
        {14, CGroup::kKind, kGroupBrace}, {15, CGroup::kKind, kGroupBracket},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        Tool(kToolGroups, c.button);
        const QPoint press = At(0, 1, 300, 12);
        const int16_t position = int16_t(Bar(1)->XToPos(press.x()));
        DragAlong(Line(press, At(0, 3, 700, 2), 10));
        const std::vector<TFound> found = Find(c.kind);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].track, 0);
        EXPECT_EQ(found[0].bar, 1);
        CBarItem& item = *found[0].item;
        EXPECT_EQ(item.GetPosition(), position);
        if (c.kind == COttava::kKind) {
            const COttava& ottava = item.As<COttava>();
            EXPECT_EQ(ottava.GetOttavaKind(), c.type);
            EXPECT_EQ(ottava.Rec().flags & 0x3f, 0x3f);
            EXPECT_EQ(ottava.Rec().endPosition, 1023);
            EXPECT_EQ(ottava.Rec().transposition, c.type == 0 ? 12 : -12);
            EXPECT_EQ(ottava.Rec().endTime, Bar(1)->GetLength() - 1);
        } else {
            const TBendRec& rec = item.As<CBend>().Rec();
            EXPECT_EQ(rec.type, c.type);
            EXPECT_EQ(rec.amount, 24);
            EXPECT_EQ(rec.curve.endBarOffset, 0);
            EXPECT_EQ(rec.curve.endPosition, position + 256);
            EXPECT_EQ(rec.curve.startLine, 12);
            EXPECT_EQ(rec.curve.endLine, 12);
        }
        UndoToStart();
    }
}

// A free symbol shows the palette's mark or the chooser's character; only the sustain pedal's
// signs play (a fermata keeps its hold). The mark palettes' press beside the notes first draws a
// rubber band, so their symbol stays at the press; the barline palette's symbols follow the
// pointer, but the measure repeats keep their place in the middle of the bar or on its end.
TEST_F(ShapeTools, FreeSymbolsTakeTheirGlyphAndPlayback)
{
    struct Case
    {
        const char* name;
        int tool;
        int button;
        int entryMode;
        int code;
        uint8_t flags; // the symbol's barline, glyph, centred and palette-mark bits
        bool plays;
        int16_t x;         // layout units after the drag of 30 points (0: not dragged)
        int position = -1; // -1: the press's
    };
    gJazzVariant = 3;
    const int trill = GetGlyphInfo(kMarkMajorTrill).glyph;
    const uint8_t mark = kSymbolGlyph | 0x08;
    const uint8_t repeat = kSymbolGlyph | kSymbolCentred;
    const Case kCases[] = {
        {"trill", kToolOrnaments, 0, 0, trill, mark, false, 0},
        {"open string", kToolOrnaments, 7, 0, GetGlyphInfo(48).glyph, mark, false, 0},
        {"pedal down", kToolArticulations, 40, 0, CSymbol::kPedalDown, mark, true, 0},
        {"fermata", kToolArticulations, 38, 0, CSymbol::kFermata, mark, true, 0},
        {"wavy line", kToolJazz, 81, 0, GetGlyphChar(3), mark, false, 0},
        {"3rd string", kToolGuitar, 231, 2, 222, kSymbolGlyph, false, 0},
        {"index finger", kToolGuitar, 230, 1, 'i', 0, false, 0},
        {"dotted barline", kToolBarlines, 5, 0, 0, kSymbolBarline, true, 600},
        {"single repeat", kToolBarlines, 6, 0, 141, repeat, true, 600, 512},
        {"double repeat", kToolBarlines, 7, 0, 142, repeat, true, 720, 1023},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Tool(c.tool, c.button, c.entryMode);
        const QPoint press = At(0, 1, 400, 10);
        const int16_t position = int16_t(Bar(1)->XToPos(press.x()));
        DragAlong(Line(press, press + QPoint(30, 0)));
        CBarItem* item = Only(CSymbol::kKind);
        ASSERT_NE(item, nullptr);
        const CSymbol& symbol = item->As<CSymbol>();
        EXPECT_EQ(symbol.Rec().code, c.code);
        EXPECT_EQ(symbol.Rec().flags & 0x0f, c.flags);
        TSymbolEvent event{};
        EXPECT_EQ(symbol.GetPlaybackEvent(event), c.plays);
        EXPECT_EQ(symbol.GetPosition(), c.position < 0 ? position : c.position);
        EXPECT_EQ(symbol.Rec().x, c.x);
        UndoToStart();
    }
}

// The chooser's symbol goes in with the chooser's font and character: the music font's pedal
// sign plays.
TEST_F(ShapeTools, ChosenPedalSymbolPlays)
{
    gSymbolFont = TSymbolChoice{gItemMusicFont, CSymbol::kPedalDown};
    // The chooser answers at once with its first choice.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        dialog->accept();
    });
    timer->start();
    Tool(kToolGraphics, 5);
    DragAlong({At(0, 1, 400, 10)});
    CBarItem* item = Only(CSymbol::kKind);
    ASSERT_NE(item, nullptr);
    const CSymbol& symbol = item->As<CSymbol>();
    EXPECT_EQ(symbol.Rec().code, CSymbol::kPedalDown);
    EXPECT_TRUE(symbol.IsGlyph());
    TSymbolEvent event{};
    EXPECT_TRUE(symbol.GetPlaybackEvent(event));
    UndoToStart();
}

// A bend or barre beside the notes takes the palette's type; a vibrato adds the wavy-line variant.
TEST_F(ShapeTools, BendsAndBarresTakeThePalettesType)
{
    struct Case
    {
        int code;
        int entryMode;
        uint8_t kind;
        int type;
    };
    gVibratoVariant = 2;
    const Case kCases[] = {
        {232, kBendUp, CBend::kKind, kBendUp},
        {232, kBendVibrato, CBend::kKind, kBendVibrato + 2},
        {233, kBarreAtFret, CBarre::kKind, kBarreAtFret},
        {233, kBarreContinue, CBarre::kKind, kBarreContinue},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.code) + ":" + std::to_string(c.entryMode));
        Tool(kToolGuitar, c.code, c.entryMode);
        const QPoint press = At(0, 1, 300, 10);
        DragAlong(Line(press, press + QPoint(40, -10)));
        CBarItem* item = Only(c.kind);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->As<CBend>().Rec().type, c.type);
        EXPECT_EQ(item->GetPosition(), int16_t(Bar(1)->XToPos(press.x())));
        UndoToStart();
    }
}

// The harp pedal tool runs its dialog on a blank diagram first: Cancel places nothing, OK places
// the diagram as the dialog set it, at the press. Settings given with the tool are placed as
// they are.
TEST_F(ShapeTools, HarpPedalDiagramIsSetInItsDialogAndGoesInAtThePress)
{
    Tool(kToolGroups, 13);
    const QPoint press = At(0, 1, 300, 10);
    TDialogAnswer cancel;
    cancel.templateId = CHarpDlg::kTemplateId;
    cancel.ok = false;
    QueueDialogAnswer(cancel);
    DragAlong({press});
    EXPECT_TRUE(Find(CHarpPed::kKind).empty());
    EXPECT_EQ(m_doc->GetUndoCount(), 0);

    // Where the dialog's panel puts pedal B flat, in the panel's own pixels.
    THarpPedRec blank{};
    QPoint flatB;
    {
        CHarpDlg probe(reinterpret_cast<CBarItem*>(&blank)->As<CHarpPed>());
        ASSERT_TRUE(probe.Create(CHarpDlg::kTemplateId));
        flatB = probe.PedalPoint(2, -1) - probe.GetItemRect(CHarpDlg::kPanel).topLeft();
    }
    TDialogAnswer answer;
    answer.templateId = CHarpDlg::kTemplateId;
    answer.values = {
        {CHarpDlg::kPanel, std::to_string(flatB.x()) + "," + std::to_string(flatB.y())},
        {CHarpDlg::kFirstDisplay + 1, "1"}};
    answer.actions = {EDialogAnswerAction::kClick, EDialogAnswerAction::kValue};
    QueueDialogAnswer(answer);
    DragAlong({press});
    CBarItem* item = Only(CHarpPed::kKind);
    ASSERT_NE(item, nullptr);
    const THarpPedRec& rec = item->As<CHarpPed>().Rec();
    EXPECT_EQ(rec.display, kHarpLetters);
    EXPECT_EQ(rec.states[2], -1);
    EXPECT_EQ(std::count(std::begin(rec.states), std::end(rec.states), 0), 6);
    EXPECT_EQ(rec.y, Bar(1)->GetStaff(0)->YToOffset(press.y()));
    EXPECT_EQ(item->GetPosition(), int16_t(Bar(1)->XToPos(press.x())));
    UndoToStart();

    THarpPedRec settings{};
    settings.item.item.length = CHarpPed::kLength;
    settings.item.item.kind = CHarpPed::kKind;
    settings.display = kHarpLettersTwoRows;
    settings.states[2] = -1;
    settings.states[4] = 1;
    CScoreTask* task =
        GetViewHost().CreatePlacingTool(EPlacingTool::kHarp, *m_doc, nullptr, 4907, &settings);
    ASSERT_NE(task, nullptr);
    const THarpPedRec& built = static_cast<CHarpTool*>(task)->GetScratchItem().As<CHarpPed>().Rec();
    EXPECT_EQ(built.item.item.kind, CHarpPed::kKind);
    EXPECT_EQ(built.display, kHarpLettersTwoRows);
    EXPECT_EQ(built.states[2], -1);
    EXPECT_EQ(built.states[4], 1);
    task->Undo();
    delete task;
}

class BracketTool : public ShapeTools
{
protected:
    // The staff of the system.
    CStaff* StaffOf(int line, int staff)
    {
        return Score().GetLine(int16_t(line))->GetStaff(int16_t(staff));
    }
    QPoint OnStaff(int line, int staff)
    {
        CStaff* s = StaffOf(line, staff);
        CBar* bar = Score().GetLine(int16_t(line))->GetBar(0);
        return QPoint((bar->GetLeft() + bar->GetRight()) / 2, s->GetMiddleY());
    }
};

// A rubber band groups the staves from its upper edge's to its lower edge's in every system;
// ending on another system it groups down to the upper system's last staff. A press without
// movement changes nothing and leaves no Undo step.
TEST_F(BracketTool, BandGroupsTheStavesInEverySystem)
{
    ASSERT_TRUE(Score().SetSize(Score().GetBarCount(), 3));
    m_doc->ApplyPaperSize(true, true);
    TrkBar(0, 0).MakeCurrent(); // the context's track went with the old track array
    CMouseState::PumpFor(20);
    m_pane->UpdateNow();
    ASSERT_GE(Score().GetPage(0)->GetLineCount(), 2);
    m_before = SavedBytes();
    const int firstFree = [&] {
        int slot = 0;
        while (slot < 4 && StaffOf(0, 1)->GetBracket(slot).kind != 0)
            ++slot;
        return slot;
    }();
    ASSERT_LT(firstFree, 4);

    struct Case
    {
        const char* name;
        int button;
        int lowerLine;
        int lowerStaff;
        int kind;
        int span; // staves below the first that the bracket reaches
    };
    const Case kCases[] = {
        {"bracket to the staff below", 9, 0, 2, 2, 1},
        {"brace into the next system", 10, 1, 0, kBracketBrace, 1},
        {"system group on one staff", 8, 0, 1, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Tool(kToolStaves, c.button);
        DragAlong(Line(OnStaff(0, 1) + QPoint(-20, 0), OnStaff(c.lowerLine, c.lowerStaff)));
        for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
            const TBracketSlot bracket = StaffOf(l, 1)->GetBracket(firstFree);
            EXPECT_EQ(bracket.kind, c.kind) << "system " << l;
            EXPECT_EQ(bracket.span, c.span) << "system " << l;
        }
        UndoToStart();
    }

    // Cross-staff barlines join the staves' barlines instead.
    Tool(kToolStaves, 11);
    DragAlong(Line(OnStaff(0, 1), OnStaff(0, 2)));
    for (int16_t l = 0; l < Score().GetLineCount(); ++l)
        EXPECT_NE(StaffOf(l, 1)->Rec().flagsA & kStaffAJoined, 0) << "system " << l;
    UndoToStart();

    DragAlong({OnStaff(0, 1)});
    EXPECT_EQ(m_doc->GetUndoCount(), 0);
    EXPECT_EQ(Difference(SavedBytes(), m_before), "same");
}

} // namespace shape_tools_test

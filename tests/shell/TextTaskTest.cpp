// Typing texts into a score through the text tool of the program's page pane: the editor a click
// opens, the records an ended entry stores (styles, lines, sizes, place), where each kind of text
// goes, an emptied text, Undo and Redo, and the editor's length limit.
#include "ScoreWindowFixture.h"

#include "shell/TextTask.h"
#include "editing/ToolState.h"
#include "editing/TrkBarWalk.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PageText.h"
#include "model/PageTextArray.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/FontChoices.h"
#include "notation/Text.h"
#include "platform/KeyState.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiInput.h"
#include "shell/TextEdit.h"
#include "shell/TextEntryState.h"
#include "shell/Desktop.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/ToolBtn.h"
#include "shell/ViewHost.h"
#include "shell/panes/PagePane.h"

#include <QWidget>

#include <string>
#include <vector>

namespace {

// The live texts of a bar's own list and of a track-bar.
std::vector<CText*> TextTaskBarTexts(CBar& bar)
{
    std::vector<CText*> texts;
    CItemArray* items = bar.GetItems();
    for (int16_t i = 0; items && i < items->GetCount(); ++i) {
        auto* item = static_cast<CBarItem*>(items->GetAt(i));
        if (item && item->Header().kind == CText::kKind && !item->IsDeleted())
            texts.push_back(&item->As<CText>());
    }
    return texts;
}

std::vector<CText*> TextTaskTrkBarTexts(CTrkBar& trkBar)
{
    std::vector<CText*> texts;
    ForEachRecord(trkBar, [&texts](CBarItem& item) {
        if (item.Header().kind == CText::kKind && !item.IsDeleted())
            texts.push_back(&item.As<CText>());
    });
    return texts;
}

class TextTask : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        if (WithToolBars()) {
            // The editor's main frame with its tool bars in place of the bare frame.
            auto desktop = std::make_unique<CDesktop>();
            ASSERT_TRUE(desktop->LoadFrame(128));
            ASSERT_TRUE(desktop->CreateBars());
            desktop->GetMainWindow()->resize(1400, 1100);
            desktop->GetMainWindow()->show();
            m_frame = std::move(desktop);
        }
        ResetToolState();
        m_doc = OpenNew();
        ASSERT_TRUE(m_doc);
        m_pane = ViewOf(m_doc)->GetPagePane(0);
        ASSERT_TRUE(m_pane);
        m_pane->UpdateNow();
    }
    void TearDown() override
    {
        if (m_pane)
            m_pane->EndTextEntry();
        ResetToolState();
        ScoreWindowTest::TearDown();
    }

    virtual bool WithToolBars() const { return false; }
    CScore& Score() { return m_doc->GetScore(); }
    CStaff* Staff(int track) { return Score().GetPage(0)->GetLine(0)->GetStaff(int16_t(track)); }
    CBar* Bar(int n) { return Score().GetBar(int16_t(n)); }
    CTrkBar* TrkBar(int track, int bar) { return Score().GetTrkBar(int16_t(track), int16_t(bar)); }
    // An empty place just above a staff, early in a bar.
    QPoint Spot(int track, int bar)
    {
        const int x = int(Bar(bar)->GetLeft()) + 6;
        return QPoint(x, Staff(track)->GetTop() - 3 * Staff(track)->GetLineSpacing() / 2);
    }
    // A click of the text tool with the button of the kind (the pointer is not held after it).
    CTextTask* Click(QPoint p, int kind)
    {
        gToolId = int16_t(kToolText);
        gToolButton = int16_t(kind);
        const QPoint global = m_pane->GetWidget()->mapToGlobal(p);
        CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
        m_pane->HoverHitTest(p.x(), p.y());
        CUiInput::Click(m_pane->GetWidget(), p, false, false);
        void* open = m_pane->GetTextTask();
        return CTextTask::Exists(open) ? static_cast<CTextTask*>(open) : nullptr;
    }
    // Types text at the caret (a "\r" starts a new line), as the keyboard would.
    static void Type(CTextTask& task, const std::string& text)
    {
        task.GetEditor()->ReplaceSel(text);
    }
    // The font choice for what is typed next, sizes at 100 %.
    static void Style(CTextTask& task, int size, int style)
    {
        task.ApplyStyle(TFontSpec{gTextFont.font, int16_t(size), uint8_t(style), 0});
    }
    CText* End(CTextTask& task)
    {
        EXPECT_TRUE(m_pane->EndTextEntry());
        return task.GetStoredItem() ? &task.GetStoredItem()->As<CText>() : nullptr;
    }

    CZinDoc* m_doc = nullptr;
    CPagePane* m_pane = nullptr;
};

class TextTaskWithToolBars : public TextTask
{
protected:
    bool WithToolBars() const override { return true; }
};

} // namespace

TEST_F(TextTask, ClickWithoutDragOpensAnEditorOfTheKindsWidth)
{
    struct Case
    {
        int kind;
        int insets;
    };
    for (const Case c : {Case{kTextMeasure, 20}, Case{kTextSystem, 20}, Case{kTextRehearsal, 4},
                         Case{kTextPage, 20}}) {
        SCOPED_TRACE(c.kind);
        CTextTask* task = Click(Spot(0, 1), c.kind);
        ASSERT_TRUE(task);
        ASSERT_TRUE(task->GetEditor());
        EXPECT_EQ(task->GetKind(), c.kind);
        EXPECT_EQ(task->GetInset(), task->Scale(4));
        const RECT rect = task->GetEditorRect();
        EXPECT_EQ(rect.right - rect.left, task->GetInset() * c.insets);
        EXPECT_EQ(rect.bottom - rect.top, task->Scale(gTextFont.size + 4));
        // The editor's text area lies over the rectangle; the document's entry is the editor.
        const QRect window = task->GetEditor()->GetWidget()->geometry();
        EXPECT_EQ(window.left(), rect.left - task->GetInset());
        EXPECT_EQ(window.width(), rect.right - rect.left + 2 * task->GetInset());
        EXPECT_EQ(GetTextEntryState().GetTextEditor(*m_doc), task->GetEditor());
        // Nothing typed: nothing stored.
        EXPECT_EQ(End(*task), nullptr);
        EXPECT_FALSE(GetTextEntryState().IsTextEntryOpen(*m_doc));
    }
    EXPECT_TRUE(TextTaskTrkBarTexts(*TrkBar(0, 0)).empty());
}

TEST_F(TextTask, ADraggedBandGivesTheNewTextItsPlace)
{
    const QPoint from = Spot(0, 1);
    const QPoint to = from + QPoint(150, 40);
    gToolId = int16_t(kToolText);
    gToolButton = int16_t(kTextMeasure);
    // The button stays down for a few reads at the far corner, then comes up there.
    const QPoint globalTo = m_pane->GetWidget()->mapToGlobal(to);
    int reads = 0;
    CMouseState::SetSource([&reads, globalTo] {
        ++reads;
        return CMouseState::TSample{globalTo, reads < 8, false};
    });
    m_pane->HoverHitTest(from.x(), from.y());
    CUiInput::Click(m_pane->GetWidget(), from, false, false);
    void* open = m_pane->GetTextTask();
    ASSERT_TRUE(CTextTask::Exists(open));
    auto* task = static_cast<CTextTask*>(open);
    const int inset = task->GetInset();
    const RECT rect = task->GetEditorRect();
    EXPECT_EQ(rect.left, from.x() + inset);
    EXPECT_EQ(rect.top, from.y() + inset);
    EXPECT_EQ(rect.right, to.x() - inset);
    EXPECT_EQ(rect.bottom, to.y() - inset);
    Type(*task, "sempre legato");
    CText* text = End(*task);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->IsSingleStyle()) << "one line in the wide band";
    // The text stands where the band began; the editor fitted its height to the one line, and
    // the stored box is that high.
    const RECT fitted = task->GetEditorRect();
    EXPECT_EQ(fitted.left, rect.left);
    EXPECT_EQ(fitted.top, rect.top);
    EXPECT_LT(fitted.bottom, rect.bottom);
    TrkBar(0, 1)->MakeCurrent();
    RECT bounds{};
    text->GetBounds(bounds);
    EXPECT_NEAR(bounds.left, rect.left, 1);
    EXPECT_NEAR(bounds.top, rect.top, 1);
    EXPECT_NEAR(bounds.bottom, fitted.bottom, 1);
}

TEST_F(TextTask, StylesAndLinesAreStoredAsTyped)
{
    // One font on one line: a single-style text.
    ASSERT_GE(Score().GetBarCount(), 4);
    CTextTask* task = Click(Spot(0, 0), kTextMeasure);
    ASSERT_TRUE(task);
    Style(*task, 14, 0);
    Type(*task, "Dolce");
    CText* text = End(*task);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->IsSingleStyle());
    EXPECT_EQ(text->GetText(), "Dolce");
    EXPECT_EQ(text->GetSingleFont().size, 14);
    EXPECT_EQ(text->Header().length, text->GetNeededLength());

    // A second line in the same font: runs and a line table, one CR and no LF between the lines.
    task = Click(Spot(0, 1), kTextMeasure);
    ASSERT_TRUE(task);
    Style(*task, 14, 0);
    Type(*task, "ab\rcd");
    text = End(*task);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->IsSingleStyle());
    EXPECT_EQ(text->GetText(), "ab\rcd");
    TTextTables tables;
    ASSERT_TRUE(text->GetTables(tables));
    EXPECT_EQ(tables.runCount, 1);
    ASSERT_EQ(tables.lineCount, 2);
    EXPECT_EQ(text->GetLine(tables, 0).start, 0);
    EXPECT_EQ(text->GetLine(tables, 1).start, 3);
    EXPECT_GT(text->GetLine(tables, 1).height, 0);
    EXPECT_GT(text->GetLine(tables, 0).width, 0);
    EXPECT_EQ(text->Header().length, tables.needed);

    // A run starts at the first character of a new style, the last character's included.
    task = Click(Spot(0, 2), kTextSystem);
    ASSERT_TRUE(task);
    Style(*task, 12, 0);
    Type(*task, "Allegro");
    Style(*task, 12, kFontStyleBold);
    Type(*task, "\rma non");
    Style(*task, 10, kFontStyleItalic);
    Type(*task, "X");
    text = End(*task);
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->GetTables(tables));
    ASSERT_EQ(tables.runCount, 3);
    EXPECT_EQ(text->GetRun(tables, 0).start, 0);
    EXPECT_EQ(text->GetRun(tables, 1).start, 7);
    EXPECT_EQ(text->GetRun(tables, 1).font.style, kFontStyleBold);
    EXPECT_EQ(text->GetRun(tables, 2).start, 14);
    EXPECT_EQ(text->GetRun(tables, 2).font.size, 10);
    EXPECT_EQ(text->GetRun(tables, 2).font.style, kFontStyleItalic);
    EXPECT_EQ(tables.lineCount, 2);
}

TEST_F(TextTask, SizesAreStoredAtFullZoom)
{
    for (int zoom : {200, 50}) {
        SCOPED_TRACE(zoom);
        m_doc->SetZoom(int16_t(zoom), true);
        Pump();
        m_pane = ViewOf(m_doc)->GetPagePane(0);
        ASSERT_TRUE(m_pane);
        m_pane->UpdateNow();
        CTextTask* task = Click(Spot(0, zoom == 200 ? 0 : 1), kTextMeasure);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->GetInset(), 4 * zoom / 100);
        Style(*task, 12, 0);
        Type(*task, "pp");
        TFontSpec shown{};
        task->GetCharStyle(shown);
        EXPECT_EQ(shown.size, 12 * zoom / 100);
        Style(*task, 16, 0);
        Type(*task, "\rsub.");
        CText* text = End(*task);
        ASSERT_TRUE(text);
        TTextTables tables;
        ASSERT_TRUE(text->GetTables(tables));
        ASSERT_EQ(tables.runCount, 2);
        EXPECT_EQ(text->GetRun(tables, 0).font.size, 12);
        EXPECT_EQ(text->GetRun(tables, 1).font.size, 16);
    }
}

TEST_F(TextTask, EachKindGoesWhereItBelongs)
{
    // A system text on the top staff: the bar's own list; on the lower staff: its track-bar.
    ASSERT_GE(Score().GetBarCount(), 4);
    CTextTask* task = Click(Spot(0, 0), kTextSystem);
    ASSERT_TRUE(task);
    Type(*task, "Top");
    ASSERT_TRUE(End(*task));
    task = Click(Spot(1, 1), kTextSystem);
    ASSERT_TRUE(task);
    Type(*task, "Lower");
    ASSERT_TRUE(End(*task));
    const std::vector<CText*> inBar = TextTaskBarTexts(*Bar(0));
    ASSERT_EQ(inBar.size(), 1u);
    EXPECT_EQ(inBar[0]->GetText(), "Top");
    EXPECT_EQ(inBar[0]->GetType(), kTextSystem);
    const std::vector<CText*> lower = TextTaskTrkBarTexts(*TrkBar(1, 1));
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0]->GetText(), "Lower");
    EXPECT_TRUE(TextTaskTrkBarTexts(*TrkBar(0, 0)).empty());
    EXPECT_TRUE(TextTaskBarTexts(*Bar(1)).empty());

    // A bar text on the top staff stays in the staff's track-bar; a rehearsal mark is framed.
    task = Click(Spot(0, 1), kTextMeasure);
    ASSERT_TRUE(task);
    Type(*task, "cresc.");
    ASSERT_TRUE(End(*task));
    task = Click(Spot(0, 2), kTextRehearsal);
    ASSERT_TRUE(task);
    Type(*task, "A");
    CText* mark = End(*task);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->IsFramed());
    EXPECT_EQ(mark->GetType(), kTextRehearsal);
    ASSERT_EQ(TextTaskTrkBarTexts(*TrkBar(0, 1)).size(), 1u);
    EXPECT_EQ(TextTaskBarTexts(*Bar(2)).size(), 1u);

    // A page text: the cursor's page, in page units from the margins.
    task = Click(Spot(0, 3), kTextPage);
    ASSERT_TRUE(task);
    Type(*task, "Page");
    const RECT rect = task->GetEditorRect();
    CText* stored = End(*task);
    ASSERT_TRUE(stored);
    auto& page = stored->As<CPageText>();
    EXPECT_EQ(page.Header().kind, CPageText::kKind);
    EXPECT_EQ(page.Rec().pageIndex, 0);
    EXPECT_STREQ(page.GetText(), "Page");
    EXPECT_EQ(page.Rec().x, Score().GetPage(0)->XToUnits(rect.left));
    EXPECT_EQ(page.Rec().y, Score().GetPage(0)->YToUnits(rect.top));
}

TEST_F(TextTask, AnEditedTextIsReplacedAndAnEmptiedOneRemovedUntilUndo)
{
    CTextTask* task = Click(Spot(0, 0), kTextMeasure);
    ASSERT_TRUE(task);
    Style(*task, 12, 0);
    Type(*task, "rit.");
    Style(*task, 12, kFontStyleItalic);
    Type(*task, " molto");
    ASSERT_TRUE(End(*task));
    std::vector<CText*> texts = TextTaskTrkBarTexts(*TrkBar(0, 0));
    ASSERT_EQ(texts.size(), 1u);

    // The text tool on the text edits it: the editor holds its characters and styles.
    RECT bounds{};
    {
        Bar(0)->MakeCurrent();
        TrkBar(0, 0)->MakeCurrent();
        texts[0]->GetBounds(bounds);
    }
    const QPoint inside((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    task = Click(inside, kTextSystem);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->GetKind(), kTextMeasure);
    std::string shown;
    task->GetEditor()->GetAllText(shown);
    EXPECT_EQ(shown, "rit. molto");
    task->GetEditor()->SetCaret(8);
    TFontSpec spec{};
    task->GetCharStyle(spec);
    EXPECT_EQ(spec.style, kFontStyleItalic);
    EXPECT_TRUE(TextTaskTrkBarTexts(*TrkBar(0, 0)).empty()) << "hidden while edited";
    task->GetEditor()->SetCaret(0);
    Type(*task, "poco ");
    ASSERT_TRUE(End(*task));
    texts = TextTaskTrkBarTexts(*TrkBar(0, 0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "poco rit. molto");

    // Emptied: removed. Undo brings it back, Redo takes it away again.
    task = Click(inside, kTextMeasure);
    ASSERT_TRUE(task);
    task->GetEditor()->SetSel(0, task->GetEditor()->GetTextLength());
    task->GetEditor()->Clear();
    EXPECT_EQ(End(*task), nullptr);
    EXPECT_TRUE(TextTaskTrkBarTexts(*TrkBar(0, 0)).empty());
    m_doc->UndoLastTask();
    texts = TextTaskTrkBarTexts(*TrkBar(0, 0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "poco rit. molto");
    m_doc->RedoNextTask();
    EXPECT_TRUE(TextTaskTrkBarTexts(*TrkBar(0, 0)).empty());
    // Two undos: the first text as typed.
    m_doc->UndoLastTask();
    m_doc->UndoLastTask();
    texts = TextTaskTrkBarTexts(*TrkBar(0, 0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "rit. molto");
}

// A double click with the selection tool on a text opens it in the editor, as the text tool does.
// With Ctrl held on the first click (a copy-drag that never moves) the double click still finds
// the text: the first click's task may have moved the bar's item records.
TEST_F(TextTask, ADoubleClickWithTheSelectionToolEditsTheText)
{
    for (const bool ctrlFirst : {false, true}) {
        SCOPED_TRACE(ctrlFirst ? "ctrl on the first click" : "plain");
        CTextTask* task = Click(Spot(0, ctrlFirst ? 1 : 0), kTextMeasure);
        ASSERT_TRUE(task);
        Type(*task, "dolce");
        ASSERT_TRUE(End(*task));
        CTrkBar& trkBar = *TrkBar(0, ctrlFirst ? 1 : 0);
        std::vector<CText*> texts = TextTaskTrkBarTexts(trkBar);
        ASSERT_EQ(texts.size(), 1u);
        RECT bounds{};
        {
            Bar(ctrlFirst ? 1 : 0)->MakeCurrent();
            trkBar.MakeCurrent();
            texts[0]->GetBounds(bounds);
        }
        const QPoint inside((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        gToolId = int16_t(kToolSelect);
        const QPoint global = m_pane->GetWidget()->mapToGlobal(inside);
        CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
        m_pane->HoverHitTest(inside.x(), inside.y());
        NoteKeyState(VK_CONTROL, ctrlFirst);
        CUiInput::Click(m_pane->GetWidget(), inside, false, false);
        NoteKeyState(VK_CONTROL, false);
        CUiInput::Click(m_pane->GetWidget(), inside, false, true);
        CMouseState::SetSource({});
        void* open = m_pane->GetTextTask();
        ASSERT_TRUE(CTextTask::Exists(open));
        task = static_cast<CTextTask*>(open);
        std::string shown;
        task->GetEditor()->GetAllText(shown);
        EXPECT_EQ(shown, "dolce");
        task->GetEditor()->SetCaret(5);
        Type(*task, " assai");
        ASSERT_TRUE(End(*task));
        texts = TextTaskTrkBarTexts(trkBar);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetText(), "dolce assai");
    }
}

TEST_F(TextTaskWithToolBars, EditingATextShowsItsKindOnTheTextTool)
{
    CMainToolBar* bar = CMainToolBar::Get();
    ASSERT_TRUE(bar);
    CToolBtn* button = bar->GetToolButton(int16_t(kToolText));
    ASSERT_TRUE(button);
    struct Case
    {
        int kind;
        int bar;
    };
    const Case kCases[] = {{kTextMeasure, 0}, {kTextRehearsal, 1}, {kTextSystem, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        CTextTask* task = Click(Spot(0, c.bar), c.kind);
        ASSERT_TRUE(task);
        Type(*task, "Aa");
        CText* text = End(*task);
        ASSERT_TRUE(text);
        RECT bounds{};
        Bar(c.bar)->MakeCurrent();
        TrkBar(0, c.bar)->MakeCurrent();
        text->GetBounds(bounds);
        // Another kind's picture on the tool until the text is opened.
        button->SetImage(int16_t(kTextPage));
        const QPoint inside((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        gToolId = int16_t(kToolSelect);
        const QPoint global = m_pane->GetWidget()->mapToGlobal(inside);
        CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
        m_pane->HoverHitTest(inside.x(), inside.y());
        CUiInput::Click(m_pane->GetWidget(), inside, false, false);
        CUiInput::Click(m_pane->GetWidget(), inside, false, true);
        CMouseState::SetSource({});
        ASSERT_TRUE(CTextTask::Exists(m_pane->GetTextTask()));
        EXPECT_EQ(button->GetImage(), c.kind);
        m_pane->EndTextEntry();
    }
}

TEST_F(TextTask, LongManyStyledTextsAreKeptWhole)
{
    // More runs than a fixed 4096-byte record would hold: every character changes style.
    CTextTask* task = Click(Spot(0, 0), kTextMeasure);
    ASSERT_TRUE(task);
    for (int n = 0; n < 700; ++n) {
        Style(*task, 12, n % 2 ? kFontStyleBold : 0);
        Type(*task, n % 50 == 49 ? "\r" : "x");
    }
    CText* text = End(*task);
    ASSERT_TRUE(text);
    TTextTables tables;
    ASSERT_TRUE(text->GetTables(tables));
    EXPECT_EQ(tables.runCount, 700);
    // Fourteen line ends; the editor wraps the long lines further.
    EXPECT_GE(tables.lineCount, 15);
    EXPECT_GT(text->Header().length, 4096);
    EXPECT_EQ(text->GetText().size(), 700u);

    // The editor takes no more characters than a text keeps: a long paste is cut, and stored.
    task = Click(Spot(1, 0), kTextMeasure);
    ASSERT_TRUE(task);
    Type(*task, std::string(CTextTask::kMaxLength + 500, 'y'));
    EXPECT_EQ(task->GetEditor()->GetTextLength(), CTextTask::kMaxLength);
    text = End(*task);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText().size(), std::size_t(CTextTask::kMaxLength));
}

// The editor breaks a line only where the user did or at a space: a word wider than the new
// editor widens it, and a text opened again and left as it was is stored byte for byte as before.
TEST_F(TextTask, AWordIsNeverBrokenAndAnUntouchedTextStaysAsItWas)
{
    struct Case
    {
        const char* text;
        int size;
        int style;
        int lines;
    };
    const Case kCases[] = {
        {"Allegro", 24, kFontStyleBold, 1}, // wider than the 20 insets of a click's editor
        {"dolce", 12, 0, 1},                // fits, with nothing to spare once stored
        {"Tempo\rpesante", 14, kFontStyleItalic, 2},
    };
    int bar = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        CTextTask* task = Click(Spot(0, bar), kTextMeasure);
        ASSERT_TRUE(task);
        Style(*task, c.size, c.style);
        Type(*task, c.text);
        CText* text = End(*task);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetText(), c.text);
        TTextTables tables;
        EXPECT_EQ(text->IsSingleStyle() ? 1 : (text->GetTables(tables) ? tables.lineCount : -1),
                  c.lines);
        const auto* bytes = reinterpret_cast<const uint8_t*>(text);
        const std::vector<uint8_t> first(bytes, bytes + text->Header().length);

        RECT bounds{};
        Bar(bar)->MakeCurrent();
        TrkBar(0, bar)->MakeCurrent();
        text->GetBounds(bounds);
        task = Click(QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2),
                     kTextMeasure);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->GetEditor()->GetLineCount(), c.lines);
        text = End(*task);
        ASSERT_TRUE(text);
        bytes = reinterpret_cast<const uint8_t*>(text);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + text->Header().length), first);
        ++bar;
    }
}

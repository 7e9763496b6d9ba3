// The dialog base: OnControl and validation, number fields, panels, keys, the poll timer and
// the font and size combo boxes.
#include "notation/FontSpec.h"
#include "platform/FontDialog.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiInput.h"
#include "resources/dialogs/DialogTemplate.h"
#include "FontListScope.h"
#include "shell/controls/Numeric.h"
#include "editing/Preferences.h"
#include "shell/controls/StdDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

using K = EDlgControl;
// Each row gives the id, kind, place and size, text and flags of one control, and the tests
// address controls by these ids. Rows 1 and 2 carry the values of IDOK and IDCANCEL.
const TDlgItemTemplate kStdItems[] = {
    {1, K::kDefButton, 10, 120, 50, 14, "OK", 0},
    {2, K::kPushButton, 70, 120, 50, 14, "Cancel", 0},
    {3, K::kEdit, 10, 10, 40, 12, "", 0},                // 1..10, the value OK checks
    {4, K::kEdit, 10, 26, 40, 12, "", 0},                // tenths
    {5, K::kEdit, 10, 42, 40, 12, "", 0},                // blank at the minimum
    {6, K::kComboBox, 60, 10, 60, 80, "", 0},            // sizes
    {7, K::kFrame, 60, 30, 40, 30, "", 0},               // a panel
    {8, K::kFrame, 125, 65, 30, 20, "", kDlgItemHidden}, // an invisible panel
    {9, K::kEdit, 10, 58, 40, 12, "", 0},                // note name
    {10, K::kComboBox, 60, 90, 60, 80, "", 0},           // fonts
};
// The item count comes from the array itself, so a row added above needs no second edit here.
const TDlgTemplate kStdTemplate = {
    9100, "Std Test", 160, 140, "MS Sans Serif", 8, kStdItems, int16_t(std::size(kStdItems))};

// Stands in for a real dialog: it fills the controls, then records what the base hands to its
// hooks so that the tests can compare whole sequences.
class CTestDlg : public CStdDlg
{
public:
    std::vector<int16_t> controls;
    std::vector<int16_t> keys;
    int polls = 0;
    bool arrowKeys = true;

    void InitControls() override
    {
        // After the id come the kind, value, minimum, maximum and the blank-at-minimum switch.
        // Kind 3 counts in tenths, so 125 is shown as "12.5"; field 5 starts at its minimum 0 and
        // therefore shows nothing.
        SetNumber(3, 0, 5, 1, 10, 0);
        SetNumber(4, 3, 125, 0, 999, 0);
        SetNumber(5, 0, 0, 0, 50, 1);
        SetNoteField(9, 66);
        // The second argument ends up in the panel record's white member. Panel 7 has to be added
        // first, since a test reads it back as m_panels[0].
        AddPanel(7, 1);
        AddPanel(8, 0);
        for (const char* size : {"4", "8", "12"})
            AddComboString(6, size);
    }
    void OnControl(int16_t id) override
    {
        // Recorded before the checks, so a refused OK is logged as well.
        controls.push_back(id);
        // Returning without the base call is what keeps the dialog open: the base never sees the
        // OK.
        if (id == IDOK && IsOutOfRange(3, 1, 10)) {
            m_currentControl = 3; // refused: the field stays current
            return;
        }
        if (id == IDOK) {
            // A second check through GetInt, whose ok flag tells whether the text could be read at
            // all; v counts only when ok is set.
            bool ok = false;
            int16_t v = GetInt(3, &ok, true);
            if (!ok || v < 1 || v > 10) {
                m_currentControl = 3;
                return;
            }
        }
        // Reached by every other control and by an accepted OK, which the base turns into closing
        // with the result IDOK.
        CStdDlg::OnControl(id);
    }
    // True takes the key away from the focused control; 28 is the code under which the left arrow
    // arrives. Keys that are not taken are recorded too.
    bool OnKey(int16_t code, int16_t flags) override
    {
        keys.push_back(code);
        return code == 'q' || code == 28;
    }
    void OnPoll() override { ++polls; }
    bool WantsArrowKeys() override { return arrowKeys; }
};

struct StdDlgFixture : testing::Test
{
    CTestDlg dlg;
    void SetUp() override
    {
        // Preferences are global and decide how note fields are spelled, so they are reset before
        // Create fills field 9.
        gPreferences = TPreferences();
        ASSERT_TRUE(dlg.Create(&kStdTemplate));
    }
    // The cast is unchecked: pass only ids of button controls, here 1 and 2.
    void Click(int id) { static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click(); }
    std::string Text(int id) { return dlg.GetDlgItemText(id); }
};

TEST_F(StdDlgFixture, TextsSetWhileFillingDoNotReachOnControl)
{
    EXPECT_TRUE(dlg.IsInitialised());
    // InitControls has already set several texts by now, yet none was reported; the same kind of
    // change after creation is.
    EXPECT_TRUE(dlg.controls.empty());
    EXPECT_EQ(Text(3), "5");
    dlg.SetText(3, "7");
    EXPECT_EQ(dlg.controls, std::vector<int16_t>{3});
}

TEST_F(StdDlgFixture, RefusedOkKeepsTheDialogOpen)
{
    dlg.SetText(3, "11");
    Click(IDOK);
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetCurrentField(), 3);
    // Not a number at all, as opposed to the 11 above, which is one but exceeds 10.
    dlg.SetText(3, "abc");
    Click(IDOK);
    EXPECT_TRUE(dlg.IsOpen());
    dlg.SetText(3, "9");
    Click(IDOK);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetResult(), IDOK);
}

TEST_F(StdDlgFixture, CancelEndsTheDialog)
{
    Click(IDCANCEL);
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
}

TEST_F(StdDlgFixture, NumberFieldsReadTheirKinds)
{
    EXPECT_EQ(Text(4), "12.5");
    // The second decimal is cut off, not rounded: 12.57 gives 125 tenths, not 126.
    dlg.SetText(4, "12.57");
    EXPECT_EQ(dlg.GetNumber(4), 125);
    dlg.SetText(4, ".");
    EXPECT_EQ(dlg.GetNumber(4), 0);
    EXPECT_EQ(Text(4), "0.");
    // The limit is in tenths as well, so the result 999 stands for 99.9.
    dlg.SetText(4, "5000");
    EXPECT_EQ(dlg.GetNumber(4), 999); // clamped
    EXPECT_EQ(Text(5), "");           // blank at the minimum
    EXPECT_EQ(dlg.GetNumber(5), 0);
    dlg.SetText(5, "17");
    EXPECT_EQ(dlg.GetNumber(5), 17);
    EXPECT_EQ(Text(9), "F#4");
    EXPECT_EQ(dlg.GetNoteField(9), 66);
    dlg.SetNoteField(9, -1);
    EXPECT_EQ(Text(9), "");
    // SetNoteField makes no entry among the number fields, so no range applies and 123 comes back
    // as typed.
    dlg.SetText(9, "123");
    EXPECT_EQ(dlg.GetNumber(9), 123); // not declared: a plain integer
    EXPECT_EQ(dlg.FindNumberField(9), -1);
}

TEST_F(StdDlgFixture, NoteFieldsUseGermanNamesWhenThePreferencesAskForThem)
{
    gPreferences.noteNames = 1;
    dlg.SetNoteField(9, 71);
    EXPECT_EQ(Text(9), "H4");
    // Octave 4 starts at 60, so octave 3 starts at 48: B flat is 48 + 10 = 58 and H is 48 + 11 =
    // 59. The lower case "h" is accepted too.
    dlg.SetText(9, "B3"); // German B is B flat
    EXPECT_EQ(dlg.GetNoteField(9), 58);
    dlg.SetText(9, "h3");
    EXPECT_EQ(dlg.GetNoteField(9), 59);
    gPreferences = TPreferences();
}

TEST_F(StdDlgFixture, SizeAndStyleCombos)
{
    EXPECT_EQ(dlg.GetSizeCombo(6), 0); // no selection
    dlg.SelectComboNumber(6, 4);
    // The entry "4" is selected but read as 6, whereas a combo without a selection gives 0 and is
    // not raised.
    EXPECT_EQ(dlg.GetSizeCombo(6), 6);
    dlg.SelectComboNumber(6, 12);
    EXPECT_EQ(dlg.GetSizeCombo(6), 12);
    dlg.SelectComboNumber(6, 13); // none found: unchanged
    EXPECT_EQ(dlg.GetSizeCombo(6), 12);
    // The template has no style box, so the size box is emptied and used as one.
    dlg.ClearCombo(6);
    for (const char* style : {"Regular", "Bold", "Italic", "Bold Italic"})
        dlg.AddComboString(6, style);
    dlg.SetStyleCombo(6, 2);
    EXPECT_EQ(dlg.GetStyleCombo(6), 2);
    dlg.SetStyleCombo(6, 9); // ignored
    EXPECT_EQ(dlg.GetStyleCombo(6), 2);
}

TEST_F(StdDlgFixture, FontCombosUseTheSystemFontList)
{
    // The names are given unsorted on purpose; sorted, they become Arial 0, Brevalt New 1 and
    // Times New Roman 2.
    CFontListScope fonts({"Times New Roman", "Arial", "Brevalt New"});
    dlg.FillFontCombo(10);
    ASSERT_EQ(dlg.ListGetCount(10), 3);
    EXPECT_EQ(dlg.ListGetText(10, 0), "Arial"); // in the list's order
    EXPECT_EQ(dlg.GetFontCombo(10), -1);
    dlg.SetFontCombo(10, 2);
    EXPECT_EQ(dlg.GetFontCombo(10), 2);
    EXPECT_EQ(dlg.ListGetText(10, dlg.GetComboSel(10)), "Times New Roman");
    dlg.SetFontCombo(10, 7); // no such font: the selection stays
    EXPECT_EQ(dlg.GetFontCombo(10), 2);
}

TEST_F(StdDlgFixture, ChooseTextFontTakesTheAnswerOfTheFontDialog)
{
    CFontListScope fonts({"Arial", "Times New Roman", "Brevalt New"});
    // The record of font dialogs outlives a test, so it is emptied first to make entry 0 this
    // test's own.
    ClearRecordedFontDialogs();
    TFontSpec spec{0, 10, kFontStyleItalic, 0}; // Arial 10 italic
    // The answer's size is in tenths of a point, so 120 becomes 12 in the spec. Its flags replace
    // the style instead of adding to it: italic goes, bold and underline come.
    QueueFontDialogAnswer(TFontDialogAnswer{"Times New Roman", 120, true, false, true});
    EXPECT_TRUE(dlg.ChooseTextFont(spec));
    ASSERT_EQ(GetRecordedFontDialogs().size(), 1u);
    EXPECT_EQ(GetRecordedFontDialogs()[0].face, "Arial"); // the dialog starts from the spec
    EXPECT_TRUE(GetRecordedFontDialogs()[0].italic);
    EXPECT_EQ(int16_t{spec.font}, 2); // Times New Roman in the sorted list
    EXPECT_EQ(int16_t{spec.size}, 12);
    EXPECT_EQ(spec.style, kFontStyleBold | kFontStyleUnderline);

    QueueFontDialogAnswer(std::nullopt); // Cancel
    EXPECT_FALSE(dlg.ChooseTextFont(spec));
    EXPECT_EQ(int16_t{spec.font}, 2);
    EXPECT_EQ(int16_t{spec.size}, 12);
    ClearRecordedFontDialogs();
}

TEST_F(StdDlgFixture, PanelClicksBecomeOneControlAction)
{
    QWidget* panel = dlg.GetDlgItem(7);
    dlg.controls.clear();
    CUiInput::Click(panel, QPoint(5, 5));
    // Runs whatever the click may have posted, so that a doubled action would show up as a second
    // 7.
    QApplication::processEvents();
    EXPECT_EQ(dlg.controls, std::vector<int16_t>{7});
    EXPECT_EQ(gClickState, 1);
    CUiInput::Click(panel, QPoint(5, 5), true); // right button acts as the left one
    QApplication::processEvents();
    EXPECT_EQ(dlg.controls, (std::vector<int16_t>{7, 7}));
    // Where the invisible panel lies nothing happens.
    QWidget* background = dlg.GetWidget();
    dlg.controls.clear();
    // The click goes to the background widget at the hidden panel's rectangle, because a hidden
    // widget gets no mouse events of its own.
    CUiInput::Click(background, dlg.GetItemRect(8).center());
    QApplication::processEvents();
    EXPECT_TRUE(dlg.controls.empty());
    EXPECT_EQ(dlg.GetCurrentField(), 0); // a click on the background
}

TEST_F(StdDlgFixture, AddPanelKeepsTheFirstRegistration)
{
    // Panel 7 was registered with 1; adding it again with 0 must change neither the count nor that
    // value.
    int count = dlg.m_panelCount;
    dlg.AddPanel(7, 0);
    EXPECT_EQ(dlg.m_panelCount, count);
    EXPECT_EQ(dlg.m_panels[0].white, 1);
}

TEST_F(StdDlgFixture, KeysReachOnKeyFirst)
{
    // With the old "5" selected, the typed 7 replaces it instead of joining it.
    dlg.SelectItemText(3);
    CUiInput::Type(dlg.GetWidget(), "q7");
    EXPECT_EQ(dlg.keys, (std::vector<int16_t>{'q', '7'}));
    EXPECT_EQ(Text(3), "7"); // q was taken by OnKey, 7 reached the edit
    dlg.keys.clear();
    CUiInput::Key(dlg.GetWidget(), Qt::Key_Left);
    CUiInput::Key(dlg.GetWidget(), Qt::Key_Delete);
    EXPECT_EQ(dlg.keys, (std::vector<int16_t>{28, 127}));
    dlg.keys.clear();
    // Without the wish for arrow keys, the left arrow is not even offered to OnKey.
    dlg.arrowKeys = false;
    CUiInput::Key(dlg.GetWidget(), Qt::Key_Left);
    EXPECT_TRUE(dlg.keys.empty());
}

TEST_F(StdDlgFixture, TypedKeysGoToTheActiveField)
{
    CNumeric field;
    // A field counts as being edited through both its m_active flag and the global pointer, so the
    // test sets both by hand.
    field.Create(60, 0, 127, QRect(), nullptr);
    field.m_active = true;
    ActiveNumeric = &field;
    dlg.SelectItemText(3);
    CUiInput::Type(dlg.GetWidget(), "12");
    EXPECT_EQ(field.m_value, 12);
    EXPECT_TRUE(dlg.keys.empty());
    EXPECT_EQ(Text(3), "5");
    // Return ends the editing and clears the global pointer, which would otherwise outlive this
    // local field.
    CUiInput::Key(dlg.GetWidget(), Qt::Key_Return, "\r");
    EXPECT_EQ(ActiveNumeric, nullptr);
}

TEST_F(StdDlgFixture, ThePollTimerRuns)
{
    QElapsedTimer clock;
    clock.start();
    // Waits for two polls instead of a fixed time; the limit of 60 seconds only stops a timer that
    // never fires.
    while (dlg.polls < 2 && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(dlg.polls, 2);
}

TEST_F(StdDlgFixture, DraggingInANumberFieldChangesIt)
{
    QPoint anchor = dlg.GetDlgItem(3)->mapToGlobal(QPoint(5, 5));
    int reads = 0;
    // Scripts the drag by counting reads: two at the anchor, then 4 pixels higher per read (12 at
    // the third, 52 at the thirteenth), and the button is up from the fourteenth on, which lets
    // the drag end.
    CMouseState::SetSource(
        [&] {
            CMouseState::TSample s;
            ++reads;
            s.leftDown = reads < 14;
            s.screenPos = anchor - QPoint(0, reads < 3 ? 0 : 4 * reads); // moving upwards
            return s;
        },
        [](QPoint) {});
    dlg.controls.clear();
    CUiInput::Click(dlg.GetDlgItem(3), QPoint(5, 5));
    // The source refers to local variables, so it is removed as soon as the click returns; the
    // whole drag has run by then.
    CMouseState::SetSource({});
    // From 5 the value must rise, but however far the mouse went it may not pass the maximum 10.
    EXPECT_GT(dlg.GetNumber(3), 5);
    EXPECT_LE(dlg.GetNumber(3), 10);
    ASSERT_FALSE(dlg.controls.empty());
    EXPECT_EQ(dlg.controls.back(), 3);
    EXPECT_EQ(ActiveNumeric, nullptr);
    EXPECT_EQ(dlg.m_fieldEditor, nullptr);
}

} // namespace

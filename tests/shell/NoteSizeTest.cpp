// The note-value panel: sizes from cells, tuplets and typed ticks; the three duration rules and
// their menu inside and outside the step window; velocity; the keys, and digits typed into a
// field; the cell popups under the pointer; the close box.
#include "shell/dialogs/NoteSize.h"

#include "editing/NoteEntryDefaults.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MouseState.h"
#include "shell/Assembly.h"
#include "shell/controls/PopupMenu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// The panel as the step-input window has it: all three duration rules and the velocity rule.
class NoteSizeStepPanel : public CNoteSize
{
public:
    NoteSizeStepPanel() { m_isStepWindow = 1; }
};

// The items a menu offered, with a mark on the checked one ("*Percent").
std::vector<std::string> NoteSizeMenuItems(const CMenu& menu)
{
    std::vector<std::string> items;
    for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
        const bool checked = (menu.GetMenuState(UINT(position), MF_BYPOSITION) & MF_CHECKED) != 0;
        items.push_back((checked ? "*" : "") + menu.GetMenuText(UINT(position), MF_BYPOSITION));
    }
    return items;
}

struct NoteSizeTest : testing::Test
{
    void SetUp() override
    {
        m_savedPercent = gPlayedLengthPercent;
        panel.Refresh();
        ASSERT_NE(panel.GetWidget(), nullptr);
    }
    void TearDown() override
    {
        CPopupMenu::SetChooser({});
        CMouseState::SetSource({});
        gPlayedLengthPercent = m_savedPercent;
    }

    // Types text into a number field as a user would (every change of its text is taken).
    static void Type(CNoteSize& target, int16_t id, const char* text) { target.SetText(id, text); }
    static std::string Text(CNoteSize& target, int16_t id) { return target.GetDlgItemText(id); }
    // The next menu answers with the item named `choice` ("" dismisses it); `offered` receives
    // what it showed.
    static void ChooseFromMenu(const std::string& choice, std::vector<std::string>* offered)
    {
        CPopupMenu::SetChooser([choice, offered](const CMenu& menu, int, int) -> UINT {
            if (offered)
                *offered = NoteSizeMenuItems(menu);
            for (int position = 0; position < menu.GetMenuItemCount(); ++position)
                if (menu.GetMenuText(UINT(position), MF_BYPOSITION) == choice)
                    return menu.GetMenuItemID(position);
            return 0;
        });
    }

    CAssembly assembly;
    CNoteSize panel;
    int16_t m_savedPercent = 0;
};

} // namespace

TEST_F(NoteSizeTest, StartsHiddenOnAQuarterSoundingNinetyPercent)
{
    EXPECT_EQ(panel.GetTemplateId(), 225u);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_EQ(panel.m_sizeCell, 2);
    EXPECT_EQ(panel.m_size, 480);
    EXPECT_EQ(panel.m_duration, 432);
    EXPECT_EQ(panel.GetSizeButton().GetImage(), 2);
    EXPECT_EQ(panel.GetSizeButton().GetControlId(), 1007);
    EXPECT_EQ(panel.GetDurationButton().GetControlId(), 1014);
    EXPECT_EQ(Text(panel, 8), "480");
    EXPECT_EQ(Text(panel, 13), "Percent");
    EXPECT_EQ(Text(panel, 18), "90");
    EXPECT_EQ(Text(panel, 20), "432");
    EXPECT_EQ(Text(panel, 26), "Constant");
    // The percent row stands where the duration in ticks would.
    EXPECT_EQ(panel.GetItemRect(18).top(), panel.GetItemRect(16).top());
    for (int16_t id : {18, 19, 20})
        EXPECT_TRUE(panel.IsDlgItemVisible(id)) << id;
    for (int16_t id : {7, 14, 15, 16, 17})
        EXPECT_FALSE(panel.IsDlgItemVisible(id)) << id;
    EXPECT_TRUE(panel.GetDurationButton().GetWidget()->isHidden());
    EXPECT_FALSE(panel.GetDlgItem(26)->isEnabled());
}

TEST_F(NoteSizeTest, TupletsShortenTheSizeOfTheCell)
{
    struct Case
    {
        const char* what;
        int16_t cell;
        const char* n;
        const char* m;
        bool tuplet;
        int16_t size;
        int16_t duration; // 90 per cent
    };
    const Case kCases[] = {
        {"3:2 on a quarter", 2, "3", "2", true, 320, 288},
        {"7:4 of sixteenths", 4, "7", "4", true, 68, 61},
        {"the tuplet off", 2, "7", "4", false, 480, 432},
        {"n below 3 counts as 3", 2, "1", "2", true, 320, 288},
        {"3:99 of a whole stays within 16 bits", 0, "3", "99", true, 32767, 29490},
    };
    for (const Case& c : kCases) {
        panel.SetSizeCell(c.cell);
        Type(panel, 10, c.n);
        Type(panel, 11, c.m);
        EXPECT_FALSE(panel.m_tupletOn) << c.what; // a new cell ends the tuplet
        if (c.tuplet)
            panel.SendCommand(9, BN_CLICKED);
        EXPECT_EQ(bool(panel.m_tupletOn), c.tuplet) << c.what;
        EXPECT_EQ(panel.IsChecked(9), c.tuplet) << c.what;
        EXPECT_EQ(panel.m_size, c.size) << c.what;
        EXPECT_EQ(panel.m_baseSize, CNoteSize::CellTicks(c.cell)) << c.what;
        EXPECT_EQ(Text(panel, 8), std::to_string(c.size)) << c.what;
        EXPECT_EQ(panel.m_duration, c.duration) << c.what;
        EXPECT_EQ(panel.GetSizeButton().GetImage(), c.cell) << c.what;
    }
}

TEST_F(NoteSizeTest, ATypedSizeIsTakenExactlyWithTheNearestCellAndNoTuplet)
{
    struct Case
    {
        const char* typed;
        int16_t size;
        int16_t cell;
        const char* shownOnLeaving;
    };
    const Case kCases[] = {
        {"500", 500, 2, "500"},    // nearer the quarter (480) than the dotted quarter (720)
        {"600", 600, 2, "600"},    // as near both: the lower cell
        {"700", 700, 9, "700"},    // the dotted quarter
        {"5000", 2880, 7, "2880"}, // the most a field holds: a dotted whole
        {"0", 1, 6, "1"},          // the least: nearest the sixty-fourth
    };
    for (const Case& c : kCases) {
        panel.SendCommand(9, BN_CLICKED);
        ASSERT_TRUE(panel.m_tupletOn);
        Type(panel, 8, c.typed);
        EXPECT_EQ(panel.m_size, c.size) << c.typed;
        EXPECT_EQ(panel.m_baseSize, c.size) << c.typed;
        EXPECT_EQ(panel.m_sizeCell, c.cell) << c.typed;
        EXPECT_EQ(panel.GetSizeButton().GetImage(), c.cell) << c.typed;
        EXPECT_FALSE(panel.m_tupletOn) << c.typed;
        EXPECT_FALSE(panel.IsChecked(9)) << c.typed;
        EXPECT_EQ(Text(panel, 8), c.typed); // the user's text stays while typing
        panel.OnEditKillFocus(8);
        EXPECT_EQ(Text(panel, 8), c.shownOnLeaving);
    }
}

TEST_F(NoteSizeTest, PercentIsOfTheSizeAndAlsoSetsTheMouseEntrysPercent)
{
    EXPECT_EQ(panel.m_duration, 432);
    Type(panel, 18, "75");
    EXPECT_EQ(panel.m_percent, 75);
    EXPECT_EQ(gPlayedLengthPercent, 75);
    EXPECT_EQ(panel.m_duration, 360);
    EXPECT_EQ(Text(panel, 20), "360");
    panel.SetSizeCell(3);
    EXPECT_EQ(Text(panel, 20), "180");
    Type(panel, 18, "1");
    EXPECT_EQ(panel.m_duration, 2);
}

TEST_F(NoteSizeTest, OutsideTheStepWindowTheDurationMenuOffersGapAndPercent)
{
    std::vector<std::string> offered;
    ChooseFromMenu("", &offered);
    panel.OnCommand(CNoteSize::kCmdDurationMode);
    EXPECT_EQ(offered, (std::vector<std::string>{"Constant Gap", "*Percent"}));
    EXPECT_EQ(panel.m_durationMode, CNoteSize::kDurationPercent); // dismissed: no change

    ChooseFromMenu("Constant Gap", &offered);
    panel.OnCommand(CNoteSize::kCmdDurationMode);
    EXPECT_EQ(panel.m_durationMode, CNoteSize::kDurationConstantGap);
    EXPECT_EQ(Text(panel, 13), "Constant Gap");
    for (int16_t id : {15, 16, 17})
        EXPECT_TRUE(panel.IsDlgItemVisible(id)) << id;
    for (int16_t id : {18, 19, 20})
        EXPECT_FALSE(panel.IsDlgItemVisible(id)) << id;
    EXPECT_FALSE(panel.GetDurationButton().GetWidget()->isHidden());

    ChooseFromMenu("Percent", &offered);
    panel.OnCommand(CNoteSize::kCmdDurationMode);
    EXPECT_EQ(offered, (std::vector<std::string>{"*Constant Gap", "Percent"}));
    EXPECT_EQ(panel.m_durationMode, CNoteSize::kDurationPercent);
    EXPECT_TRUE(panel.GetDurationButton().GetWidget()->isHidden());
}

TEST_F(NoteSizeTest, AGapShortensTheSizeOnlyWhenBelowItsHalf)
{
    ChooseFromMenu("Constant Gap", nullptr);
    panel.OnCommand(CNoteSize::kCmdDurationMode);
    // The gap starts as a sixteenth.
    EXPECT_EQ(Text(panel, 16), "120");
    EXPECT_EQ(panel.GetDurationButton().GetImage(), 4);
    EXPECT_EQ(panel.m_duration, 360);
    struct Case
    {
        int16_t sizeCell;
        const char* gap; // typed into the duration field
        int16_t duration;
        int16_t gapCell;
    };
    const Case kCases[] = {
        {2, "120", 360, 4},                   // a quarter less a sixteenth
        {3, "240", 240, 3},                   // an eighth's gap on an eighth: the whole eighth
        {2, "240", 480, 3},                   // exactly half: the whole quarter
        {2, "239", 241, 3}, {4, "59", 61, 5}, // the button shows the nearest cell, a thirty-second
    };
    for (const Case& c : kCases) {
        panel.SetSizeCell(c.sizeCell);
        Type(panel, 16, c.gap);
        EXPECT_EQ(panel.m_gapTicks, std::stoi(c.gap)) << c.gap;
        EXPECT_EQ(panel.m_gapCell, c.gapCell) << c.gap;
        EXPECT_EQ(panel.GetDurationButton().GetImage(), c.gapCell) << c.gap;
        EXPECT_EQ(panel.m_duration, c.duration) << c.sizeCell << " " << c.gap;
    }
    EXPECT_EQ(panel.m_constTicks, 480); // the constant duration is not touched
}

TEST_F(NoteSizeTest, TheStepWindowAlsoOffersAConstantDurationAndTheVelocityRule)
{
    NoteSizeStepPanel step;
    step.Refresh();
    EXPECT_TRUE(step.GetDlgItem(26)->isEnabled());
    std::vector<std::string> offered;
    ChooseFromMenu("Constant", &offered);
    step.OnCommand(CNoteSize::kCmdDurationMode);
    EXPECT_EQ(offered, (std::vector<std::string>{"Constant", "Constant Gap", "*Percent"}));
    EXPECT_EQ(step.m_durationMode, CNoteSize::kDurationConstant);
    EXPECT_EQ(Text(step, 13), "Constant");
    EXPECT_EQ(step.m_duration, 480);
    step.SetSizeCell(3);
    EXPECT_EQ(step.m_duration, 480); // whatever the size
    Type(step, 16, "700");
    EXPECT_EQ(step.m_constTicks, 700);
    EXPECT_EQ(step.m_constCell, 9);
    EXPECT_EQ(step.GetDurationButton().GetImage(), 9);
    EXPECT_EQ(step.m_duration, 700);
    EXPECT_EQ(step.m_gapTicks, 120);

    ChooseFromMenu("As Played", &offered);
    step.OnCommand(CNoteSize::kCmdVelocityMode);
    EXPECT_EQ(offered, (std::vector<std::string>{"*Constant", "As Played"}));
    EXPECT_EQ(step.m_velocityMode, CNoteSize::kVelocityAsPlayed);
    EXPECT_EQ(Text(step, 26), "As Played");
    EXPECT_FALSE(step.IsDlgItemVisible(27));
    ChooseFromMenu("Constant", nullptr);
    step.OnCommand(CNoteSize::kCmdVelocityMode);
    EXPECT_TRUE(step.IsDlgItemVisible(27));
    Type(step, 27, "100");
    EXPECT_EQ(step.m_velocity, 100);

    // The plain panel's velocity rule stays as it is.
    bool asked = false;
    CPopupMenu::SetChooser([&](const CMenu&, int, int) {
        asked = true;
        return 0u;
    });
    panel.OnCommand(CNoteSize::kCmdVelocityMode);
    EXPECT_FALSE(asked);
}

TEST_F(NoteSizeTest, KeysChooseValuesDotsTupletsAndWholeBars)
{
    EXPECT_FALSE(panel.HandleKey('8')); // hidden
    EXPECT_EQ(panel.m_sizeCell, 2);
    panel.Show();
    ASSERT_TRUE(panel.IsVisible());
    // "0" opens the size popup; the button is up at once, which keeps the cell.
    CMouseState::SetSource([] { return CMouseState::TSample{QPoint(0, 0), false, false}; });
    struct Step
    {
        char key;
        bool taken;
        int16_t cell;
        bool barStep;
        bool tuplet;
    };
    const Step kSteps[] = {
        {'1', true, 0, false, false},  {'2', true, 1, false, false}, {'4', true, 2, false, false},
        {'8', true, 3, false, false},  {'6', true, 4, false, false}, {'5', true, 5, false, false},
        {'.', true, 12, false, false}, {'.', true, 5, false, false}, {'3', true, 5, false, true},
        {'t', true, 5, false, false},  {'0', true, 5, true, false},  {'4', true, 2, true, false},
        {'t', true, 2, false, true},   {'0', true, 2, true, false},  {'.', true, 9, false, false},
        {'0', true, 9, true, false},   {'.', true, 2, true, false},  {'7', false, 2, true, false},
        {'T', false, 2, true, false},  {'a', false, 2, true, false},
    };
    for (const Step& s : kSteps) {
        EXPECT_EQ(panel.HandleKey(s.key), s.taken) << s.key;
        EXPECT_EQ(panel.m_sizeCell, s.cell) << s.key;
        EXPECT_EQ(bool(panel.m_barStep), s.barStep) << s.key;
        EXPECT_EQ(bool(panel.m_tupletOn), s.tuplet) << s.key;
    }
    EXPECT_EQ(panel.m_size, 480);
}

TEST_F(NoteSizeTest, TheCellPopupsChooseUnderThePointer)
{
    ChooseFromMenu("Constant Gap", nullptr);
    panel.OnCommand(CNoteSize::kCmdDurationMode);
    panel.Show();
    panel.SendCommand(9, BN_CLICKED); // a tuplet, which a chosen size ends
    // The popup opens at the button's lower left: seven cells of 20 pixels a row, plain values
    // above and dotted ones below.
    auto cellPoint = [&](const CNSBtn& button, int cell) {
        const QWidget* widget = button.GetWidget();
        return widget->mapToGlobal(QPoint(0, widget->height())) +
               QPoint(cell % 7 * 20 + 10, cell / 7 * 20 + 10);
    };
    struct Case
    {
        const char* what;
        const CNSBtn* button;
        int via;          // the cell the pointer passes over
        int cell;         // where it is released, -1 away from the popup
        int16_t sizeCell; // afterwards
        int16_t size;
        int16_t gapCell;
        int16_t duration;
    };
    const Case kCases[] = {
        {"a dotted eighth", &panel.GetSizeButton(), 10, 10, 10, 360, 4, 240},
        {"released away from the popup", &panel.GetSizeButton(), 3, -1, 10, 360, 4, 240},
        {"a thirty-second's gap", &panel.GetDurationButton(), 5, 5, 10, 360, 5, 300},
        {"a half's gap", &panel.GetDurationButton(), 1, 1, 10, 360, 1, 360},
    };
    for (const Case& c : kCases) {
        const QPoint start = cellPoint(*c.button, 0) - QPoint(10, 10);
        const QPoint via = cellPoint(*c.button, c.via);
        const QPoint target = c.cell < 0 ? start - QPoint(40, 40) : cellPoint(*c.button, c.cell);
        std::deque<CMouseState::TSample> pointer = {{start, true, false},
                                                    {start, true, false},
                                                    {via, true, false},
                                                    {target, true, false},
                                                    {target, false, false}};
        CMouseState::SetSource([&pointer] {
            const CMouseState::TSample sample = pointer.front();
            if (pointer.size() > 1)
                pointer.pop_front();
            return sample;
        });
        QWidget* widget = c.button->GetWidget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                          widget->mapToGlobal(QPoint(5, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        EXPECT_EQ(panel.m_sizeCell, c.sizeCell) << c.what;
        EXPECT_EQ(panel.m_size, c.size) << c.what;
        EXPECT_FALSE(panel.m_tupletOn) << c.what;
        EXPECT_EQ(panel.m_gapCell, c.gapCell) << c.what;
        EXPECT_EQ(panel.m_duration, c.duration) << c.what;
    }
}

TEST_F(NoteSizeTest, ShownItTakesTheKeysAFieldDoesNotAndTheCloseBoxHidesIt)
{
    panel.Show();
    ASSERT_TRUE(panel.IsVisible());
    auto press = [](QWidget* target, char digit) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_0 + (digit - '0'), Qt::NoModifier,
                       QString(QChar(digit)));
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_0 + (digit - '0'), Qt::NoModifier,
                     QString(QChar(digit)));
        QCoreApplication::sendEvent(target, &up);
    };
    press(panel.GetWidget(), '8');
    EXPECT_EQ(panel.m_sizeCell, 3);
    EXPECT_EQ(panel.m_size, 240);
    // In the size field the digit is a digit of the size.
    auto* field = qobject_cast<QLineEdit*>(panel.GetDlgItem(8));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    press(field, '6');
    EXPECT_EQ(Text(panel, 8), "6");
    EXPECT_EQ(panel.m_size, 6);
    EXPECT_EQ(panel.m_sizeCell, 6); // nearest the sixty-fourth, not the sixteenth of key "6"

    QCloseEvent close;
    QCoreApplication::sendEvent(panel.GetWidget(), &close);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_FALSE(panel.HandleKey('4'));
    panel.Show();
    EXPECT_TRUE(panel.IsVisible());
}

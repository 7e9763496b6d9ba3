// The combo box: a list only, or with an edit field the user types into (keys delivered as the
// window system delivers them, to the focus widget).
#include "platform/ui/ComboBox.h"

#include "platform/ui/SystemInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct UiComboBoxTest : testing::Test
{
    CWnd parent;
    CComboBox box;
    std::vector<std::pair<UINT, unsigned>> heard;

    void Make(DWORD style)
    {
        parent.Attach(new QWidget);
        parent.GetWidget()->resize(200, 200);
        ASSERT_TRUE(box.Create(style, RECT{0, 0, 120, 150}, &parent, 6022));
        box.SetNotify([this](UINT id, unsigned code) { heard.emplace_back(id, code); });
        for (const char* entry : {"Volume", "Modulation", "Pan"})
            box.AddString(entry);
    }
    // A key pressed in the edit field, as the user types it: the window is active and the box
    // has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* window = parent.GetWidget();
        window->show();
        window->activateWindow();
        box.GetCombo()->setFocus();
        ASSERT_TRUE(CSystemInput::Key(key, modifiers));
    }
};

TEST_F(UiComboBoxTest, TypingGoesToTheFieldAndEnterAndEscToTheOwnerAsCommands)
{
    Make(CBS_DROPDOWN | CBS_SORT);
    ASSERT_TRUE(box.IsEditable());
    EXPECT_EQ(box.GetLBText(0), "Modulation"); // sorted
    ASSERT_EQ(box.SetCurSel(2), 2);
    EXPECT_EQ(box.GetWindowText(), "Volume");

    // The program's own text tells nothing.
    box.SetWindowText("");
    EXPECT_EQ(box.GetWindowText(), "");
    EXPECT_TRUE(heard.empty());

    Key(Qt::Key_1);
    Key(Qt::Key_0);
    EXPECT_EQ(box.GetWindowText(), "10");
    const std::vector<std::pair<UINT, unsigned>> typed{{6022, CBN_EDITCHANGE},
                                                       {6022, CBN_EDITCHANGE}};
    EXPECT_EQ(heard, typed);

    // Adding an entry keeps what was typed.
    box.AddString("Expression");
    EXPECT_EQ(box.GetWindowText(), "10");

    heard.clear();
    Key(Qt::Key_Return);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    Key(Qt::Key_Escape);
    const std::vector<std::pair<UINT, unsigned>> keys{
        {UINT(IDOK), BN_CLICKED}, {UINT(IDOK), BN_CLICKED}, {UINT(IDCANCEL), BN_CLICKED}};
    EXPECT_EQ(heard, keys);
    // Enter neither adds the text to the list nor chooses an entry.
    EXPECT_EQ(box.GetCount(), 4);
    EXPECT_EQ(box.GetWindowText(), "10");
}

TEST_F(UiComboBoxTest, AListOnlyBoxShowsTheSelectedEntry)
{
    Make(CBS_SORT);
    EXPECT_FALSE(box.IsEditable());
    EXPECT_EQ(box.GetCombo()->lineEdit(), nullptr);
    EXPECT_EQ(box.GetWindowText(), "");
    box.SetCurSel(1);
    box.SetWindowText("7");
    EXPECT_EQ(box.GetWindowText(), "Pan");
}

} // namespace

// The Title Page Text sheet as the user meets it in a score window: a double click on a title
// block opens the page (and the block of a header or footer pair) that holds it; the sheet opens
// with the focus in the first text line and Enter presses OK; a font chosen for a line stays on
// OK and goes again on Cancel.
#include "FontListScope.h"
#include "ScoreWindowFixture.h"

#include "editing/CommandIds.h"
#include "editing/TPTask.h"
#include "model/TitleText.h"
#include "platform/FontDialog.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiInput.h"
#include "shell/ViewHost.h"
#include "shell/panes/PagePane.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>

namespace {

class TitlePageTest : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        ClearDialogAnswers();
        m_doc = OpenNew();
        ASSERT_TRUE(m_doc);
    }
    void TearDown() override
    {
        ClearDialogAnswers();
        ScoreWindowTest::TearDown();
    }

    // Runs the command while `user` acts on the sheet once it is open.
    void RunWithUser(std::function<void(QDialog&)> user)
    {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, user] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            user(*dialog);
        });
        timer->start();
        m_doc->DoCommand(kCmdTitlePage);
    }
    // The page in front of the open sheet.
    static QWidget* FrontPage(QDialog& sheet)
    {
        auto* tabs = sheet.findChild<QTabWidget*>();
        return tabs ? tabs->currentWidget() : nullptr;
    }

    // A point of the block's drawn place that no other block covers (null: none).
    QPoint SpotOfBlockAlone(int block) const
    {
        const RECT bounds = m_doc->GetTitleText(block).bounds;
        for (int y = bounds.top; y < bounds.bottom; ++y)
            for (int x = bounds.left; x < bounds.right; ++x) {
                bool alone = true;
                for (int n = 0; n < CZinDoc::kTitleBlocks && alone; ++n) {
                    const RECT other = m_doc->GetTitleText(n).bounds;
                    alone = n == block || x < other.left || x >= other.right || y < other.top ||
                            y >= other.bottom;
                }
                if (alone)
                    return QPoint(x, y);
            }
        return {};
    }

    CZinDoc* m_doc = nullptr;
};

TEST_F(TitlePageTest, DoubleClickOnABlockOpensItsPageShowingThatBlock)
{
    struct Case
    {
        int block;
        UINT page;
    };
    const Case kCases[] = {{2, 208}, {7, 206}, {5, 205}};
    CPagePane* pane = ViewOf(m_doc)->GetPagePane(0);
    ASSERT_TRUE(pane);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.block);
        for (int n = 0; n < CZinDoc::kTitleBlocks; ++n)
            m_doc->GetTitleText(n).SetText(0, ("Block " + std::to_string(n)).c_str());
        pane->UpdateNow();
        const QPoint at = SpotOfBlockAlone(c.block);
        ASSERT_FALSE(at.isNull());

        QueueDialogAnswer({c.page, {{3, "Changed"}}, true, "test"});
        const QPoint global = pane->GetWidget()->mapToGlobal(at);
        CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
        pane->HoverHitTest(at.x(), at.y());
        ASSERT_EQ(pane->GetHitArea(), kHitTitleBlock);
        CUiInput::Click(pane->GetWidget(), at, false, true);
        CMouseState::SetSource({});

        for (int n = 0; n < CZinDoc::kTitleBlocks; ++n)
            EXPECT_STREQ(m_doc->GetTitleText(n).lines[0].text,
                         n == c.block ? "Changed" : ("Block " + std::to_string(n)).c_str())
                << n;
    }
}

TEST_F(TitlePageTest, OpensWithTheFocusInTheFirstLineAndEnterPressesOk)
{
    m_doc->GetTitleText(TTitleText::kTitle).SetText(0, "Sonata");
    bool focused = false;
    RunWithUser([&focused](QDialog& sheet) {
        auto* line = qobject_cast<QLineEdit*>(sheet.focusWidget());
        focused = line && line->text() == "Sonata" && FrontPage(sheet)->isAncestorOf(line);
        if (line)
            line->setText("Sonatina");
        CUiInput::Key(&sheet, Qt::Key_Return);
        if (sheet.isVisible())
            sheet.reject(); // Enter did not close it
    });
    EXPECT_TRUE(focused);
    EXPECT_STREQ(m_doc->GetTitleText(TTitleText::kTitle).lines[0].text, "Sonatina");
    EXPECT_EQ(m_doc->GetUndoCount(), 1);
}

TEST_F(TitlePageTest, AFontChosenForALineStaysOnOkAndGoesOnCancel)
{
    CFontListScope fonts({"Arial", "Times New Roman"});
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        TTitleText& title = m_doc->GetTitleText(TTitleText::kTitle);
        title.SetText(0, "Sonata");
        const TTitleText before = title;
        QueueFontDialogAnswer(TFontDialogAnswer{"Arial", 240, true, false, false});
        RunWithUser([ok](QDialog& sheet) {
            // The second line's button.
            const QList<QPushButton*> buttons = FrontPage(sheet)->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 4);
            buttons[1]->click();
            if (ok)
                sheet.accept();
            else
                sheet.reject();
        });
        if (ok) {
            EXPECT_EQ(title.lines[1].style.font, gFontList->FindFace("Arial", false));
            EXPECT_EQ(title.lines[1].style.size, 24);
            EXPECT_EQ(title.lines[1].style.style, kFontStyleBold);
            EXPECT_EQ(std::memcmp(&title.lines[0], &before.lines[0], sizeof before.lines[0]), 0);
        } else {
            EXPECT_EQ(std::memcmp(&title, &before, sizeof title), 0);
            EXPECT_EQ(m_doc->GetUndoCount(), 0);
        }
    }
}

} // namespace

// Command routing through view, document, child frame, main frame and application, and the
// command-state requests of menus and tool-bar actions.
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Adds nothing to its base; each test hangs its own handlers on the objects with AddCommand and
// AddUpdate.
class CTestDoc : public CDocument
{
};
class CTestView : public CView
{
};

struct RoutingFixture : testing::Test
{
    // Declared before the frame, so the application is destroyed after it.
    CWinApp app;
    CMDIFrameWnd frame;
    // Not owned here: the application takes the template over in SetUp.
    CDocTemplate* docTemplate = nullptr;
    CDocument* doc = nullptr;

    void SetUp() override
    {
        frame.LoadFrame(128);
        app.m_pMainWnd = &frame;
        auto tmpl = std::make_unique<CDocTemplate>(
            129, [] { return std::make_unique<CTestDoc>(); }, nullptr,
            [] { return std::make_unique<CTestView>(); });
        // Taken before the move, which leaves tmpl empty; the template itself stays at the same
        // address.
        docTemplate = tmpl.get();
        app.AddDocTemplate(std::move(tmpl));
        frame.GetMainWindow()->show();
        // A null file name opens a new, empty document, with its view and child frame inside the
        // main frame.
        doc = docTemplate->OpenDocumentFile(nullptr, &frame);
        ASSERT_NE(doc, nullptr);
    }

    // The command targets in routing order.
    std::vector<CCmdTarget*> Route()
    {
        // Worked out from the view active at the moment of the call, so a route kept from earlier
        // is out of date once another child is activated. Without an active view the first and
        // third entries are null.
        CView* view = frame.GetActiveView();
        return {view, doc, view ? view->GetParentFrame() : nullptr, &frame, &app};
    }
};

// Indexed by the position in Route(), so both must keep the same order.
const char* const kLevelNames[] = {"view", "document", "child", "main", "application"};

TEST_F(RoutingFixture, CommandGoesToTheFirstTargetOnTheRouteThatHandlesIt)
{
    struct Case
    {
        UINT id;
        const char* handlers; // one character per level: view, document, child, main, app
        const char* expected;
    };
    // Each case has its own id, so handlers added for one cannot answer another. In 40006 both
    // view and application have a handler and the view wins; in 40007 the child frame comes before
    // the application; 40008 has none, so OnCommand returns false.
    const Case kCases[] = {
        {40001, "11111", "view"},        {40002, "01111", "document"},
        {40003, "00111", "child"},       {40004, "00011", "main"},
        {40005, "00001", "application"}, {40006, "10001", "view"},
        {40007, "00101", "child"},       {40008, "00000", ""},
    };
    std::vector<CCmdTarget*> route = Route();
    ASSERT_NE(route[0], nullptr) << "the new document's view is active";
    std::string handledBy;
    // All handlers are added before the first command is sent. They run after this loop is over,
    // so each keeps its own copy of level and refers only to handledBy, which outlives the loop.
    for (const Case& c : kCases)
        for (int level = 0; level < 5; ++level)
            if (c.handlers[level] == '1')
                route[level]->AddCommand(c.id,
                                         [&handledBy, level] { handledBy = kLevelNames[level]; });
    for (const Case& c : kCases) {
        // Cleared for each case, or an unhandled command would show the name left by the one
        // before.
        handledBy.clear();
        bool handled = frame.OnCommand(c.id);
        EXPECT_EQ(handledBy, c.expected) << c.id;
        EXPECT_EQ(handled, *c.expected != 0) << c.id;
    }
}

TEST_F(RoutingFixture, MenuItemsAskTheRouteForTheirState)
{
    CMenu menu;
    menu.AppendCommand(41001, "&Enabled by view");
    menu.AppendCommand(41002, "Disabled by document");
    menu.AppendCommand(41003, "Checked by main frame");
    menu.AppendCommand(41004, "Text from application");
    menu.AppendCommand(41005, "Handled without update handler");
    menu.AppendCommand(41006, "Nobody handles this");
    menu.AppendSeparator();
    // Item 41003 has only an update handler and stays enabled, 41005 has only a command handler
    // and is enabled by that, and 41006 has neither and is grayed.
    std::vector<CCmdTarget*> route = Route();
    route[0]->AddUpdate(41001, [](CCmdUI* ui) { ui->Enable(true); });
    route[1]->AddUpdate(41002, [](CCmdUI* ui) { ui->Enable(false); });
    route[3]->AddUpdate(41003, [](CCmdUI* ui) { ui->SetCheck(1); });
    route[4]->AddUpdate(41004, [](CCmdUI* ui) { ui->SetText("Undo Insert"); });
    route[2]->AddCommand(41005, [] {});
    route[4]->AddCommand(41004, [] {});

    frame.OnInitMenuPopup(&menu);

    struct Case
    {
        int pos;
        bool grayed;
        bool checked;
        const char* text;
    };
    const Case kCases[] = {
        {0, false, false, "&Enabled by view"},
        {1, true, false, "Disabled by document"},
        {2, false, true, "Checked by main frame"}, // an update handler answered: no auto-disable
        {3, false, false, "Undo Insert"},
        {4, false, false, "Handled without update handler"},
        {5, true, false, "Nobody handles this"},
    };
    for (const Case& c : kCases) {
        // Looked up by position, so pos follows the order of the AppendCommand calls above.
        UINT state = menu.GetMenuState(UINT(c.pos), MF_BYPOSITION);
        EXPECT_EQ((state & MF_GRAYED) != 0, c.grayed) << c.pos;
        EXPECT_EQ((state & MF_CHECKED) != 0, c.checked) << c.pos;
        EXPECT_EQ(menu.GetMenuText(UINT(c.pos), MF_BYPOSITION), c.text) << c.pos;
    }
}

TEST_F(RoutingFixture, PopupEntriesAreLeftAloneByTheRequest)
{
    CMenu menu;
    CMenu* sub = menu.AppendPopup("&Group");
    sub->AppendCommand(42001, "Triplet");
    std::vector<CCmdTarget*> route = Route();
    // The request for the popup entry carries the first item's id and a sub-menu.
    int popupRequests = 0;
    route[1]->AddUpdate(42001, [&](CCmdUI* ui) {
        // Counts only requests made for the popup entry, and tries all three changes, so that each
        // one is shown to be ignored below.
        if (ui->m_pSubMenu) {
            ++popupRequests;
            ui->Enable(false);
            ui->SetCheck(1);
            ui->SetText("changed");
        }
    });
    frame.OnInitMenuPopup(&menu);
    EXPECT_EQ(popupRequests, 1);
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED), 0u);
    EXPECT_EQ(menu.GetMenuText(0, MF_BYPOSITION), "&Group");
}

TEST_F(RoutingFixture, ToolActionsAreUpdatedAtIdleTime)
{
    QAction enabled("on"), disabled("off"), unhandled("none");
    frame.AddToolAction(&enabled, 43001);
    frame.AddToolAction(&disabled, 43002);
    frame.AddToolAction(&unhandled, 43003);
    // The three actions cover the three outcomes: a command handler alone enables, an update
    // handler decides for itself, and no handler at all disables.
    app.AddCommand(43001, [] {});
    app.AddUpdate(43002, [](CCmdUI* ui) {
        ui->Enable(false);
        ui->SetCheck(1);
    });
    app.RunIdle();
    EXPECT_TRUE(enabled.isEnabled());
    EXPECT_FALSE(disabled.isEnabled());
    // A new QAction is not checkable and would report false here, so SetCheck has to make it
    // checkable as well.
    EXPECT_TRUE(disabled.isChecked());
    EXPECT_FALSE(unhandled.isEnabled());
}

TEST_F(RoutingFixture, ASecondDocumentBecomesTheActiveRoute)
{
    CDocument* second = docTemplate->OpenDocumentFile(nullptr, &frame);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(frame.Children().size(), 2u);
    // The last child is taken to be the second document's frame; activating it puts that document
    // on the route.
    frame.Children().back()->MDIActivate();
    std::string handledBy;
    // Both documents handle the same id, so the name recorded tells which of them was asked.
    doc->AddCommand(44001, [&] { handledBy = "first"; });
    second->AddCommand(44001, [&] { handledBy = "second"; });
    frame.OnCommand(44001);
    EXPECT_EQ(handledBy, "second");
    // Closing the document must also take its child frame out of the main frame, leaving one of
    // each.
    docTemplate->CloseDocument(second);
    EXPECT_EQ(frame.Children().size(), 1u);
    EXPECT_EQ(docTemplate->Documents().size(), 1u);
}

// A closed document's window leaves the MDI area, whether File Close or the window's close box
// closed it: hidden at once, deleted once the closing event is over.
TEST_F(RoutingFixture, AClosedDocumentLeavesNoWindowBehind)
{
    QMdiArea* area = frame.GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 1);
    // A QPointer turns null when its object is deleted, so the window can be tested after it is
    // gone.
    QPointer<QMdiSubWindow> first = area->subWindowList().front();
    frame.OnCommand(kCmdFileClose);
    EXPECT_TRUE(docTemplate->Documents().empty());
    // Deletion is put off, so the window must still exist at this point; the next check also reads
    // through the pointer.
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isHidden());
    // Deferred deletes wait for control to return to an event loop, and a test body runs none, so
    // they are sent by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // A window without a document of its own closes by its close box.
    CMDIChildWnd* child = docTemplate->CreateNewFrame(docTemplate->OpenDocumentFile(nullptr, nullptr), &frame);
    QPointer<QMdiSubWindow> boxed = child->GetSubWindow();
    // The same path as the user's close box, without the File Close command.
    boxed->close();
    EXPECT_TRUE(boxed->isHidden());
    // Lets anything the closing posted run first; processEvents leaves deferred deletes alone, so
    // they are sent separately next.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxed.isNull());
    EXPECT_TRUE(frame.Children().empty());
}

} // namespace

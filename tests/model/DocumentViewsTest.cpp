// The views a score document's updates reach: its own views, then the piano-roll window's six
// splitter panes (down each column, left column first) and its further window; and what the
// document does when one of the piano-roll window's views becomes active. The piano-roll window
// is not part of the program yet, so a stand-in shell offers its views.
#include "DocTestSupport.h"

#include "model/DocumentShell.h"
#include "platform/ui/View.h"

#include <array>
#include <vector>

namespace {

class CNotedView : public CView
{
public:
    void OnUpdate(CView* sender, LPARAM hint) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

// A shell whose piano-roll window has the panes and the further window that are set.
class CGraphicShell : public IDocumentShell
{
public:
    CView* GetGraphicPane(CZinDoc&, int row, int column) override
    {
        return panes[std::size_t(column)][std::size_t(row)];
    }
    CView* GetGraphicWindow(CZinDoc&) override { return further; }
    bool InvalidateGraphicPanes(CZinDoc&, CView* except) override
    {
        invalidatedExcept.push_back(except);
        return true;
    }
    void RefreshSelection(CZinDoc&) override { ++refreshes; }
    bool IsPlaying(const CScore&) override { return false; } // no sequencer here
    bool AutoWrapSystems() override { return false; }
    void UpdateStatusBar() override {} // no status bar or score window here
    void PlaceCaretAtItem(CZinDoc&, CTrkBar&, bool) override {}

    std::array<std::array<CView*, 3>, 2> panes{}; // [column][row]
    CView* further = nullptr;
    std::vector<CView*> invalidatedExcept;
    int refreshes = 0;
};

class DocumentViewsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDocumentShell(&m_shell);
        m_doc = MakeDocument();
    }
    void TearDown() override
    {
        m_doc.reset();
        SetDocumentShell(nullptr);
    }

    std::vector<CView*> Walk()
    {
        std::vector<CView*> views;
        for (TViewPosition position = m_doc->GetFirstViewPosition(); position != 0;)
            views.push_back(m_doc->GetNextView(position));
        return views;
    }

    // Declared before the document, which lets go of its views when it goes.
    CNotedView m_own, m_ruler, m_roll, m_lane, m_corner, m_further;
    CGraphicShell m_shell;
    std::unique_ptr<CZinDoc> m_doc;
};

TEST_F(DocumentViewsTest, WalkReachesTheOwnViewsThenThePianoRollsPanesAndWindow)
{
    struct Case
    {
        const char* name;
        bool own;      // the document has its score view
        bool graphics; // the piano-roll window has its views
    };
    const Case kCases[] = {
        {"score view and piano roll", true, true},
        {"piano roll only", false, true},
        {"score view only", true, false},
        {"none", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.own)
            m_doc->AddView(&m_own);
        else
            m_doc->RemoveView(&m_own);
        m_shell.panes = {};
        m_shell.further = nullptr;
        std::vector<CView*> expected;
        if (c.own)
            expected.push_back(&m_own);
        if (c.graphics) {
            // The ruler over the roll in the right column, a corner pane at the top left; the
            // others are missing and skipped.
            m_shell.panes[0][0] = &m_corner;
            m_shell.panes[1][0] = &m_ruler;
            m_shell.panes[1][1] = &m_roll;
            m_shell.panes[1][2] = &m_lane;
            m_shell.further = &m_further;
            expected.insert(expected.end(), {&m_corner, &m_ruler, &m_roll, &m_lane, &m_further});
        }
        EXPECT_EQ(Walk(), expected);
    }
}

TEST_F(DocumentViewsTest, UpdatesReachEveryViewButTheSender)
{
    m_doc->AddView(&m_own);
    m_shell.panes[1][0] = &m_ruler;
    m_shell.panes[1][1] = &m_roll;
    m_shell.further = &m_further;
    m_doc->UpdateAllViews(&m_roll, 32002);
    EXPECT_EQ(m_own.hints, (std::vector<LPARAM>{32002}));
    EXPECT_EQ(m_ruler.hints, (std::vector<LPARAM>{32002}));
    EXPECT_TRUE(m_roll.hints.empty());
    EXPECT_EQ(m_further.hints, (std::vector<LPARAM>{32002}));
}

TEST_F(DocumentViewsTest, ActivatingAPianoRollViewRefreshesTheSelectionAndItsPanes)
{
    m_doc->AddView(&m_own);
    m_shell.panes[1][1] = &m_roll;
    EXPECT_TRUE(m_doc->OnActivateGraphicView(&m_roll));
    EXPECT_EQ(m_shell.refreshes, 1);
    EXPECT_TRUE(m_doc->OnActivateGraphicView(&m_own)); // the score view: no refresh
    EXPECT_EQ(m_shell.refreshes, 1);
    EXPECT_EQ(m_shell.invalidatedExcept, (std::vector<CView*>{&m_roll, &m_own}));
}

TEST(DocumentViews, WithoutAPianoRollWindowOnlyTheOwnViewsAreReached)
{
    auto doc = MakeDocument();
    CNotedView own;
    doc->AddView(&own);
    std::vector<CView*> views;
    for (TViewPosition position = doc->GetFirstViewPosition(); position != 0;)
        views.push_back(doc->GetNextView(position));
    EXPECT_EQ(views, (std::vector<CView*>{&own}));
    EXPECT_FALSE(doc->OnActivateGraphicView(&own));
    doc.reset();
}

} // namespace

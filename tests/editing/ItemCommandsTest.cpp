// The items' editing commands reach the document they lie in, as the menu's commands do: a
// double-click on a key signature, a multi-measure rest, a mark (but a barline or glyph symbol) or
// an ottava's label posts the command that edits it. A clef is picked only under the scale tool,
// and the selection tool is the current one.
#include "TaskFixture.h"
#include "platform/ui/DialogAnswers.h"

#include "model/LiveItems.h"
#include "model/TrkBar.h"
#include "notation/Clef.h"
#include "notation/Cresc.h"
#include "notation/Dynamic.h"
#include "notation/Expression.h"
#include "notation/GuitarFrame.h"
#include "notation/HarpPed.h"
#include "notation/KeySig.h"
#include "notation/MultiRest.h"
#include "notation/Ottava.h"
#include "notation/Symbol.h"
#include "notation/Tempo.h"
#include "platform/ui/DialogAnswers.h"

namespace {

using ItemCommandsTest = TaskFixture;

TEST_F(ItemCommandsTest, ADoubleClickPostsTheItemsEditingCommandToItsDocument)
{
    // The commands open their dialogs (Set Key Signature): unanswered, they are cancelled.
    RequireDialogAnswers(true);
    SetDialogAnswerFailureHandler([](const TDialogAnswer&, const std::string&) {});
    Build({"tracks 1 bars 2"});
    struct Case
    {
        const char* what;
        uint8_t kind;
        uint8_t symbolFlags; // for symbols: a barline or a music-font glyph posts nothing
        std::vector<int> commands;
    };
    const Case kCases[] = {
        {"key signature", CKeySig::kKind, 0, {34004}},
        {"multi-measure rest", CMultiRest::kKind, 0, {4108}},
        {"dynamic", CDynamic::kKind, 0, {4103}},
        {"expression", CExpression::kKind, 0, {4105}},
        {"harp pedals", CHarpPed::kKind, 0, {4106}},
        {"guitar frame", CGuitarFrame::kKind, 0, {4114}},
        {"hairpin", CCresc::kKind, 0, {4115}},
        {"tempo mark", CTempo::kKind, 0, {34006}},
        {"symbol", CSymbol::kKind, 0, {4111}},
        {"barline symbol", CSymbol::kKind, kSymbolBarline, {}},
        {"glyph symbol", CSymbol::kKind, kSymbolGlyph, {}},
    };
    CTrkBar& trkBar = *Score().GetTrkBar(0, 1);
    // The commands run their tasks: a dialog they open is cancelled, not shown.
    RequireDialogAnswers(true);
    SetDialogAnswerFailureHandler([](const TDialogAnswer&, const std::string&) {});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_shell.commands.clear();
        m_shell.commandDocument = nullptr;
        trkBar.MakeCurrent();
        CBarItem* item = trkBar.InsertNewItem(c.kind, 0);
        ASSERT_NE(item, nullptr);
        if (item->IsSymbol())
            item->As<CSymbol>().Rec().flags = c.symbolFlags;
        item->Edit(0, 0);
        EXPECT_EQ(m_shell.commands, c.commands);
        EXPECT_EQ(m_shell.commandDocument, c.commands.empty() ? nullptr : &Doc());
    }
    RequireDialogAnswers(false);
    SetDialogAnswerFailureHandler({});
}

TEST_F(ItemCommandsTest, OnlyTheOttavasFirstItemEditsTheLine)
{
    Build({"tracks 1 bars 3", "0 0: n72 n74 n76 n77", "0 1: n79"});
    ASSERT_TRUE(Score().InsertOttava(0, 480, 1, 960, 0, -600, 0, false, true, true, false, 0));
    for (int bar : {0, 1}) {
        SCOPED_TRACE(bar);
        m_shell.commands.clear();
        CTrkBar& trkBar = *Score().GetTrkBar(0, int16_t(bar));
        trkBar.MakeCurrent();
        CLiveItems items(trkBar);
        CBarItem* item = items.Next();
        while (item && !item->IsOttava())
            item = items.Next();
        ASSERT_NE(item, nullptr);
        item->Edit(0, 0);
        EXPECT_EQ(m_shell.commands, bar == 0 ? std::vector<int>{kCmdOttava} : std::vector<int>{});
    }
}

TEST_F(ItemCommandsTest, AClefIsNotPickedUnderTheSelectionTool)
{
    Build({"tracks 1 bars 2"});
    CTrkBar& trkBar = *Score().GetTrkBar(0, 1);
    trkBar.MakeCurrent();
    CBarItem* clef = trkBar.InsertNewItem(CClef::kKind, 0);
    ASSERT_NE(clef, nullptr);
    EXPECT_FALSE(clef->IsSelectable());
}

} // namespace

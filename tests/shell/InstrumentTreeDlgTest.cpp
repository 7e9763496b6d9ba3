// Define Instruments and Names: renaming and dropping in the trees changes the definitions at
// once; "&Close" writes MASTER.INS and Esc does not; Import takes the chosen definitions.
#include "InstrMgr/InsFile.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameList.h"
#include "InstrMgr/NodeInstrBankRoot.h"
#include "InstrMgr/NodeNameList.h"
#include "InstrMgr/RealNameList.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TreeCtrl.h"
#include "shell/InstrumentIcons.h"
#include "shell/dialogs/ImportInstrumentsDlg.h"
#include "shell/dialogs/InstrumentTreeDlg.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the instrument dialog through its trees and commands, and checks both the rows shown and
// the definitions behind them. SetUp builds one instrument, Synth, whose bank 5 uses the list
// General MIDI, so the tests start from the same state. The dialogs and menus that a step would
// raise are answered in advance from queues or a chooser, so an answer has to be queued before the
// step that needs it. Tests reach rows by label through Child and BankRoot, and then look at the
// instrument itself with HasPatch, because a correct label alone would not prove a changed
// mapping.
class InstrumentTree : public testing::Test
{
protected:
    void SetUp() override
    {
        InitInstrMgr();
        // The process id in the name keeps test processes that run at the same time apart.
        // Whatever an earlier process with the same id left there is removed first, so a
        // MASTER.INS found later was written by this test.
        m_folder = fs::temp_directory_path() / ("zin-tree-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The list has room for 128 names but only entry 0 is given one. The fixture keeps plain
        // pointers to the list and the instrument, and does not delete either of them itself.
        m_gm = new CRealNameList(128, "General MIDI", nullptr);
        m_gm->SetEntry(0, "Piano");
        AddSorted(GetPatchNameLists(), m_gm);
        m_synth = new CInstrument("Synth");
        AddInstrument(m_synth);
        m_synth->SetPatchList(5, m_gm);
        ClearRecordedMessageBoxes();
    }
    // Answers a test left unused are dropped here, or they would be taken by a dialog of a later
    // test.
    void TearDown() override
    {
        ClearDialogAnswers();
        ShutdownInstrMgr();
        fs::remove_all(m_folder);
    }
    // The child of item whose label begins with text.
    static HTREEITEM Child(CTreeCtrl& tree, HTREEITEM item, const std::string& text)
    {
        // rfind with position 0 can match only at the start of the label, so this is a prefix test
        // and the first matching row wins. "5 =" finds "5 = General MIDI" but would pass over "15
        // = General MIDI".
        for (HTREEITEM child = tree.GetChildItem(item); child;
             child = tree.GetNextSiblingItem(child))
            if (tree.GetItemText(child).rfind(text, 0) == 0)
                return child;
        return nullptr;
    }
    static std::vector<std::string> Labels(CTreeCtrl& tree, HTREEITEM item)
    {
        std::vector<std::string> labels;
        for (HTREEITEM child = tree.GetChildItem(item); child;
             child = tree.GetNextSiblingItem(child))
            labels.push_back(tree.GetItemText(child));
        return labels;
    }
    // Looks the row up afresh on each call, so callers need not hold on to an item while the tree
    // changes. It gives null once the instrument is no longer labelled Synth.
    HTREEITEM BankRoot(CInstrumentTreeDlg& dlg)
    {
        CTreeCtrl& tree = dlg.GetInstrumentTree();
        HTREEITEM synth = Child(tree, tree.GetRootItem(), "Synth");
        return synth ? Child(tree, synth, "Patch Names for Banks") : nullptr;
    }
    // Ends the edit with false, meaning not cancelled, so the typed text is put to the node just
    // as Enter would. A failed ASSERT leaves only this helper; the calling test goes on.
    static void RenameItem(CTreeCtrl& tree, HTREEITEM item, const std::string& text)
    {
        ASSERT_TRUE(tree.EditLabel(item));
        tree.SetEditText(text);
        tree.EndEditLabelNow(false);
    }
    // Asks only whether the bank has a mapping of its own, not which list it leads to. Bank -1 is
    // the any-bank entry, shown as "*".
    bool HasPatch(int bank)
    {
        CNameList* list = nullptr;
        return m_synth->GetPatchDict().Lookup(CInstrument::PatchKey(int16_t(bank)), list);
    }
    fs::path m_folder;
    CRealNameList* m_gm = nullptr;
    CInstrument* m_synth = nullptr;
};

} // namespace

TEST_F(InstrumentTree, RenamingABankMovesItsMappingButTheAnyBankStays)
{
    CInstrumentTreeDlg dlg(m_synth, m_folder / "MASTER.INS");
    ASSERT_TRUE(dlg.Create(954));
    CTreeCtrl& tree = dlg.GetInstrumentTree();
    HTREEITEM banks = BankRoot(dlg);
    ASSERT_NE(banks, nullptr);
    // The "*" row is there although the instrument has no any-bank mapping; it then shows the
    // plain range 0..127.
    EXPECT_EQ(Labels(tree, banks), (std::vector<std::string>{"* = 0..127", "5 = General MIDI"}));

    // The title is typed in lower case and still finds its list, and the row afterwards shows the
    // list's own spelling.
    RenameItem(tree, Child(tree, banks, "5 ="), "6 = general midi");
    EXPECT_FALSE(HasPatch(5));
    EXPECT_TRUE(HasPatch(6));
    EXPECT_EQ(Labels(tree, banks), (std::vector<std::string>{"* = 0..127", "6 = General MIDI"}));

    // Giving the "*" row a bank number adds a mapping for that bank. The "*" row itself remains,
    // which is why the next rename can find it again.
    RenameItem(tree, Child(tree, banks, "* ="), "2 = General MIDI");
    EXPECT_TRUE(HasPatch(2));
    EXPECT_EQ(m_synth->GetPatchList(-1), GetDefaultPatchNames()); // no Patch[*] was made
    RenameItem(tree, Child(tree, banks, "* ="), "* = General MIDI");
    EXPECT_TRUE(HasPatch(-1));
    // Rows stand in bank order with the any bank first, not in the order they were made: 6 came
    // before 2 here.
    EXPECT_EQ(Labels(tree, banks), (std::vector<std::string>{"* = General MIDI", "2 = General MIDI",
                                                             "6 = General MIDI"}));
    // a bank out of range or a title of no list changes nothing
    RenameItem(tree, Child(tree, banks, "2 ="), "20000 = General MIDI");
    RenameItem(tree, Child(tree, banks, "2 ="), "3 = Nothing");
    // Bank 2 is still mapped after both refused renames, so the old mapping is not given up before
    // the new text has been accepted.
    EXPECT_TRUE(HasPatch(2));
    EXPECT_FALSE(HasPatch(3));
}

TEST_F(InstrumentTree, AListDroppedOnTheBanksAsksTheBankAndKeepsBankOrder)
{
    // A second bank is mapped before the dialog builds its rows. The dropped bank 3 then has to go
    // in front of 5 and 7, which appending at the end would not achieve.
    m_synth->SetPatchList(7, m_gm);
    CInstrumentTreeDlg dlg(m_synth, m_folder / "MASTER.INS");
    ASSERT_TRUE(dlg.Create(954));
    CTreeCtrl& names = dlg.GetNameTree();
    // A null item stands for the top level of the tree, where the row "Patch Names" lives; the
    // lists are its children.
    HTREEITEM gmItem = Child(names, Child(names, nullptr, "Patch Names"), "General MIDI");
    ASSERT_NE(gmItem, nullptr);
    auto* dragged = CTreeViewNode::NodeOf(names, gmItem);
    // The cast gives null if the row belongs to another kind of node, and the check below stops
    // the test before it is used.
    auto* banks = dynamic_cast<CNodeInstrBankRoot*>(
        CTreeViewNode::NodeOf(dlg.GetInstrumentTree(), BankRoot(dlg)));
    ASSERT_TRUE(banks && banks->CanDrop(*dragged));
    // Answers dialog 955 with "3" in control 8812 and OK. Drop raises that dialog before it
    // returns, so the answer has to be waiting.
    QueueDialogAnswer({955, {{8812, "3"}}, true, "test"});
    HTREEITEM select = nullptr;
    banks->Drop(*dragged, select);
    EXPECT_TRUE(HasPatch(3));
    EXPECT_EQ(Labels(dlg.GetInstrumentTree(), BankRoot(dlg)),
              (std::vector<std::string>{"* = 0..127", "3 = General MIDI", "5 = General MIDI",
                                        "7 = General MIDI"}));
    // Drop hands back the new row through its second argument.
    EXPECT_EQ(dlg.GetInstrumentTree().GetItemText(select), "3 = General MIDI");

    QueueDialogAnswer({955, {}, false, "test"}); // cancelled: nothing
    banks->Drop(*dragged, select);
    // Three mappings are left, banks 3, 5 and 7: two from the setup and one from the first drop.
    EXPECT_EQ(m_synth->GetPatchDict().GetCount(), 3);
}

TEST_F(InstrumentTree, CloseWritesMasterAndEscDoesNot)
{
    {
        // The block destroys the first dialog before the file is looked for, so a write on
        // destruction would be noticed too.
        CInstrumentTreeDlg dlg(m_synth, m_folder / "MASTER.INS");
        ASSERT_TRUE(dlg.Create(954));
        CTreeCtrl& tree = dlg.GetInstrumentTree();
        HTREEITEM synth = Child(tree, tree.GetRootItem(), "Synth");
        ASSERT_TRUE(tree.EditLabel(synth));
        tree.SetEditText("Lead");
        dlg.SendCommand(IDOK, BN_CLICKED); // Enter ends the edit, the dialog stays
        EXPECT_EQ(dlg.GetResult(), -1);
        // The new name is in the definition while the dialog is still open. Cancel below does not
        // take it back, and the second dialog writes the instrument as Lead.
        EXPECT_EQ(m_synth->GetName(), "Lead");
        dlg.SendCommand(IDCANCEL, BN_CLICKED);
        EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    }
    EXPECT_FALSE(fs::exists(m_folder / "MASTER.INS"));
    {
        CInstrumentTreeDlg dlg(nullptr, m_folder / "MASTER.INS");
        ASSERT_TRUE(dlg.Create(954));
        // No label is being edited this time, so the same command closes the dialog with IDOK.
        dlg.SendCommand(IDOK, BN_CLICKED);
        EXPECT_EQ(dlg.GetResult(), IDOK);
    }
    // The definitions are set up afresh before the file is read, so that finding Lead with its
    // bank 5 list speaks for the file. The fixture's m_synth and m_gm are not used after this.
    InitInstrMgr();
    ASSERT_TRUE(LoadInsFile(m_folder / "MASTER.INS"));
    CInstrument* lead = nullptr;
    ASSERT_TRUE(FindByName(GetInstruments(), "Lead", lead));
    EXPECT_EQ(lead->GetPatchList(5)->GetListName(), "General MIDI");
}

TEST_F(InstrumentTree, ANewInstrumentKeptUnnamedIsRefusedAndGoes)
{
    CInstrumentTreeDlg dlg(nullptr, m_folder / "MASTER.INS");
    ASSERT_TRUE(dlg.Create(954));
    CTreeCtrl& tree = dlg.GetInstrumentTree();
    // The root is selected first because the command works on the selected row.
    tree.SelectItem(tree.GetRootItem());
    dlg.SendCommand(10001, BN_CLICKED); // Add Instrument
    ASSERT_TRUE(tree.IsEditing());
    // The new instrument is counted while its name is still being edited. The count includes one
    // instrument without a row: two remain after the refusal, yet the tree lists only Synth.
    EXPECT_EQ(GetInstruments().GetCount(), 3);
    tree.EndEditLabelNow(false); // the placeholder name as it is
    EXPECT_EQ(GetInstruments().GetCount(), 2);
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "An Instrument with that name already exists.");
    EXPECT_EQ(Labels(tree, tree.GetRootItem()), (std::vector<std::string>{"Synth"}));
}

TEST_F(InstrumentTree, ImportOffersTheFilesDefinitionsAndTakesTheChosenOnes)
{
    const fs::path source = m_folder / "more.ins";
    // Binary mode keeps the line ends exactly as written. The stream is a temporary that closes at
    // the end of the statement, so the file is complete before the dialog reads it. Zither comes
    // before Another here, so row 1 picks Zither only if the choice is sorted.
    std::ofstream(source, std::ios::binary)
        << ".Patch Names\r\n[Strings]\r\n0=Violin\r\n.Instrument Definitions\r\n[Zither]\r\n"
           "Patch[*]=Strings\r\n[Another]\r\n";
    CInstrumentTreeDlg dlg(nullptr, m_folder / "MASTER.INS");
    ASSERT_TRUE(dlg.Create(954));
    QueueFileDialogAnswer(source.string());
    QueueDialogAnswer({952, {{8801, "1"}}, true, "test"}); // sorted: Another, Zither
    dlg.SendCommand(8810, BN_CLICKED);
    CInstrument* zither = nullptr;
    ASSERT_TRUE(FindByName(GetInstruments(), "Zither", zither));
    // Zither maps only "*", so bank 0 falls back to that entry. Reading "Violin" through it shows
    // that the list was imported along with the instrument.
    EXPECT_EQ(zither->GetPatchList(0)->GetName(0), "Violin");
    CInstrument* another = nullptr;
    EXPECT_FALSE(FindByName(GetInstruments(), "Another", another));
    CTreeCtrl& tree = dlg.GetInstrumentTree();
    EXPECT_EQ(Labels(tree, tree.GetRootItem()), (std::vector<std::string>{"Synth", "Zither"}));

    // The vector works both ways: it brings the names on offer and, after OK, holds the chosen
    // ones.
    std::vector<std::string> names{"B", "A"};
    CImportInstrumentsDlg choose(names);
    ASSERT_TRUE(choose.Create(952));
    EXPECT_EQ(choose.ListGetText(8801, 0), "A");
    EXPECT_FALSE(choose.GetDlgItem(IDOK)->isEnabled()); // nothing chosen: OK is not offered
    auto* list = qobject_cast<QListWidget*>(choose.GetDlgItem(8801));
    // Sorted, the rows are A and B, so item 1 is "B" although it came first in the vector.
    list->item(1)->setSelected(true);
    EXPECT_TRUE(choose.GetDlgItem(IDOK)->isEnabled());
    choose.SendCommand(IDOK, BN_CLICKED);
    EXPECT_EQ(names, (std::vector<std::string>{"B"}));
}

TEST_F(InstrumentTree, TheRightClickMenuOffersWhatTheNodeAllowsAndExports)
{
    // Done before the dialog builds its rows, whose pictures are checked below.
    RegisterInstrumentIcons();
    CInstrumentTreeDlg dlg(m_synth, m_folder / "MASTER.INS");
    ASSERT_TRUE(dlg.Create(954));
    CTreeCtrl& tree = dlg.GetInstrumentTree();
    HTREEITEM root = tree.GetRootItem();
    HTREEITEM synth = Child(tree, root, "Synth");
    ASSERT_NE(synth, nullptr);
    // Every row shows its picture.
    EXPECT_FALSE(synth->icon(0).isNull());
    EXPECT_FALSE(root->icon(0).isNull());

    struct Item
    {
        UINT id;
        std::string text;
        bool grayed;
    };
    auto items = [](const CMenu& menu) {
        std::vector<Item> found;
        for (int n = 0; n < menu.GetMenuItemCount(); ++n) {
            // Separators report id 0 and are skipped, so the indexes used below count commands
            // only.
            const UINT id = menu.GetMenuItemID(n);
            if (id != 0)
                found.push_back({id, menu.GetMenuText(UINT(n), MF_BYPOSITION),
                                 (menu.GetMenuState(UINT(n), MF_BYPOSITION) & MF_GRAYED) != 0});
        }
        return found;
    };
    // The root only adds; an instrument makes a new one after it, deletes, renames and exports.
    const std::vector<Item> rootItems =
        items(*CInstrumentTreeDlg::BuildContextMenu(*CTreeViewNode::NodeOf(tree, root)));
    ASSERT_EQ(rootItems.size(), 8u);
    EXPECT_TRUE(rootItems[0].grayed);
    EXPECT_EQ(rootItems[1].id, 10001u);
    EXPECT_EQ(rootItems[1].text, "Add Instrument\tShift+Ins");
    EXPECT_TRUE(rootItems[2].grayed && rootItems[3].grayed);
    const std::vector<Item> synthItems =
        items(*CInstrumentTreeDlg::BuildContextMenu(*CTreeViewNode::NodeOf(tree, synth)));
    ASSERT_EQ(synthItems.size(), 8u);
    EXPECT_EQ(synthItems[0].text, "New Instrument\tIns");
    EXPECT_FALSE(synthItems[0].grayed);
    // Index 1 held 10001 in the root's menu and holds 10002 here, so a position does not mean the
    // same command for each node, though both menus have eight.
    EXPECT_EQ(synthItems[1].id, 10002u);
    EXPECT_FALSE(synthItems[1].grayed);
    EXPECT_EQ(synthItems[7].id, 10008u);
    EXPECT_EQ(synthItems[7].text, "Export...");

    // Export from the menu writes that one definition where the user says.
    const fs::path out = m_folder / "synth.ins";
    QueueFileDialogAnswer(out.string());
    // Stands in for the user's pick from the menu. The chooser is set on the class and not on this
    // dialog, so it has to be taken off again below or later menus would answer 10008 as well.
    CInstrumentTreeDlg::SetMenuChooser([](const CMenu&, POINT) { return UINT(10008); });
    const RECT row = tree.GetItemScreenRect(synth);
    dlg.OnContextMenu(tree, synth, POINT{row.left + 2, row.top + 2});
    CInstrumentTreeDlg::SetMenuChooser(nullptr);
    // The right click selected the row it hit, two pixels inside its corner.
    EXPECT_EQ(tree.GetSelectedItem(), synth);
    std::vector<std::string> exported;
    ASSERT_TRUE(ListInsInstruments(out.string(), exported));
    EXPECT_EQ(exported, (std::vector<std::string>{"Synth"}));
    // The folder of the chosen file is remembered, without the file name.
    EXPECT_EQ(CInstrumentTreeDlg::s_lastFolder, m_folder);
}

TEST_F(InstrumentTree, DraggingAListOntoTheBanksDropsItThereAndANameNowhere)
{
    CInstrumentTreeDlg dlg(m_synth, m_folder / "MASTER.INS");
    ASSERT_TRUE(dlg.Create(954));
    // The drag works with screen positions, so the dialog gets a size with room for the rows of
    // both trees.
    dlg.GetWidget()->resize(900, 500);
    CTreeCtrl& names = dlg.GetNameTree();
    HTREEITEM patchNames = Child(names, nullptr, "Patch Names");
    // A row inside a closed branch has no place on the screen, so the branches are opened before
    // their rows are measured.
    ASSERT_TRUE(names.Expand(patchNames, true));
    HTREEITEM gmItem = Child(names, patchNames, "General MIDI");
    ASSERT_NE(gmItem, nullptr);
    CTreeCtrl& tree = dlg.GetInstrumentTree();
    HTREEITEM synth = Child(tree, tree.GetRootItem(), "Synth");
    ASSERT_TRUE(tree.Expand(synth, true));
    // The centre keeps the pointer clear of neighbouring rows: left 10, right 110, top 20 and
    // bottom 40 give the point 60, 30.
    auto middle = [](const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };

    QueueDialogAnswer({955, {{8812, "3"}}, true, "test"});
    dlg.BeginDrag(names, gmItem, middle(names.GetItemScreenRect(gmItem)));
    ASSERT_TRUE(dlg.IsDragging());
    dlg.DragTo(middle(tree.GetItemScreenRect(BankRoot(dlg))));
    EXPECT_EQ(tree.GetDropHilite(), BankRoot(dlg));
    dlg.EndDrag(true);
    EXPECT_FALSE(dlg.IsDragging());
    EXPECT_EQ(tree.GetDropHilite(), nullptr);
    EXPECT_TRUE(HasPatch(3));
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "3 = General MIDI");

    // Esc ends a drag without dropping.
    dlg.BeginDrag(names, gmItem, middle(names.GetItemScreenRect(gmItem)));
    dlg.DragTo(middle(tree.GetItemScreenRect(BankRoot(dlg))));
    // Cancel reaches the drag first, and the dialog closes only when none is under way.
    dlg.SendCommand(IDCANCEL, BN_CLICKED);
    EXPECT_FALSE(dlg.IsDragging());
    EXPECT_EQ(dlg.GetResult(), -1); // the dialog stays open
    // Banks 5 and 3 are mapped, 3 by the first drop; the abandoned drag added nothing.
    EXPECT_EQ(m_synth->GetPatchDict().GetCount(), 2);

    // A name dropped on the instrument is refused with a beep and changes nothing.
    ASSERT_TRUE(names.Expand(gmItem, true));
    HTREEITEM piano = Child(names, gmItem, "0 = Piano");
    ASSERT_NE(piano, nullptr);
    // The counter may already stand above zero, so only the difference made by this drop is
    // tested.
    const int beeps = GetRecordedBeepCount();
    dlg.BeginDrag(names, piano, middle(names.GetItemScreenRect(piano)));
    // A name may be picked up; the refusal comes only when it is dropped.
    ASSERT_TRUE(dlg.IsDragging());
    dlg.DragTo(middle(tree.GetItemScreenRect(synth)));
    dlg.EndDrag(true);
    EXPECT_EQ(GetRecordedBeepCount(), beeps + 1);
    EXPECT_EQ(m_gm->GetName(0), "Piano");
}

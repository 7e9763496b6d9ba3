// The library dialogs' common behaviour, shown on the "Allotment Table" dialog: Cancel gives the
// library back exactly (entries, flag, file record, also after a Load), OK saves only a changed
// library and only when the preferences ask for it, Save and Save As; and the table's own grid:
// values entered round up to what the table can hold, the arrow keys walk the cells.
#include "libraries/LibraryFixture.h"

#include "libraries/AllotLib.h"
#include "model/AllotTable.h"
#include "platform/FileDialog.h"
#include "editing/Preferences.h"
#include "shell/dialogs/AllotDlg.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace {

// Once the next modal dialog is open: acts on it, then presses OK or Cancel.
void ActOnNextLibraryDialog(std::function<void()> action, bool ok)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action();
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
    timer->start();
}

// The stored value (1/20 space) of a cell: grid row plain/dotted/triplet, column the note value.
int16_t AllotCell(const CAllotLib& library, int row, int column)
{
    return library.GetTable()->values[column * TAllotTable::kValuesPerEntry + row];
}

class LibDlgTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        m_savedAutoSave = gPreferences.autoSaveLibraries;
        ClearRecordedFileDialogs();
        // The allotment library as a user has it: opened from its file, nothing changed.
        m_file = FileOf("Medium.lib");
        ASSERT_TRUE(Allot().Save(m_file));
        std::snprintf(m_file.title, sizeof m_file.title, "Medium");
        Libs().GetFile(CLibraries::kAllot) = m_file;
        Allot().SetModified(false);
    }
    void TearDown() override
    {
        gPreferences.autoSaveLibraries = m_savedAutoSave;
        ClearRecordedFileDialogs();
        LibraryFixture::TearDown();
    }
    CAllotLib& Allot() { return Libs().Allot(); }
    TLibraryFile& Record() { return Libs().GetFile(CLibraries::kAllot); }
    // Enters hundredths of a space in a cell as the number field would.
    static void Enter(CAllotDlg& dialog, int16_t row, int16_t column, int16_t hundredths)
    {
        dialog.EditCell(row, column);
        dialog.CloseField();
        dialog.OnNumberChanged(hundredths);
    }

    TLibraryFile m_file{};
    uint8_t m_savedAutoSave = 0;
};

TEST_F(LibDlgTest, CancelRestoresEntriesFlagAndRecordAlsoAfterALoad)
{
    // Another allotment file to load from inside the dialog.
    TAllotTable wide = *Allot().GetTable();
    wide.values[0] = 300; // within the dialog's range (16 spaces at most)
    CAllotLib other;
    *other.GetTable() = wide;
    ASSERT_TRUE(other.Save(FileOf("Wide.lib")));

    const TAllotTable before = *Allot().GetTable();
    CAllotDlg dialog;
    ActOnNextLibraryDialog(
        [&] {
            Enter(dialog, 1, 2, 333);
            EXPECT_TRUE(Allot().IsModified());
            QueueFileDialogAnswer(PathOf("Wide.lib"));
            EXPECT_TRUE(dialog.LoadLibraryFile());
            EXPECT_EQ(AllotCell(Allot(), 0, 0), 300);
            EXPECT_STREQ(dialog.GetShownName(), "Wide");
        },
        false);
    EXPECT_FALSE(RunLibraryDialog(dialog, Allot(), CAllotDlg::kTemplateId, Record()));
    EXPECT_EQ(std::memcmp(Allot().GetTable(), &before, sizeof before), 0);
    EXPECT_FALSE(Allot().IsModified());
    EXPECT_STREQ(Record().title, "Medium");
    EXPECT_STREQ(Record().path, m_file.path);
}

TEST_F(LibDlgTest, OkSavesOnlyAChangedLibraryAndOnlyWithAutoSave)
{
    const struct
    {
        int16_t hundredths; // entered in the first cell; 0 nothing
        uint8_t autoSave;
        bool saved;
    } kCases[] = {{700, 1, true}, {800, 0, false}, {0, 1, false}};
    for (const auto& c : kCases) {
        ASSERT_TRUE(Allot().Save(m_file));
        const TLibBytes onDisk = ReadBytes(m_file);
        gPreferences.autoSaveLibraries = c.autoSave;
        CAllotDlg dialog;
        ActOnNextLibraryDialog(
            [&] {
                if (c.hundredths)
                    Enter(dialog, 0, 0, c.hundredths);
            },
            true);
        EXPECT_TRUE(RunLibraryDialog(dialog, Allot(), CAllotDlg::kTemplateId, Record()));
        EXPECT_EQ(ReadBytes(m_file) != onDisk, c.saved) << c.hundredths << int(c.autoSave);
        if (c.hundredths) {
            EXPECT_EQ(AllotCell(Allot(), 0, 0), c.hundredths / 5);
        }
        Allot().SetModified(false);
    }
}

TEST_F(LibDlgTest, SaveAsNamesTheFileAndSaveWithoutAFileAsksForOne)
{
    CAllotDlg dialog;
    ASSERT_TRUE(dialog.Create(CAllotDlg::kTemplateId));
    TLibraryFile unnamed{};
    dialog.Attach(Allot(), unnamed);
    QueueFileDialogAnswer(PathOf("Tight"));
    dialog.RunControl(CLibDlg::kSave);
    ASSERT_EQ(GetRecordedFileDialogs().size(), 1u);
    EXPECT_TRUE(GetRecordedFileDialogs()[0].save);
    EXPECT_EQ(GetRecordedFileDialogs()[0].title, "Save Library As:");
    EXPECT_STREQ(dialog.GetShownName(), "Tight");
    EXPECT_STREQ(dialog.GetFile().path, PathOf("Tight.lib").c_str());
    EXPECT_TRUE(fs::exists(PathOf("Tight.lib")));

    // Save now writes the named file without asking; a cancelled Save As changes nothing.
    Enter(dialog, 2, 6, 1600);
    dialog.RunControl(CLibDlg::kSave);
    EXPECT_EQ(GetRecordedFileDialogs().size(), 1u);
    TLibraryFile tight = FileOf("Tight.lib");
    CAllotLib reread;
    ASSERT_TRUE(reread.LoadFile(tight));
    EXPECT_EQ(AllotCell(reread, 2, 6), 320);
    dialog.RunControl(CLibDlg::kSaveAs);
    EXPECT_STREQ(dialog.GetShownName(), "Tight");
    dialog.DestroyWindow();
}

TEST_F(LibDlgTest, EnteredSpacesRoundUpToTheTable)
{
    CAllotDlg dialog;
    ASSERT_TRUE(dialog.Create(CAllotDlg::kTemplateId));
    dialog.Attach(Allot(), m_file);
    const struct
    {
        int16_t hundredths;
        int16_t stored;
    } kCases[] = {{333, 67}, {330, 66}, {25, 5}, {1600, 320}, {301, 61}};
    for (const auto& c : kCases) {
        Enter(dialog, 1, 3, c.hundredths);
        EXPECT_EQ(AllotCell(Allot(), 1, 3), c.stored) << c.hundredths;
    }
    // Entering what the cell already holds leaves the library unchanged.
    Allot().SetModified(false);
    Enter(dialog, 1, 3, 305);
    EXPECT_FALSE(Allot().IsModified());
    dialog.DestroyWindow();
}

TEST_F(LibDlgTest, ArrowKeysWalkTheCellsAndWrapIntoTheNextRow)
{
    CAllotDlg dialog;
    ASSERT_TRUE(dialog.Create(CAllotDlg::kTemplateId));
    dialog.Attach(Allot(), m_file);
    EXPECT_EQ(dialog.GetEditRow(), -1); // no cell before the first key
    constexpr int16_t kLeft = 28, kRight = 29, kUp = 30, kDown = 31;
    const struct
    {
        int16_t key;
        int16_t row, column;
    } kSteps[] = {
        {kRight, 0, 0}, {kLeft, 0, 6}, {kRight, 1, 0}, {kUp, 0, 0},
        {kUp, 0, 0},    {kDown, 1, 0}, {kDown, 2, 0},  {kDown, 2, 0},
        {kLeft, 1, 6},  {kDown, 2, 6}, {kRight, 0, 0}, {kRight, 0, 1},
    };
    for (const auto& step : kSteps) {
        EXPECT_TRUE(dialog.OnKey(step.key, 0));
        EXPECT_EQ(dialog.GetEditRow(), step.row) << step.key;
        EXPECT_EQ(dialog.GetEditColumn(), step.column) << step.key;
    }
    dialog.DestroyWindow();
}

TEST_F(LibDlgTest, EditingATableGoesThroughTheLibraryAndComesBackOnOkOnly)
{
    const TAllotTable before = gDefaultAllotTable;
    TAllotTable own = before;
    own.values[0] = 90;
    for (bool ok : {false, true}) {
        // The dialog edits the live library: an edit there is what the grid would do.
        ActOnNextLibraryDialog(
            [&] {
                EXPECT_EQ(AllotCell(Allot(), 0, 0), 90);
                Allot().GetTable()->values[8] = 100;
                Allot().SetModified(true);
            },
            ok);
        const TLibBytes onDisk = ReadBytes(m_file);
        gPreferences.autoSaveLibraries = 1;
        // A score's own table never writes the library file.
        EXPECT_EQ(CAllotDlg::EditTable(&own, false), ok);
        EXPECT_EQ(own.values[8], ok ? 100 : before.values[8]);
        EXPECT_EQ(ReadBytes(m_file), onDisk);
        EXPECT_EQ(gPreferences.autoSaveLibraries, 1);
    }
    EXPECT_EQ(std::memcmp(&gDefaultAllotTable, &before, sizeof before), 0);
    gDefaultAllotTable = before;
}

} // namespace

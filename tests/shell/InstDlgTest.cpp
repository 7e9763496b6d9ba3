// The "Instrument Library" dialog on the instrument library (the 65 presets): inserting and
// deleting rows, clefs that change the staff kind, Alt spreading a port and channel down the
// rows, the percussion mark and the drum notes, names typed in place and cut on storing, the
// number columns; and the drum notes dialog's slot drag.
#include "libraries/LibraryFixture.h"

#include "libraries/InstLib.h"
#include "model/Track.h"
#include "shell/dialogs/InstDlg.h"
#include "shell/dialogs/PercDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <optional>
#include <string>

namespace {

class InstDlgTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(Inst().BuildDefaultSet());
        m_dialog.Attach(Inst(), TLibraryFile{});
        ASSERT_TRUE(m_dialog.Create(CInstDlg::kTemplateId));
        Inst().SetModified(false);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        LibraryFixture::TearDown();
    }
    CInstLib& Inst() { return Libs().Inst(); }
    TInstrument& At(int row) { return *Inst().GetInstrumentEntry(row); }
    int RowNamed(const char* name)
    {
        for (int row = 0; row < Inst().GetCount(); ++row)
            if (std::string(At(row).name) == name)
                return row;
        return -1;
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            EXPECT_TRUE(m_dialog.OnKey(int16_t(uint8_t(c)), 0));
    }

    CInstDlg m_dialog;
};

TEST_F(InstDlgTest, InsertCopiesTheRowWithoutItsNamesAndDeleteMovesTheSelectionUp)
{
    m_dialog.OnPoll();
    EXPECT_FALSE(m_dialog.GetDlgItem(CInstDlg::kInsert)->isEnabled()); // nothing selected
    EXPECT_FALSE(m_dialog.GetDlgItem(CInstDlg::kDelete)->isEnabled());
    // No selection: a copy of the first entry goes to the top, with empty names.
    m_dialog.OnControl(CInstDlg::kInsert);
    ASSERT_EQ(Inst().GetCount(), 66);
    EXPECT_STREQ(At(0).name, "");
    EXPECT_STREQ(At(0).abbreviation, "");
    EXPECT_EQ(At(0).high, 77); // "Alto"
    EXPECT_EQ(At(0).program, 52);
    EXPECT_STREQ(At(1).name, "Alto");
    EXPECT_EQ(m_dialog.GetGrid().m_rows, 66);
    EXPECT_TRUE(Inst().IsModified());

    m_dialog.Select(2);
    m_dialog.OnPoll();
    EXPECT_TRUE(m_dialog.GetDlgItem(CInstDlg::kDelete)->isEnabled());
    m_dialog.OnControl(CInstDlg::kDelete);
    EXPECT_STREQ(At(2).name, "Alto Saxophone");
    EXPECT_EQ(m_dialog.GetSelected(), 1);

    // Clear empties the library; Insert then makes a blank entry and selects it; deleting the
    // only entry leaves no selection.
    m_dialog.OnControl(CInstDlg::kClear);
    EXPECT_EQ(Inst().GetCount(), 0);
    m_dialog.OnPoll();
    EXPECT_TRUE(m_dialog.GetDlgItem(CInstDlg::kInsert)->isEnabled());
    m_dialog.OnControl(CInstDlg::kInsert);
    ASSERT_EQ(Inst().GetCount(), 1);
    EXPECT_EQ(At(0).voices, 1);
    EXPECT_EQ(At(0).high, 127);
    EXPECT_EQ(At(0).program, -1);
    EXPECT_EQ(At(0).patch.patch, -1);
    EXPECT_EQ(m_dialog.GetSelected(), 0);
    m_dialog.OnControl(CInstDlg::kDelete);
    EXPECT_EQ(Inst().GetCount(), 0);
    EXPECT_EQ(m_dialog.GetSelected(), -1);
}

TEST_F(InstDlgTest, PercussionAndTablatureClefsChangeTheKind)
{
    const int flute = RowNamed("Flute");
    ASSERT_GE(flute, 0);
    m_dialog.ApplyClef(int16_t(flute), CInstDlg::kClef, 11);
    EXPECT_EQ(At(flute).kind, kTrackPercussion);
    EXPECT_EQ(At(flute).transposedClef, 11);
    m_dialog.ApplyClef(int16_t(flute), CInstDlg::kClef, 13);
    EXPECT_EQ(At(flute).kind, kTrackTablature);
    m_dialog.ApplyClef(int16_t(flute), CInstDlg::kClef, 1); // any other clef keeps the kind
    EXPECT_EQ(At(flute).kind, kTrackTablature);
    m_dialog.ApplyClef(int16_t(flute), CInstDlg::kTransposedClef, 12);
    EXPECT_EQ(At(flute).transposedClef, 12);
    EXPECT_EQ(At(flute).clef, 1);
    EXPECT_TRUE(Inst().IsModified());
}

TEST_F(InstDlgTest, AltSpreadsAPortAndChannelToTheFollowingRowsThatHadTheOldOnes)
{
    const int16_t ports[] = {1, 1, 1, 1, 3, 1, 1};
    const int16_t channels[] = {0, 0, 0, 0, 0, 0, 2};
    for (int row = 0; row < 7; ++row) {
        At(row).port = ports[row];
        At(row).channel = channels[row];
    }
    m_dialog.SetPortChannel(3, 2, 4, true);
    const int16_t portsAfter[] = {1, 1, 1, 2, 3, 2, 1};
    const int16_t channelsAfter[] = {0, 0, 0, 4, 0, 4, 2};
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(At(row).port, portsAfter[row]) << row;
        EXPECT_EQ(At(row).channel, channelsAfter[row]) << row;
    }
    // Without Alt only the row changes.
    m_dialog.SetPortChannel(0, 5, 5, false);
    EXPECT_EQ(At(0).port, 5);
    EXPECT_EQ(At(1).port, 1);
}

TEST_F(InstDlgTest, ThePercussionMarkKeepsTheDrumNotes)
{
    const int drums = RowNamed("Drums");
    ASSERT_GE(drums, 0);
    ASSERT_EQ(At(drums).kind, kTrackPercussion);
    At(drums).drums[0].note = 99; // the user's own first slot
    m_dialog.ClickCell(int16_t(drums), CInstDlg::kPercussion, false);
    EXPECT_EQ(At(drums).kind, 0);
    EXPECT_EQ(At(drums).drums[0].note, 99);
    m_dialog.ClickCell(int16_t(drums), CInstDlg::kPercussion, false);
    EXPECT_EQ(At(drums).kind, kTrackPercussion);
    EXPECT_EQ(At(drums).drums[0].note, 99);
    // A pitched entry without drum notes gets the drum map's notes when marked.
    const int piano = RowNamed("Piano");
    m_dialog.ClickCell(int16_t(piano), CInstDlg::kPercussion, false);
    EXPECT_EQ(At(piano).kind, kTrackPercussion);
    EXPECT_NE(At(piano).drums[0].note, 0);
}

TEST_F(InstDlgTest, NamesAreTypedInPlaceCutOnStoringAndTabWrapsFromTheLastRow)
{
    const int16_t last = int16_t(Inst().GetCount() - 1);
    m_dialog.ClickCell(last, CInstDlg::kNameColumn, false);
    ASSERT_TRUE(m_dialog.IsTextOpen());
    EXPECT_EQ(m_dialog.GetEditText(), "Xylophone");
    Type("Contrabass Clarinet in Bb");                      // the first key replaces the whole text
    EXPECT_TRUE(m_dialog.OnKey(9, 0));                      // Tab: the same half of the first row
    EXPECT_STREQ(At(last).name, "Contrabass Clarinet in "); // 23 characters
    EXPECT_EQ(m_dialog.GetEditRow(), 0);
    EXPECT_EQ(m_dialog.GetEditText(), "Alto");
    EXPECT_EQ(m_dialog.GetGrid().m_topRow, 0);

    m_dialog.ClickCell(1, CInstDlg::kNameColumn, true); // the abbreviation
    EXPECT_FALSE(m_dialog.IsNameHalf());
    Type("Alto Flute");
    EXPECT_TRUE(m_dialog.OnKey(13, 0));
    EXPECT_FALSE(m_dialog.IsTextOpen());
    EXPECT_STREQ(At(1).abbreviation, "Alto Fl");
    EXPECT_STREQ(At(1).name, "Alto Flute");
    EXPECT_TRUE(Inst().IsModified());
    // The preset's whole long name stays until it is edited.
    EXPECT_STREQ(At(RowNamed("Contrabass Clarinet in Bb")).name, "Contrabass Clarinet in Bb");
}

TEST_F(InstDlgTest, TheEditBoxLiesOverTheHalfTakesTypedKeysAndScrollsWithTheGrid)
{
    m_dialog.ClickCell(1, CInstDlg::kNameColumn, true); // the abbreviation of row 1
    ASSERT_NE(m_dialog.GetEditBox(), nullptr);
    QLineEdit* edit = m_dialog.GetEditBox()->GetEdit();
    ASSERT_NE(edit, nullptr);
    QRect cell;
    m_dialog.GetGrid().GetCellRect(1, CInstDlg::kNameColumn, cell);
    EXPECT_EQ(edit->x(), cell.left() + 3);
    EXPECT_GT(edit->y(), cell.top());
    EXPECT_EQ(edit->selectedText(), edit->text()); // all of it, so the first key replaces it
    EXPECT_EQ(edit->parentWidget(), m_dialog.GetWidget());

    // Keys typed into the box itself pass the dialog first: Tab stays the dialog's. Each key
    // event lies where the one before it lay, as the window system's own often do.
    std::optional<QKeyEvent> key;
    for (QChar c : QStringLiteral("Ob")) {
        key.emplace(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &*key);
    }
    EXPECT_EQ(m_dialog.GetEditText(), "Ob");
    EXPECT_TRUE(m_dialog.OnKey(8, 0)); // Backspace reaches the box as the key it is
    EXPECT_EQ(m_dialog.GetEditText(), "O");
    key.emplace(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(m_dialog.GetEditBox()->GetEdit(), &*key);
    EXPECT_STREQ(At(1).abbreviation, "O");
    EXPECT_EQ(m_dialog.GetEditRow(), 2);

    // Scrolled out of the grid's band the box is parked with its text; back in view it returns.
    const int16_t visible = m_dialog.GetGrid().m_visibleRows;
    m_dialog.m_currentControl = CInstDlg::kScroll;
    m_dialog.SetScrollPos(CInstDlg::kScroll, int16_t(visible + 3));
    ASSERT_NE(m_dialog.GetEditBox(), nullptr);
    EXPECT_TRUE(m_dialog.GetEditBox()->IsParked());
    m_dialog.SetScrollPos(CInstDlg::kScroll, 0);
    EXPECT_FALSE(m_dialog.GetEditBox()->IsParked());
    m_dialog.GetGrid().GetCellRect(2, CInstDlg::kNameColumn, cell);
    EXPECT_EQ(m_dialog.GetEditBox()->GetEdit()->x(), cell.left() + 3);
    m_dialog.m_currentControl = 0;
    m_dialog.CloseField();
    EXPECT_EQ(m_dialog.GetEditBox(), nullptr);
}

TEST_F(InstDlgTest, NumberColumnsStoreIntoTheirFields)
{
    struct Case
    {
        int16_t column;
        int16_t value;
        int16_t TInstrument::*field;
    };
    const Case kCases[] = {
        {CInstDlg::kTranspose, -12, &TInstrument::playTranspose},
        {CInstDlg::kLow, 40, &TInstrument::low},
        {CInstDlg::kHigh, 90, &TInstrument::high},
        {CInstDlg::kVoices, 3, &TInstrument::voices},
        {CInstDlg::kSteps, 7, &TInstrument::steps},
    };
    for (const Case& c : kCases) {
        m_dialog.ClickCell(4, c.column, false);
        m_dialog.OnNumberChanged(c.value);
        EXPECT_EQ(At(4).*c.field, c.value) << c.column;
        m_dialog.CloseField();
    }
}

TEST(PercDlg, ADraggedSlotTakesTheDropRowAndTheSlotsBetweenMoveByOne)
{
    struct Case
    {
        int16_t from, to;
        uint8_t expected[5];
    };
    const Case kCases[] = {
        {0, 3, {2, 3, 4, 1, 5}},
        {3, 0, {4, 1, 2, 3, 5}},
        {2, 2, {1, 2, 3, 4, 5}},
        {1, 20, {1, 2, 3, 4, 5}}, // released outside the rows
    };
    for (const Case& c : kCases) {
        CPercDlg dialog;
        TInstrument entry{};
        for (int n = 0; n < 5; ++n)
            entry.drums[n].note = uint8_t(n + 1);
        dialog.SetEntry(entry);
        dialog.MoveSlot(c.from, c.to);
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(dialog.GetEntry().drums[n].note, c.expected[n]) << c.from << "->" << c.to;
    }
}

} // namespace

// The Record Options and Metronome dialogs: a chord played sets the split key, the transcription
// switches follow each other, OK stores the settings and Cancel restores them.
#include "ModalAnswer.h"

#include "sequencer/MidiPreferences.h"
#include "sequencer/Queue.h"
#include "editing/Preferences.h"
#include "shell/dialogs/MetroDlg.h"
#include "shell/dialogs/RecordDlg.h"

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>

namespace {

class RecordDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = gPreferences;
        gCurrentInputQueue = &gInputQueue;
        gInputQueue.Clear();
    }
    void TearDown() override
    {
        gPreferences = m_saved;
        gInputQueue.Clear();
    }
    static void Click(CStdDlg& dlg, int id)
    {
        static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click();
    }
    static void Key(uint8_t status, uint8_t key)
    {
        const TMidiEvent event{0, status, key, 90, 0};
        gInputQueue.PutEvent(&event);
    }

    TPreferences m_saved;
};

TEST_F(RecordDlgTest, APlayedChordSetsTheSplitKeyOnceReleased)
{
    gPreferences.recordSplit = 1;
    gPreferences.splitPoint = 60;
    CRecordDlg dlg;
    ASSERT_TRUE(dlg.Create(CRecordDlg::kTemplateId));
    // C3, E3 and G3 (MIDI 48, 52, 55) pressed in any order.
    for (uint8_t key : {52, 48, 55})
        Key(0x90, key);
    dlg.OnPoll();
    EXPECT_EQ(dlg.m_splitKey, 60) << "keys still held";
    for (uint8_t key : {55, 52, 48})
        Key(0x80, key);
    dlg.OnPoll();
    EXPECT_EQ(dlg.m_splitKey, 48);
    EXPECT_EQ(dlg.GetNumber(4), 48);
    Click(dlg, IDOK);
    EXPECT_EQ(gPreferences.splitPoint, 48);
    dlg.DestroyWindow();
}

TEST_F(RecordDlgTest, OneVoicePerStaffTurnsAutoTranscribeOn)
{
    gPreferences.autoTranscribe = 0;
    gPreferences.oneVoicePerStaff = 0;
    gPreferences.recordFilterMode = 0;
    {
        CRecordDlg dlg;
        ASSERT_TRUE(dlg.Create(CRecordDlg::kTemplateId));
        EXPECT_FALSE(dlg.GetDlgItem(10)->isEnabled()) << "All records everything: no filters";
        EXPECT_FALSE(dlg.GetDlgItem(6)->isEnabled()) << "no transcription: no voice setting";
        Click(dlg, 8); // Only
        EXPECT_TRUE(dlg.GetDlgItem(10)->isEnabled());
        // The voice box toggled (its accelerator reaches it even while it is disabled).
        dlg.SetCheck(6, 1);
        dlg.OnControl(6);
        EXPECT_TRUE(dlg.IsChecked(5));
        EXPECT_TRUE(dlg.GetDlgItem(6)->isEnabled());
        Click(dlg, 5); // AutoTranscribe off: the voice box stays checked but disabled
        EXPECT_TRUE(dlg.IsChecked(6));
        EXPECT_FALSE(dlg.GetDlgItem(6)->isEnabled());
        Click(dlg, 5);
        Click(dlg, 11); // Program Changes toggled
        Click(dlg, IDOK);
        dlg.DestroyWindow();
    }
    EXPECT_EQ(gPreferences.autoTranscribe, 1);
    EXPECT_EQ(gPreferences.oneVoicePerStaff, 1);
    EXPECT_EQ(gPreferences.recordFilterMode, 1);
    EXPECT_EQ(gPreferences.recordFilter[kFilterProgram],
              m_saved.recordFilter[kFilterProgram] ? 0 : 1);
    // The sequencer's copy follows when the dialog is run from its command.
    AnswerNextModal(true);
    EXPECT_TRUE(CRecordDlg::RunRecordOptions());
    EXPECT_TRUE(gMidiPreferences.autoTranscribe);
    EXPECT_EQ(gMidiPreferences.recordMode, kRecordOnly);
}

TEST_F(RecordDlgTest, MetronomeCancelRestoresEverySetting)
{
    gPreferences.accentClick.velocity = 100;
    gPreferences.normalClick.duration = 40;
    {
        CMetroDlg dlg;
        ASSERT_TRUE(dlg.Create(CMetroDlg::kTemplateId));
        EXPECT_EQ(dlg.ListGetCount(3), 16);
        EXPECT_EQ(dlg.ListGetCount(6), 128);
        EXPECT_EQ(dlg.ListGetCurSel(6), gPreferences.accentClick.note);
        dlg.DestroyWindow();
    }

    AnswerNextModal(false);
    const TPreferences before = gPreferences;
    EXPECT_FALSE(CMetroDlg::RunMetronomeDialog());
    EXPECT_EQ(std::memcmp(&before, &gPreferences, sizeof before), 0);
    EXPECT_EQ(gMidiPreferences.accentClick.velocity, 100);
    EXPECT_EQ(gMidiPreferences.normalClick.length, 40);
}

} // namespace

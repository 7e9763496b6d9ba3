// Command states: the Undo and Redo texts, what the sequencer's running disables, the view
// toggles' check marks, and commands that are not part of the program yet.
#include "TaskFixture.h"

#include "editing/CommandIds.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/ui/Menu.h"

namespace {

class CommandStatesTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        Build({"tracks 2 bars 2", "0 0: n60 n62", "1 1: r/1"});
    }

    struct TState
    {
        bool enabled;
        bool checked;
        std::string text;
    };
    // The state a menu item with the id and text gets from the update handler.
    TState Update(int id, void (CZinDoc::*handler)(CCmdUI*), const char* text = "Item")
    {
        CMenu menu;
        menu.AppendCommand(UINT(id), text);
        CCmdUI request;
        request.m_nID = UINT(id);
        request.m_pMenu = &menu;
        (Doc().*handler)(&request);
        const UINT state = menu.GetMenuState(0, MF_BYPOSITION);
        return {(state & MF_GRAYED) == 0, (state & MF_CHECKED) != 0,
                menu.GetMenuText(0, MF_BYPOSITION)};
    }
    // The update handler of a command id of the document's menus.
    static void (CZinDoc::*HandlerOf(int id))(CCmdUI*)
    {
        if (id >= 33000 && id <= 33016)
            return &CZinDoc::OnUpdatePage;
        if (id >= 34000 && id <= 34012)
            return &CZinDoc::OnUpdateMeasure;
        if (id >= 35000 && id <= 35907)
            return &CZinDoc::OnUpdateNotes;
        if ((id >= 36000 && id <= 36015) || (id >= 36300 && id <= 36304))
            return &CZinDoc::OnUpdateView;
        return &CZinDoc::OnUpdateEdit;
    }
    // Every id of the edit, page, measure and notes menus.
    static std::vector<int> EditingIds()
    {
        std::vector<int> ids = {57632, 57634, 57635, 57637, 57639, 57642, 57643, 57644};
        for (int id = 32872; id <= 32877; ++id)
            ids.push_back(id);
        for (int id = 33000; id <= 33016; ++id)
            ids.push_back(id);
        for (int id = 34000; id <= 34012; ++id)
            ids.push_back(id);
        for (int id = 35000; id <= 35907; ++id)
            ids.push_back(id);
        return ids;
    }
};

TEST_F(CommandStatesTest, UndoItemNamesTheLastTaskWithItsAccelerator)
{
    TState undo = Update(57643, &CZinDoc::OnUpdateEdit, "&Undo\tCtrl+Z");
    EXPECT_FALSE(undo.enabled);
    EXPECT_EQ(undo.text, "&Undo \tCtrl+Z");

    SelectBars(0, 0, 0, 0);
    Run(MakeTask(35000));
    undo = Update(57643, &CZinDoc::OnUpdateEdit, "&Undo\tCtrl+Z");
    EXPECT_TRUE(undo.enabled);
    EXPECT_EQ(undo.text, "&Undo Transpose\tCtrl+Z");
    TState redo = Update(57644, &CZinDoc::OnUpdateEdit, "&Redo\tCtrl+Shift+Z");
    EXPECT_FALSE(redo.enabled);

    Command(57643);
    redo = Update(57644, &CZinDoc::OnUpdateEdit, "&Redo\tCtrl+Shift+Z");
    EXPECT_TRUE(redo.enabled);
    EXPECT_EQ(redo.text, "&Redo Transpose\tCtrl+Shift+Z");
    undo = Update(57643, &CZinDoc::OnUpdateEdit, "&Undo\tCtrl+Z");
    EXPECT_FALSE(undo.enabled);
    EXPECT_EQ(undo.text, "&Undo \tCtrl+Z");
}

TEST_F(CommandStatesTest, ATaskWithoutANameLeavesOnlyThePrefix)
{
    SelectBars(0, 0, 0, 0);
    Run(MakeTask(0));
    EXPECT_EQ(Update(57643, &CZinDoc::OnUpdateEdit, "&Undo\tCtrl+Z").text, "&Undo \tCtrl+Z");
}

TEST_F(CommandStatesTest, DuringPlaybackOnlySetToVoiceStaysWhileNothingIsSelected)
{
    SetPlaying(1);
    for (int id : EditingIds()) {
        const bool voice = id >= 35900 && id <= 35907;
        EXPECT_EQ(Update(id, HandlerOf(id)).enabled, voice) << id;
    }
    SelectBars(0, 0, 0, 0);
    ASSERT_GT(Selection().GetItemCount(), 0);
    for (int id : EditingIds())
        EXPECT_FALSE(Update(id, HandlerOf(id)).enabled) << id;
}

TEST_F(CommandStatesTest, DuringPlaybackViewTogglesKeepTheirChecksAndPlayStylesStay)
{
    Command(36003); // Margin on
    Command(36302); // In Swing
    SetPlaying(1);
    const TState margin = Update(36003, &CZinDoc::OnUpdateView);
    EXPECT_FALSE(margin.enabled);
    EXPECT_TRUE(margin.checked);
    const TState swing = Update(36302, &CZinDoc::OnUpdateView);
    EXPECT_TRUE(swing.enabled);
    EXPECT_TRUE(swing.checked);
    const TState written = Update(36303, &CZinDoc::OnUpdateView);
    EXPECT_TRUE(written.enabled);
    EXPECT_FALSE(written.checked);
    EXPECT_TRUE(Update(36304, &CZinDoc::OnUpdateView).checked); // a new score plays repeats
}

TEST_F(CommandStatesTest, SelectAllIsOfferedAndCountsEveryItem)
{
    EXPECT_TRUE(Update(57642, &CZinDoc::OnUpdateEdit).enabled);
    Command(57642);
    EXPECT_EQ(Selection().GetItemCount(), 3);
    EXPECT_EQ(Selection().GetNoteCount(), 3);
    EXPECT_TRUE(m_shell.Received(kWindowPianoRoll, 4330));
}

TEST_F(CommandStatesTest, RedrawPageIsAlwaysOffered)
{
    SelectBars(0, 0, 0, 0);
    EXPECT_TRUE(Update(33012, &CZinDoc::OnUpdatePage).enabled);
}

TEST_F(CommandStatesTest, NotesCommandsWithTasksAreOfferedForSelectedNotes)
{
    // Nothing selected: none of them.
    for (int id : {35700, 35708, 35800, 35801, 35100})
        EXPECT_FALSE(Update(id, HandlerOf(id)).enabled) << id;
    SelectBars(0, 0, 0, 0);
    // Notate As, Transcribe, Notes to Raw and the Delete items run their tasks on the notes.
    for (int id : {35700, 35708, 35800, 35801, 35100, 35101, 35102})
        EXPECT_TRUE(Update(id, HandlerOf(id)).enabled) << id;
    Command(35801);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(CommandStatesTest, SetToVoiceWithoutASelectionMakesTheVoiceCurrent)
{
    Command(35902);
    EXPECT_EQ(Doc().GetCursor().voice, 2);
    EXPECT_EQ(Doc().GetCursor().allVoices, 0);
    Command(4906);
    EXPECT_EQ(Doc().GetCursor().allVoices, 1);
}

TEST_F(CommandStatesTest, ViewTogglesFlipTheirSwitches)
{
    struct Case
    {
        int id;
        uint8_t TScoreSwitches::*field;
    };
    const Case kCases[] = {
        {36003, &TScoreSwitches::showMargin},
        {36009, &TScoreSwitches::filledMeasureRests},
        {36010, &TScoreSwitches::systemSeparations},
        {36015, &TScoreSwitches::voicesInColours},
        {36004, &TScoreSwitches::rulers},
        {36304, &TScoreSwitches::playRepeats},
    };
    for (const Case& c : kCases) {
        const uint8_t before = Score().Switches().*c.field;
        Command(c.id);
        EXPECT_NE(Score().Switches().*c.field != 0, before != 0) << c.id;
        EXPECT_EQ(Update(c.id, &CZinDoc::OnUpdateView).checked, before == 0) << c.id;
    }
}

// A change of the track settings recomputes which tracks play from their mute and solo switches,
// tells the track list and the piano roll, and marks the score changed.
TEST_F(CommandStatesTest, TrackSettingsChangedRecomputesWhichTracksPlay)
{
    Score().GetTrack(0)->Rec().trackFlags |= kTrackPlays;
    Score().GetTrack(1)->Rec().trackFlags |= kTrackPlays | kTrackSolo;
    Command(kCmdTracksChanged);
    EXPECT_EQ(Score().GetTrack(0)->Rec().trackFlags & kTrackPlays, 0);
    EXPECT_NE(Score().GetTrack(1)->Rec().trackFlags & kTrackPlays, 0);
    EXPECT_TRUE(m_shell.Received(kWindowTrackList, kCmdTracksChanged));
    EXPECT_TRUE(m_shell.Received(kWindowPianoRoll, kCmdTracksChanged));
    EXPECT_TRUE(Doc().IsModified());

    Score().GetTrack(1)->Rec().trackFlags &= uint8_t(~kTrackSolo);
    Score().GetTrack(1)->Rec().trackFlags |= kTrackMuted;
    Command(kCmdTracksChanged);
    EXPECT_NE(Score().GetTrack(0)->Rec().trackFlags & kTrackPlays, 0);
    EXPECT_EQ(Score().GetTrack(1)->Rec().trackFlags & kTrackPlays, 0);
}

} // namespace

TEST_F(CommandStatesTest, DuringPlaybackTheUndoItemsStillNameThisScoresTasks)
{
    // The menu bar is shared by every open score: a text left from another score's update
    // must not stay while this one plays.
    SelectBars(0, 0, 0, 0);
    Run(MakeTask(35000));
    SetPlaying(1);
    TState undo = Update(57643, &CZinDoc::OnUpdateEdit, "&Undo Paste\tCtrl+Z");
    EXPECT_FALSE(undo.enabled);
    EXPECT_EQ(undo.text, "&Undo Transpose\tCtrl+Z");
    TState redo = Update(57644, &CZinDoc::OnUpdateEdit, "&Redo Paste\tCtrl+Shift+Z");
    EXPECT_FALSE(redo.enabled);
    EXPECT_EQ(redo.text, "&Redo \tCtrl+Shift+Z");
}

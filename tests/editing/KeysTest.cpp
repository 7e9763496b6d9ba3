// Typed keys as document commands.
#include "TaskFixture.h"

#include "platform/KeyState.h"
#include "platform/ui/UiDefs.h"
#include "sequencer/TapeDeck.h"
#include "editing/Preferences.h"

namespace {

// Checks which command number HandleKey returns for a typed character, and where the key's effect
// shows up: in the application's key list, in a transport broadcast or in the cursor position. The
// outcome depends on the selection, the noted Shift and Control state, the space preference and
// whether playback runs, so each test sets these before sending a key. The key state and the
// preference outlive a test, which is why TearDown puts them back.
class KeysTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        Build({"tracks 1 bars 2", "0 0: n60 n62 r", "0 1: n64"});
        m_spaceFromCursor = gPreferences.spaceFromCursor;
    }
    void TearDown() override
    {
        NoteKeyState(VK_SHIFT, false);
        NoteKeyState(VK_CONTROL, false);
        gPreferences.spaceFromCursor = m_spaceFromCursor;
        TaskFixture::TearDown();
    }
    uint8_t m_spaceFromCursor = 0;
};

TEST_F(KeysTest, NoteKeysActOnSelectedNotes)
{
    SelectBars(0, 0, 0, 0);
    ASSERT_GT(Selection().GetNoteCount(), 0);
    struct Case
    {
        int character;
        bool shift;
        int command;
    };
    // Backspace comes last: its Clear deletes the selected notes.
    const Case kCases[] = {
        {'4', false, 1003}, {'8', false, 1004}, {'6', false, 1005}, {'5', false, 1006},
        {'0', false, 1000}, {'3', false, 0},    {'7', false, 0},    {'s', false, 1022},
        {'S', false, 1022}, {'F', false, 1023}, {'N', false, 1024}, {'G', false, 1020},
        {'R', false, 4908}, {'T', false, 1106}, {'.', false, 4004}, {'O', false, 4912},
        {'O', true, 4913},  {28, false, 1530},  {31, false, 1533},  {8, false, 57632},
    };
    for (const Case& c : kCases) {
        // The commands change the notes (and some, the tuplet among them, end the selection):
        // each key starts afresh.
        Build({"tracks 1 bars 2", "0 0: n60 n62 r", "0 1: n64"});
        SelectBars(0, 0, 0, 0);
        NoteKeyState(VK_SHIFT, c.shift);
        // Emptied per case because '3' leaves an entry behind; without this the count for '7'
        // would be 2, not 1.
        m_app.keys.clear();
        EXPECT_EQ(Doc().HandleKey(c.character, 0), c.command) << c.character;
        // A key that gives no command goes on to the application.
        EXPECT_EQ(m_app.keys.size(), c.command == 0 ? 1u : 0u) << c.character;
    }
}

TEST_F(KeysTest, SpacePlaysFromTheCursorOrFromTheBeginning)
{
    struct Case
    {
        bool fromCursor;
        bool ctrl;
        int command;
    };
    const Case kCases[] = {
        {true, false, 2502},
        {true, true, 2504},
        {false, false, 2504},
    };
    for (const Case& c : kCases) {
        gPreferences.spaceFromCursor = c.fromCursor ? 1 : 0;
        NoteKeyState(VK_CONTROL, c.ctrl);
        // The second and third cases both expect 2504, so a broadcast left from the second would
        // let the third pass without sending anything.
        m_shell.broadcasts.clear();
        EXPECT_EQ(Doc().HandleKey(' ', 0), c.command);
        EXPECT_TRUE(m_shell.Received(kWindowTransport, c.command));
    }
}

TEST_F(KeysTest, AStartKeyWhilePlayingStopsThePlayedDocument)
{
    gTapeDeck.SetDocument(&Doc()); // the transport plays the active score
    SetPlaying(2);
    // The return value still names the start command, 2502, while the transport receives the stop,
    // 2501.
    EXPECT_EQ(Doc().HandleKey(';', 0), 2502);
    EXPECT_TRUE(m_shell.Received(kWindowTransport, 2501));
    EXPECT_FALSE(m_shell.Received(kWindowTransport, 2502));
    EXPECT_EQ(Doc().HandleKey(13, 0), 2501);
    SetPlaying(0);
    // The deck is global and would otherwise keep a pointer to this test's document.
    gTapeDeck.SetDocument(nullptr);
}

TEST_F(KeysTest, ArrowsMoveTheCaretWithoutASelectionAndNudgeWithOne)
{
    Doc().GetCursor().position = 500;
    // Zero here does not mean the key did nothing: the caret steps by 10, from 500 to 490 and
    // back.
    EXPECT_EQ(Doc().HandleKey(28, 0), 0);
    EXPECT_EQ(Doc().GetCursor().position, 490);
    EXPECT_EQ(Doc().HandleKey(29, 0), 0);
    EXPECT_EQ(Doc().GetCursor().position, 500);
    SelectBars(0, 0, 1, 1);
    EXPECT_EQ(Doc().HandleKey(28, 0), 1530);
    // With notes selected the same key returns 1530 and the caret stays at 500.
    EXPECT_EQ(Doc().GetCursor().position, 500);
}

TEST_F(KeysTest, LettersWithoutASelectionGoToTheApplication)
{
    EXPECT_EQ(Doc().HandleKey('S', 0), 0);
    // Stops the test before keys[0] is read from an empty list.
    ASSERT_EQ(m_app.keys.size(), 1u);
    EXPECT_EQ(m_app.keys[0], 'S');
}

} // namespace

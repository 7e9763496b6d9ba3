/*
 * Checks the message box, beep and serial number helpers through recorded calls and queued
 * answers. The list of recorded boxes outlives a test, so the tests that read it clear it first
 * and again at the end.
 */
#include "foundation/Messages.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

TEST(Messages, CaptionAndIconBySeverity)
{
    struct Case {
        int16_t severity;
        unsigned flags;
        const char* caption;
        unsigned shownFlags;
    };
    // Severities 0 to 2 add a caption and an icon to the caller's flags; 3 and -1 leave the
    // caption empty and the flags as passed.
    const Case kCases[] = {
        {0, MB_OK, "Note", MB_OK | MB_ICONINFORMATION},
        {1, MB_OKCANCEL, "Stop", MB_OKCANCEL | MB_ICONSTOP},
        {2, MB_YESNO, "Caution", MB_YESNO | MB_ICONEXCLAMATION},
        {3, MB_YESNOCANCEL | MB_DEFBUTTON2, "", MB_YESNOCANCEL | MB_DEFBUTTON2},
        {-1, MB_OK, "", MB_OK},
    };
    for (const Case& c : kCases) {
        ClearRecordedMessageBoxes();
        ShowMessage(c.severity, "text", c.flags);
        ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
        const TRecordedMessageBox& box = GetRecordedMessageBoxes()[0];
        EXPECT_EQ(box.text, "text");
        EXPECT_EQ(box.caption, c.caption) << c.severity;
        EXPECT_EQ(box.flags, c.shownFlags) << c.severity;
    }
    ClearRecordedMessageBoxes();
}

TEST(Messages, TextByIdAndTheAnswer)
{
    ClearRecordedMessageBoxes();
    QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(ShowMessageId(1, 10018, MB_YESNO), IDNO);
    ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "Music font not found!");
    // An id without a text still shows a box, only an empty one.
    ShowMessageId(0, 31999, MB_OK);
    EXPECT_EQ(GetRecordedMessageBoxes()[1].text, "");
    ClearRecordedMessageBoxes();
}

TEST(Messages, BeepIsRecordedInTestMode)
{
    int before = GetRecordedBeepCount();
    Beep();
    EXPECT_EQ(GetRecordedBeepCount(), before + 1);
}

TEST(Messages, SerialNumbersGrow)
{
    int32_t first = NextSerial();
    // Only a lower bound is checked, since earlier calls in the same process may have taken
    // numbers.
    EXPECT_GE(first, 59424);
    EXPECT_EQ(NextSerial(), first + 1);
}

// The folder chooser: only a chosen folder that fits the caller's buffer replaces what it holds.
#include "platform/FileDialog.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/UiDefs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(FolderDialog, OnlyAChosenFolderThatFitsReplacesTheBuffer)
{
    // No answer stands for a cancelled chooser. The last folder has exactly kBufferSize
    // characters, one too many once the terminating zero is counted.
    const struct
    {
        std::optional<std::string> answer;
        INT_PTR result;
        std::string held;
    } kCases[] = {
        {std::nullopt, IDCANCEL, "/home/scores"},
        {std::string("/tmp/elsewhere"), IDOK, "/tmp/elsewhere"},
        {std::string(CFolderDialog::kBufferSize, 'a'), IDCANCEL, "/home/scores"},
    };
    for (const auto& c : kCases) {
        char buffer[CFolderDialog::kBufferSize] = "/home/scores";
        // Recorded dialogs pile up across rounds, so without this the count of one below would
        // fail from the second round on.
        ClearRecordedFileDialogs();
        QueueFileDialogAnswer(c.answer);
        CFolderDialog dialog(buffer);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(std::string(buffer), c.held);
        ASSERT_EQ(GetRecordedFileDialogs().size(), 1u);
        // The chooser is opened at the folder the buffer held beforehand.
        EXPECT_EQ(GetRecordedFileDialogs()[0].folder, "/home/scores");
        EXPECT_EQ(GetRecordedFileDialogs()[0].title, "Choose folder");
    }
}

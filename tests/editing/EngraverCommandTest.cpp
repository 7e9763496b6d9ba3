// The page command that edits the document's engraver settings (33016) through the Engraver
// Settings dialog: OK keeps the dialog's settings and marks the score changed; Cancel leaves both
// alone.
#include "TaskFixture.h"

#include "notation/EngraverSettings.h"
#include "shell/ModalAnswer.h"

#include <cstring>

namespace {

class EngraverCommandTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        Build({"tracks 1 bars 2", "0 0: n60 n62"});
        Doc().MarkModified(false);
    }
};

TEST_F(EngraverCommandTest, OkKeepsTheSettingsAndMarksTheScoreChanged)
{
    EXPECT_TRUE(IsCommandRouted(kCmdEngraverSettings));
    const TEngraverSettings before = Doc().GetEngraver();
    AnswerNextModal(false);
    Command(kCmdEngraverSettings);
    EXPECT_EQ(std::memcmp(&Doc().GetEngraver(), &before, sizeof before), 0);
    EXPECT_FALSE(Doc().IsModified());

    AnswerNextModal(true);
    Command(kCmdEngraverSettings);
    EXPECT_EQ(std::memcmp(&Doc().GetEngraver(), &before, sizeof before), 0);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetUndoCount(), 0);
}

} // namespace

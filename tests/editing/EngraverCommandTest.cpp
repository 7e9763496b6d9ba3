// The page command that edits the document's engraver settings (33016): OK keeps the dialog's
// settings and marks the score changed; Cancel leaves both alone.
#include "TaskFixture.h"

#include "notation/EngraverSettings.h"
#include "notation/ItemDialogs.h"

#include <cstring>

namespace {

// Answers the engraver dialog: OK with two staff spaces between staves, or Cancel.
class CEngraverAnswer : public IItemDialogs
{
public:
    bool ok = false;
    int runs = 0;
    bool RunEngraver(TEngraverSettings& settings) override
    {
        ++runs;
        if (ok)
            settings.m_staffSpace = 240;
        return ok;
    }
};

class EngraverCommandTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        SetItemDialogs(&m_dialogs);
        Build({"tracks 1 bars 2", "0 0: n60 n62"});
        Doc().MarkModified(false);
    }
    void TearDown() override
    {
        SetItemDialogs(nullptr);
        TaskFixture::TearDown();
    }
    CEngraverAnswer m_dialogs;
};

TEST_F(EngraverCommandTest, OkKeepsTheSettingsAndMarksTheScoreChanged)
{
    EXPECT_TRUE(IsCommandRouted(kCmdEngraverSettings));
    const TEngraverSettings before = Doc().GetEngraver();
    Command(kCmdEngraverSettings);
    EXPECT_EQ(m_dialogs.runs, 1);
    EXPECT_EQ(std::memcmp(&Doc().GetEngraver(), &before, sizeof before), 0);
    EXPECT_FALSE(Doc().IsModified());

    m_dialogs.ok = true;
    Command(kCmdEngraverSettings);
    EXPECT_EQ(Doc().GetEngraver().m_staffSpace, 240);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().GetUndoCount(), 0);
}

} // namespace

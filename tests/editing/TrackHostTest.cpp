// What a track tells the program reaches it: a port chosen for a track marks its document
// modified and tells the application (the track window repaints, a port was chosen); editing the
// track's name opens "Setup Track..." on its document.
#include "TaskFixture.h"

#include "platform/ui/DialogAnswers.h"

#include "model/Devices.h"
#include "model/Track.h"
#include "resources/CommandIds.h"

namespace {

// The application's notifications a chosen port sends: the track window repaints, a port was
// chosen.

// The output port list with its pop-up port chooser answering the list's first port: the
// model's pop-up choosers are not part of the program yet.
class CAnsweringPorts : public IDevices
{
public:
    explicit CAnsweringPorts(IDevices& list) : m_list(list) {}
    int16_t GetCount() const override { return m_list.GetCount(); }
    uint16_t GetIdAt(int index) const override { return m_list.GetIdAt(index); }
    bool ChoosePort(int, int, int16_t& port, int16_t) override
    {
        if (cancel)
            return false;
        port = int16_t(m_list.GetIdAt(0));
        return true;
    }
    bool cancel = false;

private:
    IDevices& m_list;
};

class TrackHostTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        if (m_ports)
            SetOutputPorts(m_ports);
        TaskFixture::TearDown();
    }
    // The port chooser answers until the test ends.
    void AnswerPortChooser()
    {
        m_ports = &GetOutputPorts();
        m_answering = std::make_unique<CAnsweringPorts>(*m_ports);
        SetOutputPorts(m_answering.get());
    }

    IDevices* m_ports = nullptr;
    std::unique_ptr<CAnsweringPorts> m_answering;
};

TEST_F(TrackHostTest, ChoosingATracksPortMarksItsDocumentModifiedAndTellsTheApplication)
{
    Build({"tracks 2 bars 2"});
    Doc().MarkModified(false);
    AnswerPortChooser();
    CTrack& track = *Score().GetTrack(1);
    EXPECT_TRUE(track.ChoosePort(0, 0, 0));
    EXPECT_EQ(track.GetPort(0), int16_t(GetOutputPorts().GetIdAt(0)));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(m_app.commands, (std::vector<int>{kCmdTrackOutputChanged, kCmdTrackPortChosen}));

    // A cancelled choice changes nothing and tells nobody.
    Doc().MarkModified(false);
    m_app.commands.clear();
    m_answering->cancel = true;
    EXPECT_FALSE(track.ChoosePort(0, 0, 0));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(m_app.commands.empty());
}

TEST_F(TrackHostTest, EditingTheTracksNameOpensTheTrackSetupOfItsDocument)
{
    Build({"tracks 2 bars 2"});
    // Setup Track's dialog is cancelled, not shown.
    RequireDialogAnswers(true);
    SetDialogAnswerFailureHandler([](const TDialogAnswer&, const std::string&) {});
    Score().GetTrack(1)->Edit(0, 0);
    RequireDialogAnswers(false);
    SetDialogAnswerFailureHandler({});
    EXPECT_EQ(m_shell.commands, std::vector<int>{kCmdSetupTrack});
    EXPECT_EQ(m_shell.commandDocument, &Doc());
}

} // namespace

// zinfonia: the editor.
#include "foundation/Messages.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "sequencer/ScorePortLists.h"
#include "shell/dialogs/ItemDialogHost.h"

#include <QApplication>
#include <QMainWindow>

namespace {

constexpr int16_t kMusicFontMissing = 10018; // "Music font not found!"

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The music font is registered for this process only; without it nothing can be drawn.
    if (!RegisterMusicFont()) {
        ShowMessageId(1, kMusicFontMissing, MB_OK);
        return 1;
    }
    InstallScorePortLists(); // scores see the sequencer's device list and output ports
    InstallItemDialogs();
    QMainWindow frame;
    frame.setWindowTitle("Zinfonia");
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}

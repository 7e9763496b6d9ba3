#include "model/NewScoreSettings.h"

#include "foundation/Strings.h"

#include <cstring>

namespace {

constexpr int16_t kStrTitle = 6615;
constexpr int16_t kStrComposer = 6617;
constexpr int16_t kStrCopyright = 6618;

void LoadText(int16_t id, char* field)
{
    char text[256] = {};
    LoadResString(id, text);
    std::strncpy(field, text, kNewScoreTextSize - 1);
    field[kNewScoreTextSize - 1] = 0;
}

} // namespace

TNewScoreSettings gNewScoreSettings = {kNewScorePiano, -1, 4, 0, 2, 0, 96, 0, 0, {}, {}, {}, {}};

void TNewScoreSettings::SetDefaults()
{
    std::memset(this, 0, sizeof *this);
    scoreType = kNewScorePiano;
    instrument = -1;
    meterCell = 4;
    tempoNoteCell = 2;
    tempo = 96;
    LoadText(kStrTitle, title);
    LoadText(kStrComposer, composer);
    LoadText(kStrCopyright, copyright);
}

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
    // A longer string-table text is cut to the field; the rest of the field stays zero.
    std::memset(field, 0, kNewScoreTextSize);
    std::memcpy(field, text, strnlen(text, kNewScoreTextSize - 1));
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

/*
 * Gives the answers a score gets when no document overrides them: setters and update requests do
 * nothing, and queries return fixed values.
 */
#include "model/ScoreHost.h"

namespace {

constexpr LONG kLetterWidth = 612;  // points
constexpr LONG kLetterHeight = 792; // points
constexpr LONG kDefaultMargin = 36; // points

} // namespace

void IScoreHost::SetVerseCount(int) {}

bool IScoreHost::ShowsAllVoices() const
{
    return true;
}

int IScoreHost::GetCurrentVoice() const
{
    return 0;
}

void IScoreHost::GetPaper(RECT& paper, RECT& printable) const
{
    paper = RECT{0, 0, kLetterWidth, kLetterHeight};
    // The margin comes off each side, leaving 36 to 576 across and 36 to 756 down.
    printable = RECT{kDefaultMargin, kDefaultMargin, kLetterWidth - kDefaultMargin,
                     kLetterHeight - kDefaultMargin};
}

void IScoreHost::SetPaper(const RECT&, const RECT&) {}

void IScoreHost::AddSelectionUpdate(const RECT&) {}

void IScoreHost::AddDirtyRect(int16_t, const RECT&) {}

int IScoreHost::GetAllotment(int, int, int) const
{
    return 0;
}

IScoreHost& GetDefaultScoreHost()
{
    // Built on the first call, so it is ready even during static initialisation.
    static IScoreHost host;
    return host;
}

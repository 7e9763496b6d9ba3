/*
 * Shows message boxes and hands out serial numbers. ShowMessageId loads its text from the string
 * table and passes it to ShowMessage, which picks caption and icon by severity.
 */
#include "foundation/Messages.h"

#include "foundation/Strings.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStrings.h"

#include <cstring>

namespace {

struct TSeverity
{
    int captionId;
    unsigned icon;
};
// Indexed directly by severity, so the order must match the kSeverity constants.
const TSeverity kSeverities[] = {
    {10028, MB_ICONINFORMATION},
    {10029, MB_ICONSTOP},
    {10030, MB_ICONEXCLAMATION},
};

int32_t gSerial = 59424;

} // namespace

int ShowMessage(int16_t severity, const char* text, unsigned flags)
{
    std::string caption;
    if (severity >= 0 && severity < int16_t(std::size(kSeverities))) {
        caption = GetResString(kSeverities[severity].captionId);
        flags |= kSeverities[severity].icon;
    }
    return MessageBox(text ? text : "", caption.c_str(), flags);
}

int ShowMessageId(int16_t severity, int16_t stringId, unsigned flags)
{
    char text[2048];
    // The unsigned cast keeps ids above 32767 intact: -1 becomes 65535, not a negative id.
    LoadStringA(GetProgramInstance(), static_cast<uint16_t>(stringId), text, sizeof text);
    return ShowMessage(severity, text, flags);
}

void Beep()
{
    MessageBeep(MB_ICONWARNING);
}

void Trace(const char*) {}

void NoOp() {}

void NoOp2() {}

int32_t NextSerial()
{
    return gSerial++;
}

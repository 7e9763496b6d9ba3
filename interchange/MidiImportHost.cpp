/*
 * Keeps one shared host pointer beside a built-in object whose methods do nothing or return true,
 * so callers of GetMidiImportHost need no null check.
 */
#include "interchange/MidiImportHost.h"

namespace {

IMidiImportHost gDefaultMidiImportHost;
IMidiImportHost* gMidiImportHost = nullptr;

} // namespace

bool IMidiImportHost::RunImportDialog(TImportTable&)
{
    return true;
}

void IMidiImportHost::BeginProgress(int, const std::string&, int) {}

void IMidiImportHost::SetProgress(int, const std::string&, int) {}

void IMidiImportHost::BeginWriteProgress(int) {}

void IMidiImportHost::SetWriteProgress(const std::string&, int) {}

bool IMidiImportHost::StepProgress()
{
    // The importer's layout raises kErrCancelled on false, so true lets a run finish.
    return true;
}

void IMidiImportHost::EndProgress() {}

bool IMidiImportHost::DoubleBarForKeyChanges() const
{
    return true;
}

IMidiImportHost& GetMidiImportHost()
{
    return gMidiImportHost ? *gMidiImportHost : gDefaultMidiImportHost;
}

void SetMidiImportHost(IMidiImportHost* host)
{
    gMidiImportHost = host;
}

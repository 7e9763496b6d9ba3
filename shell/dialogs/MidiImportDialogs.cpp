/*
 * Shows MIDI import and export progress through a single m_progress that both kinds of dialog
 * share, so beginning one ends the other. If a dialog can't be opened the pointer is cleared, and
 * the later calls do nothing while the work goes on.
 */
#include "shell/dialogs/MidiImportDialogs.h"

#include "editing/Preferences.h"
#include "shell/controls/ProgressDlg.h"
#include "shell/dialogs/ImportDlg.h"

#include <algorithm>

namespace {

constexpr int16_t kConvertingDialog = 255;
constexpr int16_t kWritingDialog = 268;

} // namespace

CMidiImportDialogs::CMidiImportDialogs() = default;

CMidiImportDialogs::~CMidiImportDialogs()
{
    EndProgress();
}

bool CMidiImportDialogs::RunImportDialog(TImportTable& table)
{
    return CImportDlg::Run(table);
}

void CMidiImportDialogs::BeginProgress(int captionId, const std::string& message, int range)
{
    EndProgress();
    m_progress = std::make_unique<CProgressDlg>();
    if (!m_progress->Open(kConvertingDialog)) {
        m_progress.reset();
        return;
    }
    SetProgress(captionId, message, range);
}

void CMidiImportDialogs::SetProgress(int captionId, const std::string& message, int range)
{
    if (!m_progress)
        return;
    m_progress->SetCaptionString(int16_t(captionId));
    m_progress->SetMessage(message.c_str());
    // The range is passed in 16 bits and kept at 1 or more: 0 becomes 1 and 40000 becomes 32767.
    m_progress->SetRange(0, int16_t(std::clamp(range, 1, 32767)));
    m_progress->SetPos(0);
}

void CMidiImportDialogs::BeginWriteProgress(int trackCount)
{
    EndProgress();
    m_progress = std::make_unique<CProgressDlg>();
    if (!m_progress->Open(kWritingDialog)) {
        m_progress.reset();
        return;
    }
    m_progress->SetNumber(int16_t(std::clamp(trackCount, 0, 32767)));
}

void CMidiImportDialogs::SetWriteProgress(const std::string& trackName, int range)
{
    if (!m_progress)
        return;
    m_progress->SetMessage(trackName.c_str());
    m_progress->SetRange(0, int16_t(std::clamp(range, 1, 32767)));
    m_progress->SetPos(0);
}

bool CMidiImportDialogs::StepProgress()
{
    // With no dialog the answer is true, the same as for a caller that may go on.
    return m_progress ? m_progress->StepIt() : true;
}

void CMidiImportDialogs::EndProgress()
{
    // Ending twice is harmless, which the Begin methods and the destructor rely on.
    if (!m_progress)
        return;
    m_progress->Close();
    m_progress.reset();
}

bool CMidiImportDialogs::DoubleBarForKeyChanges() const
{
    return gPreferences.doubleBarForKeys != 0;
}

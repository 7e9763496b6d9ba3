#include "shell/dialogs/ExtractPartsDlg.h"

#include "foundation/FileLocator.h"
#include "foundation/FileSpec.h"
#include "model/ZinDoc.h"
#include "shell/Extracter.h"

#include <cstring>

namespace {

constexpr int16_t kMultiRests = 5;
constexpr int16_t kMinimum = 6;
constexpr int16_t kMaximum = 7;
constexpr int kTextCreateNames = 3847;
constexpr int kTextScoreFilter = 3402;
constexpr int kTextScoreExtension = 3401;
const char kPartSuffix[] = "-part";

} // namespace

bool CExtractPartsDlg::Run(CZinDoc& document)
{
    CExtracter extracter(document);
    extracter.InitRows();
    CExtractPartsDlg dialog(document, extracter);
    if (!dialog.RunModal(kTemplateId))
        return false;
    bool any = false;
    for (const CExtracter::TRow& row : extracter.Rows())
        any = any || row.selected;
    if (!any || dialog.GetBase().empty())
        return false;
    extracter.ShowProgress(true);
    return extracter.ExtractParts(dialog.GetBase());
}

void CExtractPartsDlg::InitControls()
{
    SetCheck(kMultiRests, 1);
    SetNumber(kMinimum, 0, int16_t(m_extracter.GetMinimum()), 1, 99, 0);
    SetNumber(kMaximum, 0, int16_t(m_extracter.GetMaximum()), 2, 999, 0);
}

void CExtractPartsDlg::ReadLimits()
{
    m_extracter.SetMultiRests(m_multiRests, GetNumber(kMinimum), GetNumber(kMaximum));
    EnableItem(IDOK, m_extracter.CanExtract());
}

void CExtractPartsDlg::OnControl(int16_t id)
{
    if (id == kMultiRests)
        m_multiRests = IsChecked(kMultiRests);
    ReadLimits();
    if (id == IDOK && (!m_extracter.CanExtract() || !ChooseBaseName())) {
        // The dialog stays open.
        CStdDlg::OnControl(kMultiRests);
        return;
    }
    CStdDlg::OnControl(id);
}

bool CExtractPartsDlg::ChooseBaseName()
{
    TFileSpec spec = m_document.GetFileSpec();
    if (spec.title[0] == '\0') {
        const std::string title = m_document.GetPlainTitle();
        std::strncpy(spec.title, title.c_str(), sizeof spec.title - 1);
    }
    // The folder of the score: its path cut at its title.
    if (spec.title[0] != '\0')
        CFileLocator::CutAt(spec.path, spec.title);
    if (std::strlen(spec.title) + sizeof kPartSuffix < sizeof spec.title)
        std::strcat(spec.title, kPartSuffix);
    if (!gFileLocator.AskSaveFile(spec, kTextCreateNames, kTextScoreFilter, kTextScoreExtension))
        return false;
    // The chosen path less "-part" and the extension.
    std::string path = spec.path;
    const std::string extension = ".zin";
    if (path.size() > extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        path.resize(path.size() - extension.size());
    const std::size_t suffix = path.rfind(kPartSuffix);
    if (suffix != std::string::npos && suffix + std::strlen(kPartSuffix) == path.size())
        path.resize(suffix);
    if (path.empty())
        return false;
    m_base = path;
    return true;
}

/*
 * Asks for a folder and writes the answer back into the caller's buffer. AskFolder gets the path,
 * either from the recorded file-dialog route or from a Qt dialog, and gives nothing on cancel.
 * DoModal turns that into IDOK or IDCANCEL and touches the buffer only on success.
 */
#include "platform/ui/FolderDialog.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ui/UiDefs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr const char* kFolderTitle = "Choose folder";

std::optional<std::string> AskFolder(const std::string& start)
{
    if (IsMessageBoxTestMode()) {
        TFileDialogRequest request;
        request.title = kFolderTitle;
        request.filter = "*.";
        request.folder = start;
        request.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        return RunFileDialog(request);
    }
    // Widgets need a QApplication; with no application object, or one without widgets, the request
    // ends as a cancel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QFileDialog dialog(QApplication::activeWindow(), QString::fromLatin1(kFolderTitle));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (!start.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(start)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // encodeName reverses the decodeName used for the start folder, so paths stay in the file
    // system's encoding on both ways.
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

} // namespace

INT_PTR CFolderDialog::DoModal()
{
    if (!m_buffer)
        return IDCANCEL;
    std::optional<std::string> folder = AskFolder(m_buffer);
    // The longest path taken is 259 bytes, which leaves room for the terminating zero copied
    // below.
    if (!folder || folder->empty() || folder->size() >= std::size_t(kBufferSize))
        return IDCANCEL;
    std::memcpy(m_buffer, folder->c_str(), folder->size() + 1);
    return IDOK;
}

/*
 * Runs a file-open or file-save dialog from a request and returns the chosen path, or nothing. In
 * test mode the request is stored and the oldest queued answer is handed back; the two lists are
 * independent, so clearing the recorded requests leaves queued answers in place. Otherwise the
 * program's filter text is converted to Qt's form and the dialog is run modally over the active
 * window.
 */
#include "platform/FileDialog.h"

#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include <deque>

namespace {

std::vector<TFileDialogRequest> gRecorded;
std::deque<std::optional<std::string>> gAnswers;

QString FromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

std::vector<std::string> ConvertFileFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test is <= so that a text ending in a bar still yields its last empty part: "Library
    // Files (*.lib)|*.lib||" gives the name, the pattern and two empty parts, which the next loop
    // takes as the end.
    while (start <= filter.size()) {
        std::size_t bar = filter.find('|', start);
        if (bar == std::string::npos)
            bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::string> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& name = parts[i];
        std::string patterns = parts[i + 1];
        if (name.empty() && patterns.empty())
            break; // the closing "||"
        // Qt accepts patterns separated by spaces: "Text" with "*.txt;*.asc" becomes "Text (*.txt
        // *.asc)".
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        if (name.find("(" + patterns + ")") != std::string::npos)
            filters.push_back(name);
        else
            filters.push_back(name + " (" + patterns + ")");
    }
    return filters;
}

std::optional<std::string> RunFileDialog(const TFileDialogRequest& request)
{
    if (IsMessageBoxTestMode()) {
        gRecorded.push_back(request);
        if (gAnswers.empty())
            return std::nullopt;
        std::optional<std::string> answer = gAnswers.front();
        gAnswers.pop_front();
        return answer;
    }
    // Widgets need a QApplication; without one the call ends like a cancel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;

    QFileDialog dialog(QApplication::activeWindow(), FromWin1252(request.title));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& f : ConvertFileFilter(request.filter))
        filters << FromWin1252(f);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(FromWin1252(request.defaultExtension));
    if (!request.folder.empty())
        dialog.setDirectory(FromPath(request.folder));
    if (!request.fileName.empty())
        dialog.selectFile(FromPath(request.fileName));
    // Qt asks before overwriting by default, so a missing flag has to switch that off.
    if (!(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

const std::vector<TFileDialogRequest>& GetRecordedFileDialogs()
{
    return gRecorded;
}

void ClearRecordedFileDialogs()
{
    gRecorded.clear();
}

void QueueFileDialogAnswer(std::optional<std::string> path)
{
    gAnswers.push_back(std::move(path));
}

/*
 * Turns a requested face and pixel height into a QFont, lets the user change it and returns the
 * result as a Windows-1252 face, tenths of a point and style flags. Test mode leaves before any Qt
 * font or dialog is created, so it works without an application; outside it, a missing
 * QApplication gives the same result as a cancel.
 */
#include "platform/FontDialog.h"

#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QApplication>
#include <QFont>
#include <QFontDialog>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <deque>

namespace {

std::vector<TFontDialogRequest> gRecorded;
std::deque<std::optional<TFontDialogAnswer>> gAnswers;

bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

int GetMainWindowPixelsPerInchY()
{
    if (!HasWidgets())
        return 96;
    if (QWidget* window = QApplication::activeWindow())
        return window->logicalDpiY();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    return 96;
}

std::optional<TFontDialogAnswer> RunFontDialog(const TFontDialogRequest& request)
{
    if (IsMessageBoxTestMode()) {
        gRecorded.push_back(request);
        if (gAnswers.empty())
            return std::nullopt;
        std::optional<TFontDialogAnswer> answer = gAnswers.front();
        gAnswers.pop_front();
        return answer;
    }
    if (!HasWidgets())
        return std::nullopt;

    QFont initial = QApplication::font();
    if (!request.face.empty()) {
        initial.setFamily(FromWin1252(request.face));
        // The sign of the height is dropped: -16 at 96 pixels per inch is 16 * 72 / 96 = 12
        // points. Zero keeps the application font's size.
        if (request.height != 0 && request.pixelsPerInch > 0)
            initial.setPointSizeF(std::abs(request.height) * 72.0 / request.pixelsPerInch);
        initial.setBold(request.bold);
        initial.setItalic(request.italic);
        initial.setUnderline(request.underline);
    }
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    TFontDialogAnswer answer;
    answer.face = ToWin1252(chosen.family());
    double points = chosen.pointSizeF();
    // A font sized in pixels reports -1 points, so its size is worked out from the window's
    // resolution; 20 pixels at 96 give 15 points, stored as 150.
    if (points <= 0 && chosen.pixelSize() > 0)
        points = chosen.pixelSize() * 72.0 / GetMainWindowPixelsPerInchY();
    answer.pointSizeTenths = static_cast<int>(std::lround(points * 10));
    // Weights heavier than bold count as bold too.
    answer.bold = chosen.weight() >= QFont::Bold;
    answer.italic = chosen.italic();
    answer.underline = chosen.underline();
    return answer;
}

const std::vector<TFontDialogRequest>& GetRecordedFontDialogs()
{
    return gRecorded;
}

void ClearRecordedFontDialogs()
{
    gRecorded.clear();
}

void QueueFontDialogAnswer(std::optional<TFontDialogAnswer> answer)
{
    gAnswers.push_back(std::move(answer));
}

/*
 * Fills and paints the About box. The text getters read the program's version block afresh on each
 * call and fall back to built-in strings, and OnInitDialog puts the results into the two labels.
 * Painting has two routes: the picture control is drawn through OnDrawItem, while the dialog's own
 * paint event goes to PaintBackground, which lays down the background and the small clef icon.
 * Both take their typeface from MusicFace, so the box can be drawn before the font list exists.
 */
#include "shell/AboutDlg.h"

#include "foundation/VersionInfo.h"
#include "foundation/Window.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "platform/gdi/PainterDC.h"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cstring>

namespace {

constexpr char kDefaultProduct[] = "Zinfonia for Windows Demo";
constexpr char kDefaultVersion[] = "3.1.0";
constexpr char kDefaultNotice[] =
    "Copyright (C) Quorvanex. All rights reserved. The music font is built from Emmentaler (OFL).";
constexpr COLORREF kGradientBottom = RGB(128, 128, 200);
constexpr int kTrebleClef = 128; // the music font's treble clef

// A failed lookup and a blank value both come back as an empty string, so callers need one test
// for either before using their default.
std::string ReadVersionString(const CVersionInfo& info, const char* name)
{
    char text[256] = {};
    // One byte less than the buffer is offered, 255 of 256, which leaves the last place for the
    // terminator set below.
    uint32_t length = sizeof text - 1;
    if (!info.GetString(name, text, length))
        return {};
    text[sizeof text - 1] = 0;
    return text;
}

// The music face, or a plain serif face when the font list has not been made.
QString MusicFace()
{
    // The buffer starts zeroed, so a skipped lookup leaves an empty name and the serif face is
    // chosen.
    char face[64] = {};
    if (gFontList && gMusicFont.font >= 0)
        gFontList->GetFaceName(gMusicFont.font, face);
    return face[0] ? QString::fromLatin1(face) : QString("serif");
}

// The program's picture: its name beside a treble clef, ink on white.
void DrawPicture(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, Qt::white);
    // Everything scales with the height. At 80 pixels the clef is 60 pixels tall with its baseline
    // at 50 and its left at 13, and the name is 44 pixels tall and starts at 48.
    const int h = area.height();
    QFont music(MusicFace());
    music.setPixelSize(h * 3 / 4);
    painter.setPen(QColor(40, 40, 110));
    painter.setFont(music);
    painter.drawText(QPoint(area.left() + h / 6, area.top() + h * 5 / 8),
                     QString(QChar(kTrebleClef)));
    QFont name("serif");
    name.setPixelSize(h * 11 / 20);
    name.setItalic(true);
    painter.setFont(name);
    painter.drawText(QRect(area.left() + h * 3 / 5, area.top(), area.width() - h * 3 / 5, h),
                     Qt::AlignLeft | Qt::AlignVCenter, "Zinfonia");
}

} // namespace

CAboutDlg::CAboutDlg() = default;

std::string CAboutDlg::GetProductLine()
{
    CVersionInfo info;
    info.Load();
    std::string product = ReadVersionString(info, "ProductName");
    std::string version = ReadVersionString(info, "ProductVersion");
    // Each half falls back by itself: a block with version 2.0 but no product name gives "Zinfonia
    // for Windows Demo 2.0".
    if (product.empty())
        product = kDefaultProduct;
    if (version.empty())
        version = kDefaultVersion;
    return product + " " + version;
}

std::string CAboutDlg::GetLegalNotice()
{
    CVersionInfo info;
    info.Load();
    std::string notice = ReadVersionString(info, "LegalCopyright");
    return notice.empty() ? std::string(kDefaultNotice) : notice;
}

bool CAboutDlg::OnInitDialog()
{
    // The cast gives null for a control that is absent or no label, and then only the styling is
    // skipped.
    if (auto* product = qobject_cast<QLabel*>(GetDlgItem(kProductId))) {
        // The product line in bold, 8 point, of the interface's plain face.
        QFont bold = product->font();
        bold.setPointSize(8);
        bold.setBold(true);
        product->setFont(bold);
        product->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (auto* legal = qobject_cast<QLabel*>(GetDlgItem(kLegalId)))
        legal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetDlgItemText(kProductId, GetProductLine().c_str());
    SetDlgItemText(kLegalId, GetLegalNotice().c_str());
    CenterWindow();
    return true;
}

void CAboutDlg::OnDrawItem(int id, QPainter& painter)
{
    if (id == kPictureId) {
        QWidget* picture = GetDlgItem(kPictureId);
        // The rectangle starts at 0, 0 because the painter works in the picture control's own
        // coordinates.
        DrawPicture(painter, QRect(QPoint(0, 0), picture->size()));
    }
}

bool CAboutDlg::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    // Only the dialog's own paint event is taken here; events of child controls, and the dialog's
    // other events, go on to the base class.
    if (widget == GetWidget() && event->type() == QEvent::Paint) {
        QPainter painter(widget);
        PaintBackground(painter);
        return true;
    }
    return CDialog::HandleWidgetEvent(widget, event);
}

void CAboutDlg::PaintBackground(QPainter& painter)
{
    QWidget* dialog = GetWidget();
    if (!dialog)
        return;
    if (HasManyColors()) {
        // White down to the picture's bottom edge, then the gradient to the bottom.
        QImage surface(dialog->size(), QImage::Format_RGB32);
        surface.fill(Qt::white);
        // QRect's bottom() is the last row inside the rectangle, so one more is the first row
        // below it: top 10 and height 100 give 109, and the gradient starts at 110.
        const int split = GetItemRect(kPictureId).bottom() + 1;
        {
            // The inner block ends the device context's life before the surface is copied to the
            // dialog.
            CPainterDC dc(&surface);
            RECT lower{0, split, surface.width(), surface.height()};
            FillGradient(&dc, lower, RGB(255, 255, 255), kGradientBottom, kNoFlatColor);
        }
        painter.drawImage(0, 0, surface);
    } else {
        painter.fillRect(dialog->rect(), dialog->palette().color(QPalette::Window));
    }
    // The program's icon at the top-left corner of the hidden icon control.
    const QRect icon = GetItemRect(kIconId);
    QFont music(MusicFace());
    // A font's pixel size must be above zero, so a collapsed icon control still gets 8.
    music.setPixelSize(std::max(8, icon.height()));
    painter.setFont(music);
    painter.setPen(QColor(40, 40, 110));
    painter.drawText(QPoint(icon.left(), icon.top() + icon.height() * 3 / 4),
                     QString(QChar(kTrebleClef)));
}

/*
 * Lists the font families Qt knows, classifies a single one by its font tables, finds the family
 * Qt would substitute, and adds font files for this process. Names cross between std::string and
 * QString as Latin-1. The lookups and the registration need a QGuiApplication and return an empty
 * result, zero or false without one. Successfully loaded paths are kept in a map, so a repeated
 * registration does not load the file again.
 */
#include "platform/Fonts.h"

#include <QByteArray>
#include <QFont>
#include <QFontInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <climits>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// The folder of the running executable, with a trailing '/'.
std::string ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "./";
    path[n] = '\0';
    std::string full(path);
    // Cutting after the last slash turns "/opt/app/prog" into "/opt/app/".
    std::string::size_type slash = full.rfind('/');
    return slash == std::string::npos ? std::string("./") : full.substr(0, slash + 1);
}

// The type bits of one family: TrueType when its regular face is an outline font with
// TrueType ('glyf') or OpenType ('CFF ') outlines, raster when it is a bitmap font.
short FaceType(const QString& family)
{
    if (!QFontDatabase::isScalable(family) || QFontDatabase::isBitmapScalable(family))
        return kRasterFontType;
    QFont font(family);
    font.setPixelSize(24);
    QRawFont raw = QRawFont::fromFont(font);
    // Qt may hand back another family's face in place of the one asked for; comparing the names
    // keeps that face's tables from deciding the type.
    if (raw.isValid() && raw.familyName() == family &&
        (!raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty()))
        return kTrueTypeFontType;
    return 0;
}

std::map<std::string, int>& RegisteredFiles()
{
    // A local static is built at first use, so callers do not depend on the order of static
    // initialization.
    static std::map<std::string, int> files;
    return files;
}

} // namespace

std::vector<TSystemFace> EnumerateFontFaces()
{
    std::vector<TSystemFace> faces;
    if (!QGuiApplication::instance())
        return faces;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        QByteArray name = family.toLatin1();
        faces.push_back({std::string(name.constData(), name.size()), kUnknownFontType});
    }
    return faces;
}

std::vector<TSystemFace> EnumerateFontFaces(const std::string& face)
{
    std::vector<TSystemFace> faces;
    if (!QGuiApplication::instance() || face.empty())
        return faces;
    const QString wanted = QString::fromLatin1(face.data(), static_cast<int>(face.size()));
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (family == wanted) {
            faces.push_back({face, FaceType(family)});
            break;
        }
    }
    return faces;
}

short GetFontFaceType(const std::string& face)
{
    std::vector<TSystemFace> found = EnumerateFontFaces(face);
    return found.empty() ? short(0) : found.front().type;
}

std::string FindStandInFace(const std::string& face)
{
    if (!QGuiApplication::instance() || face.empty())
        return {};
    QFont wanted(QString::fromLatin1(face.data(), static_cast<int>(face.size())));
    // QFont keeps the name asked for, while QFontInfo tells the family really used; equal names
    // mean no substitute.
    const QString family = QFontInfo(wanted).family();
    if (family.isEmpty() || family == wanted.family())
        return {};
    QByteArray name = family.toLatin1();
    return std::string(name.constData(), name.size());
}

bool RegisterFontFile(const std::string& path)
{
    if (!QGuiApplication::instance() || path.empty())
        return false;
    auto found = RegisteredFiles().find(path);
    if (found != RegisteredFiles().end())
        return true;
    int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(path.c_str()));
    // A file that loads but offers no family is not recorded, so a later call tries it again.
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty())
        return false;
    RegisteredFiles()[path] = id;
    return true;
}

std::string GetMusicFontPath()
{
    return ExecutableFolder() + kMusicFontFileName;
}

bool RegisterMusicFont()
{
    return RegisterFontFile(GetMusicFontPath());
}

/*
 * Keeps a tree of keys and typed values in one INI file and answers the registry calls from it. A
 * key handle is just a path of group names; the value calls join that path with the escaped value
 * name and work on the resulting entry of the shared QSettings object. The type travels as a
 * prefix of the stored text, put there by RegSetValueExA and taken apart again by ReadValue. The
 * store is opened at first use, and the helpers that reach it take no lock themselves: their
 * callers hold gMutex.
 */
#include "platform/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

// What an HKEY points to. It holds a path and nothing of the store, so two handles to one key are
// independent, and open handles outlive a switch to another file.
struct TRegKey
{
    QString path; // hive and key groups joined by "/", e.g. "HKEY_CURRENT_USER/Software/..."
    // True for the three static hive objects below, which RegCloseKey must not delete.
    bool predefined = false;
};

namespace {

TRegKey gClassesRoot {"HKEY_CLASSES_ROOT", true};
TRegKey gCurrentUser {"HKEY_CURRENT_USER", true};
TRegKey gLocalMachine {"HKEY_LOCAL_MACHINE", true};

// A created key holds this entry so that it exists while it has no values. Value names are
// stored with "%" escaped, so no value can be called this.
const QString kKeyMarker = QStringLiteral("%");

// Guards gSettings and gFileOverride.
std::recursive_mutex gMutex;
std::unique_ptr<QSettings> gSettings;
std::string gFileOverride;

QString DefaultFile()
{
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("ZIN_SETTINGS_FILE"); env && *env)
        return QString::fromLocal8Bit(env);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/Quorvanex/Zinfonia Demo 3.0.ini");
}

// Opens the store when there is none. The reference is good only until SetSettingsFile drops the
// object, so fetch it anew under the lock instead of keeping it.
QSettings& Settings()
{
    if (!gSettings) {
        QString file = gFileOverride.empty() ? DefaultFile() : QString::fromStdString(gFileOverride);
        gSettings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *gSettings;
}

// Key names as groups: backslashes separate keys, empty parts are dropped.
QString JoinPath(const QString& base, const char* subKey)
{
    QString path = base;
    if (!subKey)
        return path;
    // Dropping empty parts makes "Software\A", "\Software\A" and "Software\\A\" the same key;
    // below HKEY_CURRENT_USER each gives "HKEY_CURRENT_USER/Software/A".
    const QStringList parts =
        QString::fromLatin1(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString clean = part;
        // QSettings separates groups with "/", so a slash inside a key name would otherwise split
        // it into two keys.
        clean.replace(QLatin1Char('/'), QStringLiteral("%2F"));
        path += QLatin1Char('/') + clean;
    }
    return path;
}

// A value name as a settings key: "%", "/" and "\" escaped; the unnamed value is "@".
QString ValueKey(const TRegKey* key, const char* name)
{
    QString n = QString::fromLatin1(name ? name : "");
    // The percent sign must go first, or the "%" of the later escapes would be escaped again:
    // "a/b%" becomes "a/b%25", then "a%2Fb%25".
    n.replace(QLatin1Char('%'), QStringLiteral("%25"));
    n.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    n.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    // A name that starts with "@" is escaped so that a value really named "@" ("%40") stays apart
    // from the unnamed one.
    if (n.startsWith(QLatin1Char('@')))
        n.replace(0, 1, QStringLiteral("%40"));
    if (n.isEmpty())
        n = QStringLiteral("@");
    return key->path + QLatin1Char('/') + n;
}

// allKeys also lists the entries of the groups below, so a key that has only subkeys exists too,
// and one without values or subkeys exists through its marker.
bool KeyExists(const QString& path)
{
    QSettings& s = Settings();
    s.beginGroup(path);
    bool exists = !s.allKeys().isEmpty();
    s.endGroup();
    return exists;
}

bool IsValidKey(HKEY key)
{
    return key != nullptr;
}

// A stored value: its type and bytes.
struct TValue
{
    DWORD type = REG_NONE;
    QByteArray bytes; // REG_SZ without the terminator
};

bool ReadValue(const TRegKey* key, const char* name, TValue& out)
{
    QVariant v = Settings().value(ValueKey(key, name));
    if (!v.isValid())
        return false;
    QString text = v.toString();
    if (text.startsWith(QStringLiteral("dword:"))) {
        bool ok = false;
        qlonglong n = text.mid(6).toLongLong(&ok);
        // The range takes in signed and unsigned 32-bit numbers: "dword:-1" is accepted and
        // becomes 0xFFFFFFFF by the cast.
        if (!ok || n < INT32_MIN || n > UINT32_MAX)
            return false;
        uint32_t dword = static_cast<uint32_t>(n);
        out.type = REG_DWORD;
        out.bytes = QByteArray(reinterpret_cast<const char*>(&dword), 4);
        return true;
    }
    if (text.startsWith(QStringLiteral("sz:"))) {
        out.type = REG_SZ;
        out.bytes = text.mid(3).toLatin1();
        int zero = out.bytes.indexOf('\0');
        if (zero >= 0)
            out.bytes.truncate(zero);
        return true;
    }
    if (text.startsWith(QStringLiteral("binary:"))) {
        // Aborting on a bad character makes a damaged entry count as missing instead of yielding
        // shortened data.
        auto decoded = QByteArray::fromBase64Encoding(text.mid(7).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        out.type = REG_BINARY;
        out.bytes = *decoded;
        return true;
    }
    return false; // a value this store did not write
}

// On success the caller owns the new handle and gives it back with RegCloseKey; on failure *result
// is null, provided result itself is not.
LSTATUS OpenOrCreate(HKEY parent, const char* subKey, HKEY* result, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!IsValidKey(parent))
        return ERROR_INVALID_HANDLE;
    std::lock_guard lock(gMutex);
    QString path = JoinPath(parent->path, subKey);
    // A path without a slash is the hive itself, which opens even when the file holds nothing for
    // it.
    bool isHive = !path.contains(QLatin1Char('/'));
    if (!isHive && !KeyExists(path)) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        // The marker is written for the last key only; the keys above it exist because KeyExists
        // looks through their subgroups.
        Settings().setValue(path + QLatin1Char('/') + kKeyMarker, QString());
    }
    *result = new TRegKey {path, false};
    return ERROR_SUCCESS;
}

} // namespace

const HKEY HKEY_CLASSES_ROOT = &gClassesRoot;
const HKEY HKEY_CURRENT_USER = &gCurrentUser;
const HKEY HKEY_LOCAL_MACHINE = &gLocalMachine;

LSTATUS RegOpenKeyA(HKEY parent, const char* subKey, HKEY* result)
{
    return OpenOrCreate(parent, subKey, result, false);
}

LSTATUS RegCreateKeyA(HKEY parent, const char* subKey, HKEY* result)
{
    return OpenOrCreate(parent, subKey, result, true);
}

LSTATUS RegCloseKey(HKEY key)
{
    if (!IsValidKey(key))
        return ERROR_INVALID_HANDLE;
    if (!key->predefined)
        delete key;
    return ERROR_SUCCESS;
}

// Turns the bytes into prefixed text first and takes the lock only for the store itself, so a
// rejected type or size leaves the old value as it was.
LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (!IsValidKey(key))
        return ERROR_INVALID_HANDLE;
    if (size > 0 && !data)
        return ERROR_INVALID_PARAMETER;
    QString stored;
    const char* bytes = reinterpret_cast<const char*>(data);
    switch (type) {
    case REG_DWORD: {
        if (size != 4)
            return ERROR_INVALID_PARAMETER;
        uint32_t dword;
        std::memcpy(&dword, data, 4);
        stored = QStringLiteral("dword:") + QString::number(dword);
        break;
    }
    case REG_SZ: {
        QByteArray text(bytes, static_cast<qsizetype>(size));
        // The text ends at the first zero: the five bytes "ab\0cd" are stored as "sz:ab".
        int zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        stored = QStringLiteral("sz:") + QString::fromLatin1(text);
        break;
    }
    case REG_BINARY:
        stored = QStringLiteral("binary:") +
            QString::fromLatin1(QByteArray(bytes, static_cast<qsizetype>(size)).toBase64());
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard lock(gMutex);
    Settings().setValue(ValueKey(key, name), stored);
    return ERROR_SUCCESS;
}

// A missing value and one whose text ReadValue cannot take apart give the same answer,
// ERROR_FILE_NOT_FOUND, so callers fall back to their defaults in both cases.
LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    if (!IsValidKey(key))
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(gMutex);
    TValue value;
    if (!ReadValue(key, name, value))
        return ERROR_FILE_NOT_FOUND;
    // The terminator is not stored, so it is added to the count here: the text "abc" needs 4
    // bytes, a REG_DWORD 4, a REG_BINARY just its own length.
    DWORD needed = static_cast<DWORD>(value.bytes.size()) + (value.type == REG_SZ ? 1 : 0);
    if (type)
        *type = value.type;
    if (data) {
        // The type has been answered by now, but the caller's data stays untouched, so it can call
        // again with a buffer of the needed size.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (!value.bytes.isEmpty())
            std::memcpy(data, value.bytes.constData(), static_cast<std::size_t>(value.bytes.size()));
        if (value.type == REG_SZ)
            data[value.bytes.size()] = 0;
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY key, const char* name)
{
    if (!IsValidKey(key))
        return ERROR_INVALID_HANDLE;
    std::lock_guard lock(gMutex);
    QString k = ValueKey(key, name);
    // Only the entry's presence counts, so a value that ReadValue would reject can still be
    // deleted.
    if (!Settings().contains(k))
        return ERROR_FILE_NOT_FOUND;
    Settings().remove(k);
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyA(HKEY parent, const char* subKey)
{
    if (!IsValidKey(parent))
        return ERROR_INVALID_HANDLE;
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(gMutex);
    QString path = JoinPath(parent->path, subKey);
    if (!KeyExists(path))
        return ERROR_FILE_NOT_FOUND;
    // Removing a group takes the entries below it along, the marker included.
    Settings().remove(path);
    return ERROR_SUCCESS;
}

std::string GetSettingsFile()
{
    std::lock_guard lock(gMutex);
    return Settings().fileName().toStdString();
}

// The new file is not opened here but by the next call that needs the store. With an empty path
// that call goes through DefaultFile, which reads the environment variable again.
void SetSettingsFile(const std::string& path)
{
    std::lock_guard lock(gMutex);
    // Changes still held in memory belong to the old file and must reach it before the object
    // goes.
    if (gSettings)
        gSettings->sync();
    gSettings.reset();
    gFileOverride = path;
}

void FlushSettings()
{
    std::lock_guard lock(gMutex);
    // Besides writing, sync takes in changes that other programs made to the file in the meantime.
    Settings().sync();
}

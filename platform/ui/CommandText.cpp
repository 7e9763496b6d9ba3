#include "platform/ui/CommandText.h"

#include "platform/ResourceStrings.h"

#include <QStringList>

QString CommandText(UINT id, int line)
{
    const char* whole = FindResourceString(id);
    if (!whole)
        return QString();
    const QStringList lines = QString::fromLatin1(whole).split('\n');
    if (lines.size() == 1)
        return lines[0];
    return line >= 0 && line < lines.size() ? lines[line] : QString();
}

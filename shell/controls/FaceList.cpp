/*
 * Looks font faces up by name or index in one shared list.
 */
#include "shell/controls/FaceList.h"

#include "platform/Text1252.h"

#include <QFontDatabase>
#include <QStringList>

#include <strings.h>

int CFaceList::FindFace(const char* face) const
{
    if (!face || !*face)
        return -1;
    // When names differ only in case, the first index wins.
    for (size_t i = 0; i < m_faces.size(); ++i)
        if (strcasecmp(m_faces[i].c_str(), face) == 0)
            return int(i);
    return -1;
}

const char* CFaceList::GetFaceName(int index) const
{
    if (index < 0 || index >= int(m_faces.size()))
        return "";
    // The pointer is good only until SetFaces replaces the list.
    return m_faces[size_t(index)].c_str();
}

CFaceList& CFaceList::Current()
{
    // Runs once, on the first call; QFontDatabase needs the application object by then.
    static CFaceList list = [] {
        CFaceList faces;
        std::vector<std::string> names;
        for (const QString& family : QFontDatabase::families())
            names.push_back(ToWin1252(family));
        faces.SetFaces(std::move(names));
        return faces;
    }();
    return list;
}

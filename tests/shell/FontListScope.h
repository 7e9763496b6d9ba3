#pragma once
// A system font list of chosen faces, in force (gFontList) for the life of the scope; the
// program's list comes back afterwards. The list sorts its faces by name.
#include "notation/FontList.h"

#include <string>
#include <utility>
#include <vector>

class CFontListScope
{
public:
    explicit CFontListScope(std::vector<std::string> faces) : m_saved(gFontList)
    {
        m_list.Build([faces = std::move(faces)](const std::string& name) {
            std::vector<TSystemFace> found;
            for (const std::string& face : faces)
                if (name.empty() || face == name)
                    found.push_back({face, kTrueTypeFontType});
            return found;
        });
        gFontList = &m_list;
    }
    ~CFontListScope() { gFontList = m_saved; }
    CFontListScope(const CFontListScope&) = delete;
    CFontListScope& operator=(const CFontListScope&) = delete;

private:
    CFontList m_list;
    CFontList* m_saved;
};

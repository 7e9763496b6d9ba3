#pragma once
// A font list's face enumerator over a fixed set of faces: an empty name lists them all, any other
// name the faces of that name.
#include "notation/FontList.h"

#include <string>
#include <vector>

inline CFontList::TFaceEnumerator FakeFaces(std::vector<TSystemFace> all)
{
    return [all = std::move(all)](const std::string& name) {
        if (name.empty())
            return all;
        std::vector<TSystemFace> found;
        for (const TSystemFace& f : all)
            if (f.face == name)
                found.push_back(f);
        return found;
    };
}

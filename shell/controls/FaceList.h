#pragma once
// The installed font faces as the preferences and the font combo boxes see them: a face's index
// in the list and the face of an index. The system list stands until the program's font list
// takes its place; tests install a list of their own.
#include <string>
#include <vector>

class CFaceList
{
public:
    // The index of face (case-insensitive), or -1 when it is not installed.
    int FindFace(const char* face) const;
    // The face at index, or "" for an index outside the list.
    const char* GetFaceName(int index) const;
    int GetCount() const { return int(m_faces.size()); }
    void SetFaces(std::vector<std::string> faces) { m_faces = std::move(faces); }

    // The list in use; filled from the system's fonts on first use.
    static CFaceList& Current();

private:
    std::vector<std::string> m_faces;
};

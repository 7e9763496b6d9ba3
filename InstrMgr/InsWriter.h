#pragma once
// Writes lists and definitions in the layout of a definition file: a section header is a blank
// line, "; " and 70 "-", a blank line, the section line and a blank line; a list or definition
// starts with a blank line and its bracketed title. Lines end with "\r\n".
#include <string>

class CInstrument;
class CNameList;

class CInsWriter
{
public:
    void WriteSectionHeader(const char* section);
    // Generated lists are left out.
    void WriteNameList(const CNameList& list);
    void WriteInstrument(const CInstrument& instrument);
    const std::string& GetText() const { return m_text; }

private:
    void Line(const std::string& text);
    std::string m_text;
};

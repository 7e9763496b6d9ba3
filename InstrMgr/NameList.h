#pragma once
// A list that names the numbers 0 to size-1 (patches, notes, controllers, RPNs or NRPNs). A
// number without a text of its own takes its parent's ("based on") name, through at most 8
// generations of parents, else its decimal number. Generated lists are read-only: they cannot
// be edited, renamed, deleted or be anyone's parent.
#include <string>

class CNameList
{
public:
    explicit CNameList(const char* title);
    virtual ~CNameList() = default;
    CNameList(const CNameList&) = delete;
    CNameList& operator=(const CNameList&) = delete;

    // A new list with another title and a copy of the texts; null for generated lists.
    virtual CNameList* Clone(const char* title) const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool HasEntry(int n) const { return false; }
    virtual bool HasEntries() const { return false; }
    // The list stands for spelled pitch names, which the caller spells itself.
    virtual bool IsDiatonic() const { return false; }
    // 128 or 16384.
    virtual int GetSize() const = 0;
    // Sets the own text of n; an empty text removes it. False when memory runs out.
    virtual bool SetEntry(int n, const char* text) = 0;
    // A number whose name is the text (ignoring case); true when found.
    virtual bool FindName(const char* text, int& n) const;
    // Own texts in ascending number order; the cursor starts at -1.
    virtual bool GetNextEntry(int& cursor, int& n, const char*& text) const { return false; }
    virtual void RemoveAll() = 0;
    // The own text of n, "" when none.
    virtual std::string GetEntryText(int n) const = 0;

    const std::string& GetListName() const { return m_title; }
    // Sets the title, normalised.
    void SetTitle(const char* title);
    CNameList* GetBasedOn() const { return m_basedOn; }
    // Itself or a read-only list gives no parent.
    void SetBasedOn(CNameList* list);
    // Removes the parent only when it is the list.
    void ClearBasedOn(const CNameList* list);
    // "---" for -1; else the own text, an ancestor's, or n in decimal.
    std::string GetName(int n) const;

    static constexpr int kMaxParents = 8;

private:
    std::string m_title;
    CNameList* m_basedOn = nullptr;
};

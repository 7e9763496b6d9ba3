#pragma once
// CLibrary: the base of the user libraries (allotments, chord suffixes, drum maps, expressions,
// font maps, guitar frames, instruments). A library is an array of entries (equal-size records,
// or item records for the chord and guitar libraries), an optional font table, a four-character
// tag and a version, kept in a ".lib" file in the "Libraries" folder beside the program.
//
// The file is the library's raw image, little-endian: tag, 16-bit version, the kind's extra
// header, the entries block ("ARRY": element size, count, byte total, the elements) and, for kinds
// with a font table, the font block ("FNTS", 34-byte elements: font number and 32-byte face).
//
// What holds: a load reads into a copy of the library and replaces the live entries, header and
// font table only when the whole file was sound; a refused file leaves everything as it was (the
// error code says why: 101 bad or wrong kind, -43 the file cannot be opened, 100 memory). A load
// neither sets nor clears the modified flag and keeps the library's own version. A save writes a
// temporary file beside the target and renames it over the target only when it was all written.
#include "libraries/LibraryFile.h"

#include <cstdint>
#include <memory>

class CFile;
class CFontArray;
class CStdArray;

class CLibrary
{
public:
    static constexpr int16_t kVersion = 16;
    static constexpr int kFontElementSize = 34;
    static constexpr int kBlockHeaderSize = 12;

    CLibrary();
    virtual ~CLibrary();
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    virtual int GetCount() const;
    // Opens the library of this name from the libraries folder into the record; the record's name
    // is the given name and its path absolute afterwards, or its name empty when the load failed.
    virtual bool OpenByName(TLibraryFile& file, const char* name);
    // Reads the file the record names as a library of this kind; true on success.
    virtual bool LoadFile(TLibraryFile& file);
    // Start-up: opens the library of the given name (from the preferences) and does the kind's
    // own start-up work.
    virtual void LoadInitial(TLibraryFile& file, const char* name);
    // Kinds that store fonts map their stored font numbers through the font table (rebuild off,
    // after a load) or rebuild the table from the fonts in use (rebuild on, before a save).
    virtual void RemapFonts(bool rebuild);
    // Gives the other library (of the same kind) this one's header fields, entries and font
    // table; false when memory ran out.
    virtual bool CopyTo(CLibrary& other) const;
    // A new library of the same kind holding copies of everything; null when memory ran out.
    virtual std::unique_ptr<CLibrary> Clone() const;

    virtual void ReadHeader(CFile& file);
    virtual void ReadEntries(CFile& file);
    virtual void WriteHeader(CFile& file);
    virtual void WriteEntries(CFile& file);

    // Entry operations by index; those that change entries set the modified flag, but for
    // AppendEntry.
    void* GetEntry(int index) const;
    bool CopyEntry(int index, void* buffer) const;
    bool AppendEntry(const void* entry);
    bool InsertEntry(int index, const void* entry);
    void* OpenEntrySlot(int index);
    bool SetEntry(int index, const void* entry);
    void DeleteEntry(int index);
    void RemoveAllEntries();
    void SetEntrySize(int16_t size);
    int16_t GetEntrySize() const;
    CLibrary& SetTag(uint32_t tag);
    uint32_t GetTag() const { return m_tag; }
    int16_t GetVersion() const { return m_version; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    CStdArray& GetEntries() const { return *m_entries; }
    CFontArray* GetFontTable() const { return m_fonts.get(); }

    // Writes the library to the record's path; false (error code set) when the file could not be
    // written, and the old file is then as it was. A successful save clears the modified flag.
    bool Save(const TLibraryFile& file);

    // The libraries folder beside the program, and the absolute path of a library name there
    // (".lib" added unless the name ends in it, in any case).
    static std::string GetLibraryFolder();
    static std::string MakeLibraryPath(const char* name);
    // The first four bytes of a file as a tag; false when it cannot be opened or is shorter.
    static bool PeekTag(const char* path, uint32_t& tag);

protected:
    // A new, empty library of this kind (for Clone; the kind's constructor values are replaced by
    // the copy).
    virtual std::unique_ptr<CLibrary> NewEmpty() const = 0;
    // Copies the kind's own header fields into the other library.
    virtual void CopyFieldsTo(CLibrary& other) const;
    // After a load: checks what the kind needs of the entries read (bad format, 101, raises).
    virtual void CheckEntries();
    // Replaces the entries array (kinds with item records).
    void SetEntries(std::unique_ptr<CStdArray> entries);
    void CreateFontTable();
    // The raw font block.
    void ReadFontBlock(CFile& file);
    void WriteFontBlock(CFile& file);
    // Reads the optional trailing font block (the next four bytes must be "FNTS").
    void ReadTrailingFonts(CFile& file);

    bool m_modified = false;
    int16_t m_version = kVersion;
    uint32_t m_tag;
    std::unique_ptr<CStdArray> m_entries;
    std::unique_ptr<CFontArray> m_fonts;
};

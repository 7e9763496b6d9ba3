/*
 * Implements what the library kinds share: bounds-checked access to the entries, copying, and
 * reading and writing the file. Loading and copying are built on each other: LoadFile clones the
 * library, reads the file into the clone through the virtual read steps, and copies the clone back
 * as its last step. Saving runs the matching write steps into a temporary file that is then
 * renamed. Whether m_fonts exists decides if a font block is read, written and copied. Failures
 * inside the read steps travel as exceptions, which LoadFile turns into false and an error code.
 */
#include "libraries/Library.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/FileLocator.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "model/ChunkStream.h"
#include "model/StdArray.h"
#include "notation/FontArray.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

constexpr int kStrLibrariesFolder = 3500;
constexpr int kStrLibraryExtension = 3502;
constexpr int16_t kStrWrongLibrary = 10011; // "The specified library is the wrong type."
// Written in front of the entries block; ReadEntries leaves reading the block, tag included, to
// the array.
constexpr uint32_t kEntriesTag = ChunkTag("ARRY");
constexpr uint32_t kFontsTag = ChunkTag("FNTS");

} // namespace

// Starts with a general tag; a kind puts its own in place with SetTag, which must happen before
// LoadFile because that compares the file's tag with m_tag.
CLibrary::CLibrary() : m_tag(ChunkTag("ZNLB")), m_entries(std::make_unique<CStdArray>()) {}

CLibrary::~CLibrary() = default;

int CLibrary::GetCount() const
{
    return m_entries->GetCount();
}

// ---- entries -----------------------------------------------------------------------------------

void* CLibrary::GetEntry(int index) const
{
    // The index is checked as an int before it is narrowed to 16 bits; otherwise 65536 would wrap
    // to 0 and reach the first entry.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entries->GetAt(int16_t(index));
}

bool CLibrary::CopyEntry(int index, void* buffer) const
{
    if (index < 0 || index >= GetCount())
        return false;
    m_entries->CopyOut(int16_t(index), buffer);
    return true;
}

bool CLibrary::AppendEntry(const void* entry)
{
    return m_entries->Add(entry) != nullptr;
}

bool CLibrary::InsertEntry(int index, const void* entry)
{
    m_modified = true;
    // An index equal to the count is allowed here and adds at the end, while the calls that read,
    // replace or delete need an existing entry.
    if (index < 0 || index > GetCount())
        return false;
    return m_entries->InsertAt(int16_t(index), entry) != nullptr;
}

void* CLibrary::OpenEntrySlot(int index)
{
    m_modified = true;
    if (index < 0 || index > GetCount())
        return nullptr;
    // The new slot is cleared over the full entry size, so the caller can fill in just the fields
    // it needs and finds zero in the others.
    void* slot = m_entries->InsertEmpty(int16_t(index));
    if (slot)
        std::memset(slot, 0, std::size_t(m_entries->GetElementSize()));
    return slot;
}

bool CLibrary::SetEntry(int index, const void* entry)
{
    m_modified = true;
    if (index < 0 || index >= GetCount())
        return false;
    return m_entries->SetAt(int16_t(index), entry);
}

void CLibrary::DeleteEntry(int index)
{
    m_modified = true;
    if (index >= 0 && index < GetCount())
        m_entries->RemoveAt(int16_t(index));
}

void CLibrary::RemoveAllEntries()
{
    m_modified = true;
    m_entries->RemoveAll();
}

void CLibrary::SetEntrySize(int16_t size)
{
    m_entries->SetElementSize(size);
}

int16_t CLibrary::GetEntrySize() const
{
    return m_entries->GetElementSize();
}

// Returns the library itself so that calls can be chained.
CLibrary& CLibrary::SetTag(uint32_t tag)
{
    m_tag = tag;
    return *this;
}

// The previous array is destroyed here, so references from GetEntries and entry pointers taken
// earlier are no longer valid.
void CLibrary::SetEntries(std::unique_ptr<CStdArray> entries)
{
    m_entries = std::move(entries);
}

// Creating the table marks the library as one that stores fonts: ReadTrailingFonts, CopyTo and
// Save test m_fonts for null to decide whether there is a font block to handle.
void CLibrary::CreateFontTable()
{
    m_fonts = std::make_unique<CFontArray>();
}

// ---- copies ------------------------------------------------------------------------------------

void CLibrary::CopyFieldsTo(CLibrary& other) const
{
    // A kind with further header fields overrides this, and both Clone and LoadFile depend on it:
    // a field left out here would be lost on a copy.
    other.m_modified = m_modified;
    other.m_version = m_version;
    other.m_tag = m_tag;
}

bool CLibrary::CopyTo(CLibrary& other) const
{
    // Copying a library onto itself counts as success and must stop here, before the arrays are
    // asked to copy onto themselves.
    if (&other == this)
        return true;
    CopyFieldsTo(other);
    if (m_fonts) {
        // The target gets a font table when it lacks one, but an existing table in the target
        // stays when this library has none.
        if (!other.m_fonts)
            other.CreateFontTable();
        *other.m_fonts = *m_fonts;
    }
    return m_entries->CopyTo(*other.m_entries);
}

std::unique_ptr<CLibrary> CLibrary::Clone() const
{
    // Running out of memory may show as an exception or as a false result from CopyTo; both end as
    // null, and the unique pointer frees a half-filled copy.
    try {
        std::unique_ptr<CLibrary> copy = NewEmpty();
        if (!copy || !CopyTo(*copy))
            return nullptr;
        return copy;
    } catch (const CException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- the file ----------------------------------------------------------------------------------

void CLibrary::ReadHeader(CFile& file)
{
    unsigned char header[6];
    CStdArray::ReadFileBytes(file, header, sizeof header);
    // The tag is kept as raw bytes in file order, while the version is assembled from
    // little-endian bytes: 10 00 in hexadecimal gives 16.
    std::memcpy(&m_tag, header, 4);
    m_version = int16_t(ReadLittleU16(header + 4));
}

void CLibrary::WriteHeader(CFile& file)
{
    unsigned char header[6];
    std::memcpy(header, &m_tag, 4);
    const auto version = uint16_t(m_version);
    header[4] = uint8_t(version & 0xFF);
    header[5] = uint8_t(version >> 8);
    file.Write(header, sizeof header);
}

void CLibrary::ReadEntries(CFile& file)
{
    m_entries->ReadFromFile(file);
}

void CLibrary::WriteEntries(CFile& file)
{
    m_entries->WriteToFile(file, kEntriesTag);
}

// Reads the block from its tag onwards but does not check the tag itself; ReadTrailingFonts does
// that first and seeks back.
void CLibrary::ReadFontBlock(CFile& file)
{
    unsigned char header[kBlockHeaderSize];
    CStdArray::ReadFileBytes(file, header, kBlockHeaderSize);
    const auto elementSize = int16_t(ReadLittleU16(header + 4));
    const auto count = int16_t(ReadLittleU16(header + 6));
    const auto total = int32_t(ReadLittleU32(header + 8));
    // The three header numbers must agree with each other and with the file before anything is
    // allocated: 3 fonts need an element size of 34 and a total of 102, with at least 102 bytes
    // left. With a count of 0 the element size does not matter, but the total must be 0.
    if (count < 0 || total < 0 || (count > 0 && elementSize != kFontElementSize) ||
        int64_t(count) * kFontElementSize != total || total > CStdArray::FileBytesLeft(file))
        RaiseError(kErrBadFormat);
    // The fonts are gathered in a local table and moved into place at the end, so an exception
    // part-way leaves the current table as it was.
    CFontArray fonts;
    fonts.SetCount(count);
    for (int n = 0; n < count; ++n) {
        unsigned char element[kFontElementSize];
        CStdArray::ReadFileBytes(file, element, kFontElementSize);
        TFontEntry& entry = *fonts.GetElement(n);
        entry.font = int16_t(ReadLittleU16(element));
        std::memcpy(entry.face, element + 2, sizeof entry.face);
    }
    *m_fonts = std::move(fonts);
}

void CLibrary::WriteFontBlock(CFile& file)
{
    const int count = m_fonts->GetCount();
    unsigned char header[kBlockHeaderSize];
    std::memcpy(header, &kFontsTag, 4);
    // Writes the low byte first whatever the machine's byte order; the 32-bit total goes out as
    // two such halves, low half first.
    const auto put16 = [](unsigned char* p, uint16_t v) {
        p[0] = uint8_t(v & 0xFF);
        p[1] = uint8_t(v >> 8);
    };
    put16(header + 4, uint16_t(kFontElementSize));
    put16(header + 6, uint16_t(count));
    const auto total = uint32_t(count * kFontElementSize);
    put16(header + 8, uint16_t(total & 0xFFFF));
    put16(header + 10, uint16_t(total >> 16));
    file.Write(header, kBlockHeaderSize);
    for (int n = 0; n < count; ++n) {
        const TFontEntry& entry = *m_fonts->GetElement(n);
        unsigned char element[kFontElementSize];
        put16(element, uint16_t(entry.font));
        std::memcpy(element + 2, entry.face, sizeof entry.face);
        file.Write(element, kFontElementSize);
    }
}

// A missing block is not an error: kinds without a font table, files with fewer than 8 bytes left
// and other trailing data are passed over, and the table then keeps what it held.
void CLibrary::ReadTrailingFonts(CFile& file)
{
    if (!m_fonts || CStdArray::FileBytesLeft(file) < 8)
        return;
    const uint64_t at = file.GetPosition();
    unsigned char peek[8];
    CStdArray::ReadFileBytes(file, peek, sizeof peek);
    if (std::memcmp(peek, &kFontsTag, 4) != 0)
        return;
    // ReadFontBlock reads the 12-byte header itself, so the 8 bytes just examined have to be given
    // back.
    file.Seek(int64_t(at), CFile::begin);
    ReadFontBlock(file);
}

void CLibrary::CheckEntries() {}

// Runs the steps in a fixed order: header, tag check, entries, fonts, the kind's checks, font
// mapping, and only then the copy into the live library. Up to that last step an exception costs
// nothing but the clone.
bool CLibrary::LoadFile(TLibraryFile& record)
{
    CFile file;
    if (!file.Open(record.path, CFile::modeRead | CFile::typeBinary)) {
        gErrorCode = kErrLibraryOpen;
        return false;
    }
    try {
        // A clone rather than a fresh library, because CopyTo later writes its fields back over
        // this one; fields the file does not hold must therefore start with the live values.
        std::unique_ptr<CLibrary> copy = Clone();
        if (!copy)
            RaiseMemoryError();
        copy->ReadHeader(file);
        // Checked before the entries are read, since another kind's entries would have a different
        // layout.
        if (copy->m_tag != m_tag) {
            ShowMessageId(kSeverityCaution, kStrWrongLibrary, MB_OK);
            RaiseError(kErrBadFormat);
        }
        copy->ReadEntries(file);
        copy->ReadTrailingFonts(file);
        copy->CheckEntries();
        // Needs both the entries and the font table, so it comes after both reads; it works on the
        // clone, before the live library sees the stored font numbers.
        copy->RemapFonts(false);
        // The library keeps its own version and modified flag.
        copy->m_version = m_version;
        copy->m_modified = m_modified;
        // The point where the live library changes; nothing read from the file has reached it
        // before.
        if (!copy->CopyTo(*this))
            RaiseMemoryError();
    } catch (const CException&) {
        file.Abort();
        if (gErrorCode == kErrNone)
            gErrorCode = kErrBadFormat;
        return false;
    } catch (const std::bad_alloc&) {
        file.Abort();
        gErrorCode = kErrOutOfMemory;
        return false;
    }
    file.Close();
    gErrorCode = kErrNone;
    return true;
}

std::string CLibrary::GetLibraryFolder()
{
    return std::string(gFileLocator.GetProgramFolder()) + "/" + GetResString(kStrLibrariesFolder);
}

// A null name is treated as empty, and a path too long for TFileSpec's buffer is cut off by
// snprintf before the extension is dealt with.
std::string CLibrary::MakeLibraryPath(const char* name)
{
    char path[sizeof(TFileSpec::path)] = {};
    std::snprintf(path, sizeof path, "%s/%s", GetLibraryFolder().c_str(), name ? name : "");
    CFileLocator::EnsureExtension(path, GetResString(kStrLibraryExtension).c_str());
    return path;
}

bool CLibrary::OpenByName(TLibraryFile& record, const char* name)
{
    std::error_code error;
    if (!std::filesystem::is_directory(GetLibraryFolder(), error))
        return false;
    // Only a plain file name is looked for, in the libraries folder.
    const std::string plain = std::filesystem::path(name ? name : "").filename().string();
    std::snprintf(record.title, sizeof record.title, "%s", plain.c_str());
    // LoadFile takes its path from the record, so title and path are filled in before the attempt;
    // after a failure only the title is cleared.
    std::snprintf(record.path, sizeof record.path, "%s", MakeLibraryPath(plain.c_str()).c_str());
    if (LoadFile(record))
        return true;
    record.title[0] = '\0';
    return false;
}

// The result is dropped, so a library that cannot be opened simply keeps its entries; a kind that
// needs something else then overrides this, as CInstLib does with its presets.
void CLibrary::LoadInitial(TLibraryFile& record, const char* name)
{
    OpenByName(record, name);
}

void CLibrary::RemapFonts(bool) {}

bool CLibrary::Save(const TLibraryFile& record)
{
    namespace fs = std::filesystem;
    if (!record.path[0]) {
        gErrorCode = kErrLibraryOpen;
        return false;
    }
    // The table has to match the fonts in use before the entries and the font block are written,
    // because a later load maps the stored numbers through it.
    if (m_fonts)
        RemapFonts(true);
    const fs::path target(record.path);
    // The temporary file goes into the target's own folder, so the rename stays within one file
    // system; a bare file name has no parent and uses the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device random;
    fs::path temporary;
    CFile file;
    bool opened = false;
    for (int attempt = 0; attempt < 16 && !opened; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".%08x.lib-save", unsigned(random()));
        temporary = folder / name;
        std::error_code exists;
        // A name already taken is skipped so that the existing file is not overwritten; each of
        // the up to 16 attempts draws a new number.
        if (fs::exists(temporary, exists))
            continue;
        opened = file.Open(temporary.string().c_str(),
                           CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    }
    bool saved = false;
    if (opened) {
        try {
            WriteHeader(file);
            WriteEntries(file);
            if (m_fonts)
                WriteFontBlock(file);
            // Closed inside the try block and before the rename, so an exception while closing
            // also counts as a failed save and the target is not replaced.
            file.Close();
            std::error_code renamed;
            fs::rename(temporary, target, renamed);
            saved = !renamed;
        } catch (const CException&) {
            file.Abort();
        }
        // Reached after a failed write as well as a failed rename; the temporary file is removed
        // and the target keeps its old contents.
        if (!saved) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
    }
    if (!saved) {
        gErrorCode = kErrLibraryOpen;
        return false;
    }
    // Cleared only once the rename has succeeded, so a failed save leaves the flag set for another
    // try.
    m_modified = false;
    return true;
}

bool CLibrary::PeekTag(const char* path, uint32_t& tag)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    unsigned char bytes[4];
    const bool whole = file.Read(bytes, 4) == 4;
    file.Close();
    // For a file shorter than four bytes the caller's tag is left unchanged.
    if (whole)
        std::memcpy(&tag, bytes, 4);
    return whole;
}

#pragma once
// The version block of the program's own file. The block is made from the build's version
// strings: a fixed part (version numbers) and one string table for US English with code page
// 1252 ("040904e4") holding ProductName, ProductVersion, FileVersion, CompanyName,
// FileDescription, LegalCopyright, InternalName and OriginalFilename.
#include "platform/WinTypes.h"

using LANGID = WORD;

struct VS_FIXEDFILEINFO
{
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS; // major << 16 | minor
    DWORD dwFileVersionLS; // patch << 16
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The block's size for the program's own file, 0 for any other file.
DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle);
// Copies the block (at most size bytes); false for any other file or a size too small.
bool GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD size, void* data);
// Looks up "\" (the fixed part), "\VarFileInfo\Translation" or
// "\StringFileInfo\<translation>\<name>" (names compared without regard to case) in a block
// read by GetFileVersionInfoA; a string's length counts its terminator. Every read is checked
// against the block's recorded size.
bool VerQueryValueA(const void* block, const char* subBlock, void** value, UINT* length);
// The user's language for version texts: US English (0x0409), the language of the program's
// only string table, so that the program always finds its own version texts.
LANGID GetUserDefaultLangID();

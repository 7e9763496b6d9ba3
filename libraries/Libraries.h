#pragma once
// CLibraries: the program's one library of each kind with its current-file record, created in
// the order allotment, chord suffixes, drum map, expressions, instruments, font map, guitar
// frames. While installed, the chord, drum-map and guitar libraries and the instrument library
// answer the score through their host interfaces.
#include "libraries/LibraryFile.h"

#include <cstdint>
#include <memory>
#include <string>

class CAllotLib;
class CChordLib;
class CDrumLib;
class CExprLib;
class CFontLib;
class CGuitarLib;
class CInstLib;
class CLibrary;

class CLibraries
{
public:
    // The kinds, in creation order.
    enum EKind
    {
        kAllot,
        kChord,
        kDrum,
        kExpr,
        kInst,
        kFont,
        kGuitar,
        kKinds
    };
    // The kinds that have a library name in the preferences, in the preferences' order.
    static constexpr int kStartupKinds = 6;
    static constexpr EKind kStartupOrder[kStartupKinds] = {kAllot, kChord, kDrum,
                                                           kExpr,  kInst,  kGuitar};

    CLibraries();
    ~CLibraries();
    CLibraries(const CLibraries&) = delete;
    CLibraries& operator=(const CLibraries&) = delete;

    // The libraries in force (null when none were installed).
    static CLibraries* Get();
    void Install();
    void Remove();

    // Start-up: each kind opens the library named in the preferences (in the preferences' order),
    // and the allotment table becomes the program's.
    void LoadInitial(const char* const names[kStartupKinds]);

    CLibrary& GetLibrary(EKind kind) const;
    TLibraryFile& GetFile(EKind kind) { return m_files[kind]; }
    // The kind whose tag this is; kKinds for none.
    static EKind KindOfTag(uint32_t tag);
    static uint32_t TagOfKind(EKind kind);
    // The shipped name of a kind (strings 6640-6645); empty for the font map.
    static std::string GetDefaultName(EKind kind);

    CAllotLib& Allot() const { return *m_allot; }
    CChordLib& Chord() const { return *m_chord; }
    CDrumLib& Drum() const { return *m_drum; }
    CExprLib& Expr() const { return *m_expr; }
    CInstLib& Inst() const { return *m_inst; }
    CFontLib& Font() const { return *m_font; }
    CGuitarLib& Guitar() const { return *m_guitar; }

    // Load Library: opens a library file of any kind and routes it by its first four bytes to
    // the library of that kind, whose current-file record takes the file only after a good load.
    // A file that is not a library (or shorter than four bytes) shows "The specified library is
    // not an Zinfonia library." (10008); a font map is left to its own command.
    enum ELoadResult
    {
        kLoaded,
        kLoadFailed,  // the kind's load refused it (and said so where it says anything)
        kNotLibrary,  // 10008 was shown
        kFontMapFile, // nothing done
        kCannotOpen,  // the file's error was shown
    };
    ELoadResult LoadLibraryFile(const char* path, EKind& kind);

    // Gives the six start-up kinds their shipped contents: the General MIDI kit, the chord
    // suffixes, the presets (drum notes from the kit), the built-in allotments, the default
    // expressions and the standard guitar frames.
    bool BuildShippedContents();

private:
    std::unique_ptr<CAllotLib> m_allot;
    std::unique_ptr<CChordLib> m_chord;
    std::unique_ptr<CDrumLib> m_drum;
    std::unique_ptr<CExprLib> m_expr;
    std::unique_ptr<CInstLib> m_inst;
    std::unique_ptr<CFontLib> m_font;
    std::unique_ptr<CGuitarLib> m_guitar;
    TLibraryFile m_files[kKinds] = {};
    bool m_installed = false;
    CLibraries* m_previous = nullptr;
};

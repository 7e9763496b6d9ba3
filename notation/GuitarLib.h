#pragma once
// IGuitarLib: what guitar frames ask of the guitar library - a frame of the library by root,
// suffix, bass and tuning (transposed frames take their fingering from it) or by its index (the
// fingering the chord palette chose), and the program's
// frame-name font. The library installs itself with SetGuitarLib. The built-in default holds no
// frames and names frames in the program's text face at 10 points, bold.
#include "notation/FontSpec.h"

#include <cstdint>

class CGuitarFrame;

class IGuitarLib
{
public:
    virtual ~IGuitarLib() = default;

    // CGuitarLib::FindFrame: the first library frame whose root, suffix, bass and tuning bytes
    // are these; null when there is none.
    virtual const CGuitarFrame* FindFrame(uint8_t root, uint8_t suffix, uint8_t bass,
                                          uint8_t tuning) const;
    // The library's frame at an index (one of several fingerings of a chord); null when there is
    // none.
    virtual const CGuitarFrame* GetFrame(int index) const;
    // The font chord names above frames are drawn in (size in points at 100 percent).
    virtual TFontSpec GetNameFont() const;
};

// The guitar library (the built-in default when none was installed).
IGuitarLib& GetGuitarLib();
// Installs the library; null puts the default back.
void SetGuitarLib(IGuitarLib* library);

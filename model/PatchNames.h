#pragma once
// What the score model asks of the patch naming service of the instrument definitions: the name
// of a patch on a port and channel, and a filled patch record for the score's patch list. The
// instrument definition manager installs itself with SetPatchNames. The built-in default knows no
// names and fills records from the patch word alone:
// - word -1: patch number -1, data length 0 and four bytes 255;
// - a word with bank bytes: patch number -1, data length 4, the word's four bytes (highest first);
// - a program 0-127 without bank: patch number = the program, data length 4, bytes 255, 255, 255
//   and the program;
// - a program of 128 or more is refused.
// Every filled record has the port and channel, an empty name and second value -1.
#include <cstdint>

struct TPatchRecord;

class IPatchNames
{
public:
    virtual ~IPatchNames() = default;

    // The patch's name (buffer of at least 64 bytes); false when the definitions name none.
    virtual bool GetPatchName(int16_t port, int16_t channel, int32_t patch, char* buffer);
    // Fills the record for the port, channel and patch word; 0 on success, anything else when
    // the word cannot be recorded (a program above 127).
    virtual int SetPatchRecord(int16_t port, int16_t channel, int32_t patch, TPatchRecord& record);
};

// The patch naming service (the built-in default when none was installed).
IPatchNames& GetPatchNames();
// Installs the service; null puts the default back.
void SetPatchNames(IPatchNames* names);

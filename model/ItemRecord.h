#pragma once
// Score item records: the byte layout every score item shares, and how a record gets behaviour.
//
// HOW AN ITEM CLASS IS MADE
//
// Score items (pages, systems, staves, tracks, bars, track-bars and everything placed in a bar)
// are records kept by value in movable byte blocks: one after another, walked by their length,
// copied and moved by moving bytes, stored in files field by field. So a record is plain bytes
// with a fixed layout, and its behaviour lives elsewhere:
//
// 1. The record layout: a packed, standard-layout struct `T<Name>Rec` whose first member is the
//    record of its base class (`TScoreItemRec`, `TBarItemRec`, `TArrayItemRec`, or a subclass's),
//    followed by its own fixed-width fields, one comment each with the unit. Put a static_assert
//    on its size and on every offset that other code or the file relies on. Fields that the
//    program's design keeps as pointers are 32-bit handles (see BlockTable.h). Records never hold
//    a C++ virtual pointer and no C++ constructor ever runs over live record bytes.
//
// 2. The view class `C<Name>` (the name every caller uses: CNote, CTrkBar...): a class without
//    data members and without virtual functions, derived from the view of its base class. A
//    `CNote*` is simply the address of a note record. It cannot be constructed, copied or
//    assigned; its `Rec()` gives the record struct, its member functions read and write fields
//    and forward the class's virtual operations to the handler (below). The views of CScoreItem,
//    CBarItem and CArrayItem already forward every common operation; a subclass adds forwarders
//    only for the virtual operations it introduces itself.
//
// 3. The handler class `C<Name>Handler`: one constant, stateless object per record class, with
//    the virtual operations of the program's class tree. Handler classes inherit along that tree
//    (a note's handler derives from the head base's handler, which derives from CBarItemHandler,
//    which derives from CScoreItemHandler), so a class overrides exactly what the program's class
//    overrides and inherits every default. Each operation takes the record as its first argument.
//
// 4. Registration: the class gets a number in ItemClass.h (once; numbers are never stored) and
//    its line in the tables of KindRegistry.cpp names its kind, minimum length, display name and
//    its handler. Until a class's own handler exists, its line names its base class's handler.
//
// Binding: the class word (the first four bytes) holds the class number. ConstructItemOfKind
// writes the class word, kind and length of the kind's class and lets the handler reset its own
// fields (CScoreItemHandler::Construct); it is run after every byte copy that may have lost or
// scrambled the class word (loading, undo swaps, packed forms). Dispatch reads the class word and
// finds the handler in the registry; a number outside the table behaves as a plain score item.
//
// Byte order: memory is native; the packed (older raw) form is little-endian; the chunk form of
// the native file is big-endian and written field by field through the chunk stream. Flag bytes
// hold bit fields first-field-lowest in memory and first-field-highest in files.
//
// Alignment: records lie at any byte address. Read and write fields through the record struct
// (`Rec().time = t`), never through a pointer or reference to a single field.
#include "model/ItemClass.h"

#include <cstddef>
#include <cstdint>

// The score-item header (8 bytes): every record begins with it.
struct __attribute__((packed, may_alias)) TScoreItemRec
{
    uint32_t classWord;  // the record's class number (EItemClass); never stored in files
    int16_t length;      // bytes of the whole record, class word included
    uint8_t kind;        // kind code; 255 ends a bar item list
    uint8_t sizePercent; // drawing size in percent; 0 means 100
};
static_assert(sizeof(TScoreItemRec) == 8);
static_assert(offsetof(TScoreItemRec, length) == 4);
static_assert(offsetof(TScoreItemRec, kind) == 6);
static_assert(offsetof(TScoreItemRec, sizePercent) == 7);

// The bar-item header (14 bytes): every item placed in a bar, and the end record of a list.
struct __attribute__((packed, may_alias)) TBarItemRec
{
    TScoreItemRec item;
    uint8_t workFlags; // kWork* bits; bits 2-7 a 6-bit field kept but not interpreted here
    uint8_t flags;     // kItem* bits; voice 0-7 in bits 5-7
    int16_t time;      // ticks from the start of the bar (480 to the quarter note)
    int16_t position;  // 1/1024 of the bar's note area
};
static_assert(sizeof(TBarItemRec) == 14);
static_assert(offsetof(TBarItemRec, workFlags) == 8);
static_assert(offsetof(TBarItemRec, flags) == 9);
static_assert(offsetof(TBarItemRec, time) == 10);
static_assert(offsetof(TBarItemRec, position) == 12);

// The array-item header (11 bytes; the class length 12 takes in the byte after it, which the
// subclasses use): pages, systems, staves, tracks, bars and track-bars.
struct __attribute__((packed, may_alias)) TArrayItemRec
{
    TScoreItemRec item;
    int16_t index; // the element's index in its array
    uint8_t flags; // kArrayLast; the other bits belong to the subclasses
};
static_assert(sizeof(TArrayItemRec) == 11);
static_assert(offsetof(TArrayItemRec, index) == 8);
static_assert(offsetof(TArrayItemRec, flags) == 10);

// Work-flag bits of a bar item.
constexpr uint8_t kWorkRelayout = 0x01;  // needs re-layout (beams, slurs, tuplets, accidentals)
constexpr uint8_t kWorkNoPlayback = 0x02; // playback disabled
// Flag bits of a bar item.
constexpr uint8_t kItemSelected = 0x01;
constexpr uint8_t kItemDeleted = 0x02;     // also set while the item is dragged
constexpr uint8_t kItemNew = 0x04;         // inserted by the current operation
constexpr uint8_t kItemTranscribed = 0x08; // transcription mark
constexpr uint8_t kItemInvisible = 0x10;
constexpr int kVoiceShift = 5; // voice 0-7 in bits 5-7
// Flag bit of an array item: the last element of its array.
constexpr uint8_t kArrayLast = 0x04;

// Kind codes the base classes themselves rely on.
constexpr uint8_t kKindEnd = 255;      // ends a bar item list
constexpr uint8_t kKindFirstData = 170; // MIDI data and above
// The end record of a bar item list: a bar item of kind 255 and 14 bytes.
constexpr int16_t kEndRecordLength = 14;
// Offset of the subtype byte (the first byte after the bar-item header).
constexpr int kSubtypeOffset = 14;
// The largest length a record can have (its length field is a signed 16-bit number).
constexpr int kMaxRecordLength = 32767;
// A time meaning "no time".
constexpr int16_t kNoTime = 32767;
// The staff index meaning every staff.
constexpr int16_t kAllStaves = -32767;

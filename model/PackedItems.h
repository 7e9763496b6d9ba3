#pragma once
// The packed form of item records: the record as it lies in memory, little-endian, from its
// length field on, without the class word; its length field holds the length in memory minus 4.
// The older raw score files and the raw form of item arrays keep records this way. Unpacking
// gives every record its class again (ConstructItemOfKind) and raises records of older versions
// to their kind's minimum length (the added bytes are zero).
//
// Every function is told the sizes of its source and destination and never reads or writes
// outside them. A count below 0 (bit 15 set in the program's 16-bit counts) means every record up
// to and including the end record (kind 255).
#include "platform/GlobalMemory.h"

#include <cstdint>

class CFile;

constexpr int kAllRecords = -1;

// The bytes in memory that unpacking the first count packed records needs. Raises the bad-format
// error (101) for a record that runs past the source, a length too large for memory, or (count
// below 0) a run without an end record, a length that is not positive before it included. Stops,
// like UnpackItems, at a length that is not positive when counting.
int32_t MeasureUnpackedItems(const void* source, int32_t sourceSize, int count);
// Turns count packed records into live records at the destination; returns their total length in
// memory. Stops at a packed length that is not positive; raises 101 as MeasureUnpackedItems and
// when the destination is too small.
int32_t UnpackItems(const void* source, int32_t sourceSize, void* destination,
                    int32_t destinationSize, int count);
// Writes count live records in packed form; returns the total packed length. Stops at a length
// that is not positive; raises 101 when a record runs past the source or the destination.
int32_t PackItems(const void* first, int32_t sourceSize, void* destination,
                  int32_t destinationSize, int count);
// Reads a 32-bit little-endian byte count and that many bytes of packed records from the file,
// resizes the block (a valid handle, possibly of an empty block) to hold them live and unpacks
// them; returns the block's new size. Raises 101 for a bad count or record and 100 when memory
// runs out; the block is left as it was then.
int32_t ReadPackedItems(CFile& file, HGLOBAL block, int count);

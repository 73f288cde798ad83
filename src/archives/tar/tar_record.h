// The record layer: the archive is read and written in whole records of 10,240 bytes through
// one buffer, and handed out block by block.
#pragma once

#include <cstdint>

#include "archives/tar/tar_archive.h"

namespace tar {

// Opens the operation's archive: 0 on success, 1 on failure (reported). An operation given
// bytes of its own reads them; any other opens the file at its path.
int TarOpenArchive(Operation& op, int mode);
// Writes what is pending and closes the archive.
void TarCloseArchive(Operation& op);
// Forgets the current member name and closes the archive (harmless after a close).
void TarCleanup(Operation& op);

// The next unconsumed block, refilling or flushing the buffer as needed; none at the end.
std::uint8_t* TarNextBlock(Operation& op);
// Marks every block up to and including `block` as consumed.
void TarUseBlock(Operation& op, const std::uint8_t* block);
// The end of the valid bytes of the buffer.
std::uint8_t* TarRecordEnd(Operation& op);
// Names the header block that must survive a refill; none releases it.
void TarHoldHeader(Operation& op, const std::uint8_t* header);
// Moves to the next record: reads it, or writes the one in the buffer. False on failure.
bool TarFlushRecord(Operation& op);
// Passes over up to `records` whole records after the buffer's, without reading them, when
// the buffer is used up and an archive opened for reading surely holds them; returns how
// many were passed (0 when they must be read).
std::int64_t TarPassRecords(Operation& op, std::int64_t records);
// The same, reading the records straight into `into` (records * 10,240 bytes) instead of
// passing over them; 0 when the record layer must read them itself, the archive's position
// then unchanged.
std::int64_t TarReadRecordsInto(Operation& op, std::uint8_t* into, std::int64_t records);
// Zeroes the rest of the current record (the end-of-archive blocks).
void TarWriteEndOfArchive(Operation& op);
// Turns an update-mode archive whose end was found into one ready to take new members at the
// current block: the record in the buffer is written back where it was read.
void TarPrepareAppend(Operation& op);

}  // namespace tar

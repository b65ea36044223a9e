#pragma once

#include "engine/dbf/tz_workarea.h"

#include <cstdint>
#include <string>
#include <vector>

// Fields and records of the current work area: the field queries on its record buffer, the
// record changes (append, replace, delete, recall, pack) and direct reads and writes of one
// field of any record (Peek, Poke).
namespace tz {

uint8_t FieldCount();
std::string Field(uint8_t n);
uint8_t FieldNo(const std::string& name);
char FieldType(uint8_t n);
uint8_t FieldLen(uint8_t n);
uint8_t FieldDec(uint8_t n);
// The address of field n (0: the deletion flag) in the current work area's record buffer;
// nullptr, with the error reported, when there is no such field.
inline uint8_t* FieldAddress(uint8_t n);
// FieldAddress the long way: every case checked, the offsets worked out when first asked for.
uint8_t* CheckedFieldAddress(uint8_t n);
std::string FieldAsText(uint8_t n);
bool Deleted();
uint32_t RecordBufferSize();

void ClearRecord();
void Append();
// Append, the number fields numbered in `blank` (from 1) left empty: the record buffer holds 0 in
// them, which the record buffer and the index keys keep, while their stored text is blanks (which
// read back as 0). A virtual file has no stored text and keeps the 0.
void AppendBlanking(const std::vector<uint8_t>& blank);
// Whether the current work area's table takes records made raw apart (AppendRawRecords) as Append
// takes them one by one: a table file held exclusively, with no index kept in step with its
// records, no memo file and no conversion of the caller's.
bool TakesRawRecords();
// `count` raw records lying end to end at `records`, made from record buffers as the table's
// RecordBufferWriter makes them, appended with one write as that many Append calls would append
// them (see AppendDbfRecords for `sharedOnly`), and the record buffer left as the last one reads
// back. A write that fails counts none of them.
void AppendRawRecords(uint8_t* records, int32_t count, bool sharedOnly);
void Replace();
void DeleteRec();
void RecallRec();
bool Pack();
// The raw bytes of field n (0: the deletion byte) of record r, read from the file; '' out of
// range. A failed read throws std::ios_base::failure.
std::string Peek(uint8_t n, int32_t r);
void Poke(const std::string& text, uint8_t n, int32_t r);

// Programs ask for every field of every record they write: once the offsets are worked out, a
// field of the open table is a lookup with nothing to check or report, made where it is asked for.
inline uint8_t* FieldAddress(uint8_t n)
{
    const WorkArea* current = CurrentWorkArea();
    if (current && !current->isVirtual && n != 0 && n <= current->fieldOffsets.size() &&
        current->fieldOffsets.size() == current->table.fields.size())
        return current->recordBuffer + current->fieldOffsets[n - 1];
    return CheckedFieldAddress(n);
}

} // namespace tz

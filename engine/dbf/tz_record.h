#pragma once

#include <cstdint>
#include <string>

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
uint8_t* FieldAddress(uint8_t n);
std::string FieldAsText(uint8_t n);
bool Deleted();
uint32_t RecordBufferSize();

void ClearRecord();
void Append();
void Replace();
void DeleteRec();
void RecallRec();
bool Pack();
// The raw bytes of field n (0: the deletion byte) of record r, read from the file; '' out of
// range. A failed read throws std::ios_base::failure.
std::string Peek(uint8_t n, int32_t r);
void Poke(const std::string& text, uint8_t n, int32_t r);

} // namespace tz

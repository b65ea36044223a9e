#pragma once

#include "platform/core/shared_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// dBase table files: header and field descriptors, records by number, the header's count and
// date, the end-of-file mark, creation, and the conversion between a record as stored and the
// work area's typed record buffer. Every routine reports through the engine error state.
namespace tz {

struct WorkArea;
class RecordBufferWriter;

struct DbfField {
    std::string name; // at most 10 characters, upper case
    char type = 'C';  // C D F L M N
    uint8_t length = 0;
    uint8_t decimals = 0;
    uint16_t offset = 0; // inside the raw record; the first field is at 1
};

// A field as given to CreateDbf (normalised there in place).
struct FieldDefinition {
    std::string name;
    char type = 'C';
    uint8_t length = 0;
    uint8_t decimals = 0;
};

enum DbfState : uint8_t { DbfClosed = 0, DbfOpen = 1, DbfChanged = 2, DbfAppended = 3 };

struct OpenMode {
    platform::FileAccess access = platform::FileAccess::ReadWrite;
    platform::FileShare share = platform::FileShare::DenyNone;
};

// Applied to a record's bytes after the deletion byte before a write and after a read.
using RecordConversion = void (*)(uint8_t* bytes, size_t count);

constexpr uint8_t kFieldTerminator = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr size_t kDbfPrologSize = 32;
constexpr size_t kDbfDescriptorSize = 32;
constexpr size_t kLevel7PrologSize = 68;
constexpr size_t kLevel7DescriptorSize = 48;
constexpr size_t kDbase2HeaderSize = 521;
constexpr size_t kMaxFields = 255;

// A number field as RecordBufferToRawAndBack wrote it: whether the value its text reads back as is
// known without reading it, and that value in its record-buffer form (a double or an int64_t).
struct WrittenNumber {
    bool known = false;
    uint64_t bits = 0;
};

struct DbfTable {
    std::string fileName;
    std::array<uint8_t, kDbfPrologSize> header{};
    bool memo = false;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    std::vector<DbfField> fields;
    uint8_t state = DbfClosed;
    std::string updateDate; // yyyymmdd
    std::vector<uint8_t> raw;
    int32_t recordCount = 0;
    int32_t currentRecord = 0;
    bool eof = true;
    bool bof = true;
    OpenMode openMode;
    bool oemText = false;
    RecordConversion readConversion = nullptr;
    RecordConversion writeConversion = nullptr;
    platform::SharedFile file;
    bool isVirtual = false;
    WorkArea* area = nullptr; // the work area a virtual table passes its requests through
    // The record as RecordBufferToRawAndBack last wrote it and what each number field of it reads
    // back as: a field still holding those bytes is read back without parsing its text again.
    std::vector<uint8_t> writtenRaw;
    std::vector<WrittenNumber> writtenNumbers;
    // How RecordBufferToRawAndBack writes a record of the fields: worked out for the first record
    // and dropped whenever the fields are read or cleared.
    std::unique_ptr<RecordBufferWriter> writer;

    uint8_t version() const { return header[0]; }
};

// The open mode that OpenDbf uses; the work-area layer sets it around each open.
extern OpenMode TzOpenMode;

void OpenDbf(DbfTable& table);
void GetDbfRecord(DbfTable& table, int32_t n);
// Records first..last of a table on disk read in order, a block of about a megabyte with each read
// of the file: each becomes the table's current record, as GetDbfRecord makes it, and `visit` is
// called; a read that fails sets the engine's error as GetDbfRecord does and ends the walk.
void GetDbfRecords(DbfTable& table, int32_t first, int32_t last, const std::function<void()>& visit);
// The records of a block as record buffers: `count` of them, `bufferSize` bytes apart from
// `buffers`; `atDecimals[k]` is not 0 when every number with decimals of the k-th was stored as a
// plain text of exactly its field's decimals, so that rounding it to them (RoundedToDecimals)
// gives it again.
struct RecordBuffers {
    const uint8_t* buffers;
    const uint8_t* atDecimals;
    int32_t count;
};
// GetDbfRecords for a reader that wants every record as RawToRecordBuffer makes it, not as the
// table's current record: the records of each block are made record buffers `bufferSize` bytes
// apart, on several threads at once, and `visit` is given them a run of records at a time, in
// order, on the calling thread, while the runs after are still being made. A read that fails, or a
// visit that sets the engine's error, ends the walk as in GetDbfRecords. The table's current
// record is not moved; its raw record is left undefined.
void GetDbfRecordBuffers(DbfTable& table, int32_t first, int32_t last, size_t bufferSize,
                         const std::function<void(const RecordBuffers& block)>& visit);
// The same, each block's record buffers made where `room` answers for the block's count of them,
// and `visit` given the whole block once all are made: a reader that keeps them where they are
// made copies none.
void GetDbfRecordBuffersIn(DbfTable& table, int32_t first, int32_t last, size_t bufferSize,
                           const std::function<uint8_t*(int32_t count)>& room,
                           const std::function<void(const RecordBuffers& block)>& visit);
void PutDbfRecord(DbfTable& table, int32_t n, int32_t extra = 0);
// Appends the raw record; `knownToConvertToItself` spares asking whether it does (what
// RecordBufferToRawAndBack answered of it).
void AppendDbfRecord(DbfTable& table, bool knownToConvertToItself = false);
// Appends `count` raw records lying end to end at `records` to a table on disk with one write, as
// that many AppendDbfRecord calls would; the records are converted for writing where they lie.
// `sharedOnly` tells that they hold only characters both code pages share (records of a writer
// that WritesSharedCharactersOnly), which spares searching them.
void AppendDbfRecords(DbfTable& table, uint8_t* records, int32_t count, bool sharedOnly = false);
// A record's bytes as the file holds them (`recordLength` of them) made the table's raw record, as
// reading the record makes it.
void TakeRecordAsRead(DbfTable& table, const uint8_t* bytes);
// Field `n` (from 1) of the raw record at `raw` made blanks; a number of no field is passed over.
void BlankField(const DbfTable& table, uint8_t* raw, uint8_t n);
void PutDeleteFlag(DbfTable& table, int32_t n);
void WriteDbfHeader(DbfTable& table);
// Writes the header (and end mark) of a table that took records, and every write the file holds
// in memory; false when there was nothing to write or the writing failed (the engine's error set).
// The file is not synced.
bool WriteDbfChanges(DbfTable& table);
// WriteDbfChanges, and the file synced when anything was written.
void FlushDbfHeader(DbfTable& table);
uint16_t FlushFile(platform::SharedFile& file);
void CloseDbf(DbfTable& table);
void CreateDbf(DbfTable& table, const std::string& fileName, std::vector<FieldDefinition>& fields);
void NewMemoFile(const std::string& fileName, uint8_t memoType, uint16_t blockSize, const std::string& label);
std::string MemoExtension(uint8_t memoType);

size_t RecordBufferSize(const std::vector<DbfField>& fields);
void RawToRecordBuffer(const DbfTable& table, uint8_t* buffer);
// The record buffer as the raw record, for a record that is written and not read back: nothing is
// kept of what its numbers read back as, and RawToRecordBuffer reads them from their texts.
void RecordBufferToRaw(DbfTable& table, const uint8_t* buffer);
// The record buffer as a raw record of the table at `raw` (its recordLength bytes), made from the
// table's fields and the buffer's bytes alone, with the engine's date settings for a date field:
// the table itself is not changed, and nothing else is read or written.
void RecordBufferToRawAt(const DbfTable& table, const uint8_t* buffer, uint8_t* raw);
// RecordBufferToRaw, with the buffer made in the same pass what RawToRecordBuffer makes of the
// record once written (and what each number reads back as kept, for RawToRecordBuffer); false when writing may change the record's bytes (a conversion of the
// caller's or of the code page), and then the buffer is to be read back from the record after
// the write. The number fields numbered in `blank` (from 1), which hold 0, are stored as blanks,
// which read back as 0.
bool RecordBufferToRawAndBack(DbfTable& table, uint8_t* buffer, const std::vector<uint8_t>* blank = nullptr);

// Record buffers of one table made raw records one after another, as RecordBufferToRawAt makes
// them, with the table's fields worked out once: where each lies in the buffer, and whether the
// record may be made in room of the writer's own, its fields taken from the last to the first, with
// each number stored right where it goes by stores reaching into the bytes before it, which the
// fields before write again. The table's fields may change afterwards; the writer keeps what it
// worked out. A writer makes one record at a time, in its room: threads making records at once
// each use a copy of it.
class RecordBufferWriter {
public:
    explicit RecordBufferWriter(const DbfTable& table);
    void ToRaw(const uint8_t* buffer, uint8_t* raw);
    // ToRaw, with `readBack` (it may be the buffer itself) made what RawToRecordBuffer makes of the
    // record written, and `written` (one for each of the table's fields, in its order) noting what
    // each number field reads back as when that is known without reading it.
    void ToRawAndBack(const uint8_t* buffer, uint8_t* raw, uint8_t* readBack, std::vector<WrittenNumber>& written);
    // Whether every byte of the records made is written by a field whose text holds only
    // characters both code pages share (numbers, logicals and memo block numbers).
    bool WritesSharedCharactersOnly() const { return sharedCharactersOnly_; }

private:
    struct Step {
        DbfField field;
        size_t bufferOffset = 0;
        size_t index = 0; // among the table's fields
        bool number = false;
        // A number field's value in the record last made and what its text reads back as: records
        // written one after another repeat many of their numbers, whose texts are then copied
        // from the record last made rather than made again.
        uint64_t lastValue = 0;
        WrittenNumber lastNote;
    };
    // Whether the number of the step holds its value in the record last made, `last`: its text is
    // then copied into `record`; otherwise the value is kept as the last one.
    bool repeatsLastValue(Step& step, const uint8_t* buffer, uint8_t* record, const uint8_t* last);
    // The record made in room of the writer's own, or, without it, where it goes (`raw`), by
    // writeStep(place, record, step, last) for each step, `last` the record last made (none without
    // the room or before the first), and given its deletion flag; then copied to `raw`.
    template <class WriteStep>
    void makeRecord(bool deleted, uint8_t* raw, WriteStep writeStep);
    std::vector<Step> steps_;
    // Two records, each with room in front of it for the reaching stores, made in turn: the one
    // not being made is the record last made, every field of it written whole, whose texts a
    // record repeating its numbers copies. Empty when the fields do not cover the record, each
    // written whole, and the record is made where it goes.
    std::vector<uint8_t> rooms_;
    size_t current_ = 0;
    bool madeOne_ = false;
    size_t recordLength_ = 0;
    bool sharedCharactersOnly_ = false;
};

// The text of a number as a field of that width and decimals stores it ("." always); asterisks
// when it does not fit.
std::string NumberFieldText(double value, uint8_t length, uint8_t decimals);
// The value as its fixed text with that many decimals reads back (a value that is not finite
// stays as it is), worked out without the text where the rounding is sure.
double RoundedToDecimals(double value, uint8_t decimals);
std::string IntegerFieldText(int64_t value, uint8_t length);

} // namespace tz

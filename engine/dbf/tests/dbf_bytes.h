/*
 * Assembles a complete table image in memory: a zeroed header is filled in at fixed offsets, the
 * field descriptors follow, and the record texts are appended last. Records are copied exactly as
 * given, so the caller supplies the deletion flag and pads each one to recordLength. Nothing
 * checks lengths or offsets.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds DBF files byte by byte, in every header form the engine reads, for tests and seeds.
namespace dbfbytes {

struct Field {
    const char* name;
    char type;
    uint8_t length;
    uint8_t decimals;
};

// Low byte first: 521 (0x0209) is stored as 09 02. Higher bits are dropped, and both bytes must
// already exist in the vector.
inline void put16(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline unsigned recordLength(const std::vector<Field>& fields)
{
    // Starts at 1 for the deletion flag before the fields: lengths 4 and 12 give 17.
    unsigned length = 1;
    for (const auto& f : fields)
        length += f.length;
    return length;
}

// Versions 0x03, 0x83, 0x8B, 0xF5 (32-byte descriptors) and 0x04, 0x8C (level 7).
inline std::vector<uint8_t> table(uint8_t version, const std::vector<Field>& fields,
                                  const std::vector<std::string>& records)
{
    const bool level7 = version == 0x04 || version == 0x8C;
    const size_t prolog = level7 ? 68 : 32, stride = level7 ? 48 : 32;
    std::vector<uint8_t> b(prolog + stride * fields.size() + 1, 0);
    b[0] = version;
    b[1] = 124;
    b[2] = 6;
    b[3] = 15;
    put32(b, 4, static_cast<uint32_t>(records.size()));
    // Has to run before the records are appended, while the vector's size still equals the header
    // length: two fields give 32 + 64 + 1 = 97, or 68 + 96 + 1 = 165 in level 7.
    put16(b, 8, static_cast<unsigned>(b.size()));
    put16(b, 10, recordLength(fields));
    for (size_t i = 0; i < fields.size(); ++i) {
        uint8_t* d = b.data() + prolog + i * stride;
        // The terminator is not copied; the zeroed buffer pads the name. At most 11 bytes, or 32
        // in level 7, fit before the type byte.
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        size_t typeAt = level7 ? 32 : 11, lengthAt = level7 ? 33 : 16, decimalsAt = level7 ? 34 : 17;
        d[typeAt] = static_cast<uint8_t>(fields[i].type);
        d[lengthAt] = fields[i].length;
        d[decimalsAt] = fields[i].decimals;
    }
    b.back() = 0x0D;
    for (const auto& r : records)
        b.insert(b.end(), r.begin(), r.end());
    b.push_back(0x1A);
    return b;
}

// Version 0x02: a fixed 521-byte header with 16-byte descriptors.
inline std::vector<uint8_t> dbase2(const std::vector<Field>& fields, const std::vector<std::string>& records)
{
    // Room for 32 descriptors: 8 + 32 * 16 = 520 is then the offset of the 0x0D mark, the last
    // header byte.
    std::vector<uint8_t> b(521, 0);
    b[0] = 0x02;
    put16(b, 1, static_cast<unsigned>(records.size()));
    b[3] = 6;
    b[4] = 15;
    b[5] = 84;
    put16(b, 6, recordLength(fields));
    for (size_t i = 0; i < fields.size(); ++i) {
        uint8_t* d = b.data() + 8 + i * 16;
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        d[11] = static_cast<uint8_t>(fields[i].type);
        d[12] = fields[i].length;
        d[15] = fields[i].decimals;
    }
    b[8 + fields.size() * 16] = 0x0D;
    for (const auto& r : records)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

} // namespace dbfbytes

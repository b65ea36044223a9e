/*
 * Checks the fixed 4440-byte record that stores a grid's font, position and column settings.
 * sampleLayout fills a layout with values that differ from column to column, so that a shifted or
 * swapped field shows. The encoder's record is compared with one built by a Python script from
 * explicit offsets, and the decoder is tried on good, short, long and damaged records. The script
 * repeats the formulas of sampleLayout, so the two must be changed together.
 */
#include "platform/core/data_grid_layout.h"

#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using testsupport::readFile;
using testsupport::runCommand;
using testsupport::writeFile;

using platform::TFormatoGrilla;

TFormatoGrilla sampleLayout()
{
    TFormatoGrilla g;
    g.FontName = "Courier New";
    g.FontSize = 10;
    g.Left = 12;
    g.Top = 34;
    g.Width = 560;
    g.Height = -1;
    for (int i = 0; i < platform::kDataGridColumns; ++i) {
        g.Bold[i] = i % 2;
        g.Italic[i] = (i % 3) == 0;
        g.Order[i] = platform::kDataGridColumns - 1 - i;
        // The first three widths are negative (-5, -3, -1), which shows that the sign survives.
        g.Widths[i] = i * 2 - 5;
        g.Background[i] = 0xFFFFFF - static_cast<uint32_t>(i);
        g.FontColor[i] = static_cast<uint32_t>(i) << 8;
        g.Alignment[i] = static_cast<uint8_t>(i % 3);
        g.Titles[i] = "T" + std::to_string(i);
        g.Masks[i] = i % 4 ? "0.00" : "";
    }
    g.Titles[5] = "Desplazamiento horizontal X (m)";  // 31 characters: cut to 30
    g.Masks[6] = "#,##0.000000000000000000";           // 24 characters: cut to 20
    return g;
}

// The expected record, laid out by a separate program from the published offsets.
std::string recordByPython(const testsupport::TempDir& dir)
{
    // Numbers are little-endian, and a text is a length byte followed by its characters in a fixed
    // slot. The flags end at 165 + 61 = 226 and the integers after them start at 228; such gaps
    // stay zero here, so the encoder must write zeros there as well.
    std::string script = R"PY(
import struct, sys
N = 61
rec = bytearray(4440)
def sstr(at, slot, text):
    b = text.encode('cp1252')[:slot - 1]
    rec[at] = len(b)
    rec[at + 1:at + 1 + len(b)] = b
sstr(0, 81, 'Courier New')
struct.pack_into('<5i', rec, 84, 10, 12, 34, 560, -1)
for i in range(N):
    rec[104 + i] = i % 2
    rec[165 + i] = 1 if i % 3 == 0 else 0
    struct.pack_into('<i', rec, 228 + 4 * i, N - 1 - i)
    struct.pack_into('<i', rec, 472 + 4 * i, i * 2 - 5)
    struct.pack_into('<I', rec, 716 + 4 * i, 0xFFFFFF - i)
    struct.pack_into('<I', rec, 960 + 4 * i, i << 8)
    rec[1204 + i] = i % 3
    title = 'T%d' % i
    if i == 5: title = 'Desplazamiento horizontal X (m)'
    sstr(1265 + 31 * i, 31, title)
    mask = '0.00' if i % 4 else ''
    if i == 6: mask = '#,##0.000000000000000000'
    sstr(3156 + 21 * i, 21, mask)
sys.stdout.buffer.write(rec)
)PY";
    std::string path = dir.file("layout.py");
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python runs it.
    std::ofstream(path) << script;
    return runCommand("/usr/bin/python3 '" + path + "'");
}

TEST(DataGridLayout, RecordIsLaidOutByteForByte)
{
    testsupport::TempDir dir;
    std::string expected = recordByPython(dir);
    // If Python fails to run, the output has the wrong size and the test stops here instead of
    // reading past its end below.
    ASSERT_EQ(expected.size(), platform::kDataGridLayoutRecordSize);
    std::string record = platform::EncodeDataGridLayout(sampleLayout());
    ASSERT_EQ(record.size(), platform::kDataGridLayoutRecordSize);
    for (size_t i = 0; i < record.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(record[i]), static_cast<unsigned char>(expected[i])) << "offset " << i;
}

TEST(DataGridLayout, ReadsBackWhatItWrote)
{
    TFormatoGrilla written = sampleLayout();
    TFormatoGrilla read;
    ASSERT_TRUE(platform::DecodeDataGridLayout(platform::EncodeDataGridLayout(written), read));
    EXPECT_EQ(read.FontName, written.FontName);
    EXPECT_EQ(read.FontSize, 10);
    EXPECT_EQ(read.Height, -1);
    EXPECT_EQ(read.Order, written.Order);
    EXPECT_EQ(read.Widths, written.Widths);
    EXPECT_EQ(read.Background, written.Background);
    EXPECT_EQ(read.FontColor, written.FontColor);
    EXPECT_EQ(read.Bold, written.Bold);
    EXPECT_EQ(read.Italic, written.Italic);
    EXPECT_EQ(read.Alignment, written.Alignment);
    // The title had 31 characters and its slot holds 30, so the closing bracket is lost.
    EXPECT_EQ(read.Titles[5], "Desplazamiento horizontal X (m");
    EXPECT_EQ(read.Masks[6], "#,##0.00000000000000");
    EXPECT_EQ(read.Titles[60], "T60");
}

TEST(DataGridLayout, ShortFileIsRefusedAndLongerFileReadsRecordZero)
{
    std::string record = platform::EncodeDataGridLayout(sampleLayout());
    TFormatoGrilla read;
    // One byte less than a record is already too little.
    EXPECT_FALSE(platform::DecodeDataGridLayout(record.substr(0, 4439), read));
    EXPECT_FALSE(platform::DecodeDataGridLayout("", read));
    // The second record is filled with 0x7F, so a font name that reads correctly can only come
    // from the first.
    EXPECT_TRUE(platform::DecodeDataGridLayout(record + std::string(4440, '\x7F'), read));
    EXPECT_EQ(read.FontName, "Courier New");
}

TEST(DataGridLayout, DamagedLengthBytesStayWithinTheirSlot)
{
    std::string record = platform::EncodeDataGridLayout(sampleLayout());
    record[0] = '\xFF';
    record[1265] = '\xFF';
    // This is the length byte of the last mask, at 4416. Believing its 255 would read up to 4671,
    // past the end of the record; the length is held to the slot's 20 characters instead.
    record[3156 + 21 * 60] = '\xFF';
    TFormatoGrilla read;
    ASSERT_TRUE(platform::DecodeDataGridLayout(record, read));
    EXPECT_EQ(read.FontName.size(), 80u);
    EXPECT_EQ(read.Titles[0].size(), 30u);
    EXPECT_EQ(read.Masks[60].size(), 20u);
}

} // namespace

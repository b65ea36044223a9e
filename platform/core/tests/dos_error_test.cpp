/*
 * Runs a table of errno values through dosErrorFromErrno and checks the DOS number each gives,
 * zero staying zero.
 */
#include "platform/core/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

TEST(DosError, ErrnoMapsToTheNumbersOfTheEngineTexts)
{
    struct Case {
        int err;
        uint16_t dos;
    };
    // Several errno values may share one number: EACCES, EPERM and EROFS all give 5.
    const Case cases[] = {
        {0, 0},        {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},    {EACCES, 5},
        {EPERM, 5},    {EROFS, 5},   {EBADF, 6},   {EBUSY, 32},  {EAGAIN, 33},   {ENOSPC, 101},
        {EDQUOT, 101}, {EFBIG, 101}, {EIO, 100},   {EXDEV, 31},
    };
    // A mismatch does not stop the loop; the printed errno tells apart rows expecting the same
    // number.
    for (const auto& c : cases)
        EXPECT_EQ(dosErrorFromErrno(c.err), c.dos) << c.err;
}

} // namespace
} // namespace platform

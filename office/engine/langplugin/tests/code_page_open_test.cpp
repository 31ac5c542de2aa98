// A code page whose iconv descriptor cannot be opened, at any of the opens its codec makes:
// the codec is refused whole, never handed out to decode or encode wrongly later.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "langplugin/code_page_codec.h"

// The test program's iconv_open (linked with --wrap=iconv_open): the open armed to fail
// fails with ENOMEM, every other one is iconv's own.
extern "C" iconv_t __real_iconv_open(const char* to, const char* from);

namespace {

int gOpensBeforeFailure = -1;  // -1: none fails

}  // namespace

extern "C" iconv_t __wrap_iconv_open(const char* to, const char* from)
{
    if (gOpensBeforeFailure == 0) {
        gOpensBeforeFailure = -1;
        errno = ENOMEM;
        return reinterpret_cast<iconv_t>(-1);
    }
    if (gOpensBeforeFailure > 0) {
        --gOpensBeforeFailure;
    }
    return __real_iconv_open(to, from);
}

namespace {

using langplugin::CodePage;
using langplugin::CodePageCodec;

enum Outcome { kRight = 0, kWrong = 1, kRefused = 2 };

// The first use of CP949 in a fresh process, its `opens`th iconv open failing: whether the
// codec was refused, or else whether a pair, a user row and a character came out right.
Outcome FirstUseWithOpenFailing(int opens)
{
    gOpensBeforeFailure = opens;
    const CodePageCodec* codec = CodePageCodec::For(CodePage::Cp949);
    if (codec == nullptr) {
        return kRefused;
    }
    const uint8_t pair[2] = {0xB0, 0xA1};
    const uint8_t userRow[2] = {0xC9, 0xA1};
    size_t length = 0;
    size_t rowLength = 0;
    const bool decoded = codec->DecodeOne(pair, 2, &length) == 0xAC00 && length == 2 &&
                         codec->DecodeOne(userRow, 2, &rowLength) == 0xE000 && rowLength == 2;
    return decoded && codec->EncodeOne(0xAC00) == 0xB0A1 && codec->EncodeOne(0x4E00) == 0xECE9 ? kRight : kWrong;
}

TEST(CodePageOpenFailures, ACodecWhoseOpenFailedIsRefusedWhole)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // each child starts with no codec built
    for (int opens = 0; opens < 6; ++opens) {
        SCOPED_TRACE(opens);
        const auto refusedOrRight = [](int status) {
            return WIFEXITED(status) && (WEXITSTATUS(status) == kRight || WEXITSTATUS(status) == kRefused);
        };
        EXPECT_EXIT(std::_Exit(FirstUseWithOpenFailing(opens)), refusedOrRight, "");
    }
    // The first open failing refuses the page: the failure is seen at all.
    EXPECT_EXIT(std::_Exit(FirstUseWithOpenFailing(0)), ::testing::ExitedWithCode(kRefused), "");
    // No open failing: the codec is right, so a refusal above is the failure's.
    EXPECT_EXIT(std::_Exit(FirstUseWithOpenFailing(-1)), ::testing::ExitedWithCode(kRight), "");
}

}  // namespace

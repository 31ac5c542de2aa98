// The middleware's proxies: the printf proxy against the C library's snprintf, the local byte
// and wide-string helpers, and the wide formatted print's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "framework/middlewareComponent.h"
#include "framework/proxy_pal.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwdhost/time_zone.h"

namespace {

std::u16string Wide(const char* text)
{
    std::u16string out;
    for (; *text != 0; ++text) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    }
    return out;
}

const uint16_t* W(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

std::string Narrow(const uint16_t* units, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k) {
        out.push_back(static_cast<char>(units[k]));
    }
    return out;
}

template <class... Args>
std::string Wprint(const char* format, Args... args)
{
    uint16_t buffer[128];
    const std::u16string wideFormat = Wide(format);
    const int n = proxy_pal_IStd_WSPrintF(buffer, 0, W(wideFormat), args...);
    EXPECT_EQ(buffer[n], 0) << format;
    return Narrow(buffer, n);
}

class Proxies : public DeviceTest {};

TEST_F(Proxies, ThePrintfProxyEqualsSnprintf)
{
    OnDevice([] {
        tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
        ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
        char ours[256];
        char theirs[256];
        const int n = proxy_pal_IStd_SPrintF(ours, "%d|%5.2f|%-6s|%x|%08X|%c|%%|%ld", -42, 3.14159, "ab", 255u, 48879u,
                                             'z', 1234567890L);
        const int m = std::snprintf(theirs, sizeof theirs, "%d|%5.2f|%-6s|%x|%08X|%c|%%|%ld", -42, 3.14159, "ab", 255u,
                                    48879u, 'z', 1234567890L);
        EXPECT_EQ(n, m);
        EXPECT_STREQ(ours, theirs);
        char number[16];
        EXPECT_STREQ(proxy_pal_IStd_ItoA(-1, number, 16), "ffffffff");
        EXPECT_EQ(proxy_pal_IStd_AtoI("  -007x"), -7);
        EXPECT_EQ(proxy_pal_IStd_AtoFxF("1.5"), 192);
        EXPECT_TRUE(proxy_pal_IStd_Isxdigit('F'));
        EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
    });
}

// The table's math, time and frame-buffer operations against the C library: Atan2 takes its
// point as (a, b), a local time just before the epoch counts as the epoch, and a time text that
// does not fit gives 0.
TEST_F(Proxies, TheTablesMathTimeAndFrameBufferOperations)
{
    OnDevice([] {
        tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
        ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
        auto* table = static_cast<efIMiddleware*>(fw->GetMiddlewareFunctions());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Pow(2, 10), 1024);
        EXPECT_EQ(table->Floor(-1.5), -2);
        EXPECT_EQ(table->Ceil(-1.5), -1);
        EXPECT_EQ(table->Fmod(7.5, 2), 1.5);
        EXPECT_EQ(table->Sqrt(2.25), 1.5);
        EXPECT_EQ(table->Atan2(0, 1), std::atan2(1.0, 0.0)) << "the point (0, 1): a quarter turn";
        EXPECT_EQ(table->Atan2(-1, 0), std::atan2(0.0, -1.0)) << "the point (-1, 0): half a turn";
        char* end = nullptr;
        EXPECT_EQ(table->Strtod("2.5e3x", &end), 2500);
        EXPECT_STREQ(end, "x");
        EXPECT_EQ(table->Abs(INT_MIN + 1), INT_MAX);

        {
            const kwdhost::TimeZone east("ZZZ-9");  // nine hours east of Greenwich
            PAL_TIME record{};
            record.day = 1;
            record.year = 70;
            uint32_t seconds = 1;
            EXPECT_EQ(table->MkTime(&record, &seconds), 0x40300000u);
            EXPECT_EQ(seconds, 0u) << "1970-01-01 00:00 there is before the epoch: the epoch";
            record.hour = 10;
            EXPECT_EQ(table->MkTime(&record, &seconds), 0x40300000u);
            EXPECT_EQ(seconds, 3600u);
            PAL_TIME back{};
            EXPECT_EQ(table->LocalTime(3600, &back), 0x40300000u);
            EXPECT_EQ(back.hour, 10);
            EXPECT_EQ(table->GmTime(86400 + 3661, &back), 0x40300000u);
            EXPECT_EQ(back.day, 2);
            EXPECT_EQ(back.hour, 1);
            EXPECT_EQ(back.second, 1);
            EXPECT_EQ(back.weekday, 5) << "2 January 1970 was a Friday";
            char text[32];
            EXPECT_EQ(table->Strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &back), 19u);
            EXPECT_STREQ(text, "1970-01-02 01:01:01");
            EXPECT_EQ(table->Strftime(text, 5, "%Y-%m-%d", &back), 0u) << "a text that does not fit";
            EXPECT_STREQ(text, "");
        }
        uint32_t now = 0;
        EXPECT_EQ(table->Time(&now), 0x40300000u);
        EXPECT_GT(now, 1000000000u);
        EXPECT_EQ(table->Time(nullptr), 0x80300000u);

        EXPECT_EQ(table->GetFrameBufferInfo(1, &now), 0x80300000u) << "no screen frame buffer";
        EXPECT_EQ(table->ResizeFrameBuffer(10, 10), 0x40360100u);
        char name[64] = {};
        EXPECT_EQ(table->GetErrorText(0x80300000u, name), 0x40360100u);
        EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
    });
}

TEST(ProxyHelpers, BytesAndWideStrings)
{
    EXPECT_EQ(proxy_pal_IStd_StrICmp("ABC", "abc"), 0);
    EXPECT_EQ(proxy_pal_IStd_StrICmp("\xC1", "\xE1"), 0);
    EXPECT_LT(proxy_pal_IStd_StrICmp("abc", "abd"), 0);
    EXPECT_FALSE(proxy_pal_IStd_Isdigit('a')) << "the local digit test is strict";
    EXPECT_EQ(Proxy_pal_IStd_MemCpy(nullptr, "x", 1), nullptr);
    const std::u16string hello = Wide("Hello"), ell = Wide("ell"), empty;
    EXPECT_EQ(proxy_pal_wstrlen(W(hello)), 5u);
    EXPECT_EQ(proxy_pal_wstrstr(W(hello), W(ell)), W(hello) + 1);
    EXPECT_EQ(proxy_pal_wstrstr(W(hello), W(empty)), W(hello));
    EXPECT_EQ(proxy_pal_wstrstr(W(hello), W(Wide("xyz"))), nullptr);
    EXPECT_EQ(proxy_pal_wstricmp(W(hello), W(Wide("hELLO"))), 0u);
    EXPECT_EQ(proxy_pal_wstrncmp(W(hello), W(Wide("Help")), 3), 0);
    EXPECT_EQ(proxy_pal_wstrncmp(W(hello), W(Wide("Help")), 0), 0);
    uint16_t padded[6] = {9, 9, 9, 9, 9, 9};
    proxy_pal_wstrncpy(padded, W(Wide("ab")), 5);
    EXPECT_EQ(padded[2], 0);
    EXPECT_EQ(padded[4], 0);
    EXPECT_EQ(padded[5], 9);
    EXPECT_EQ(proxy_pal_watoi(W(Wide("  -42x"))), -42);
    EXPECT_EQ(proxy_pal_watoi(nullptr), 0);
}

struct PrintRow {
    std::string got;
    const char* want;
};

TEST(ProxyHelpers, TheWidePrintsRows)
{
    const uint16_t mac[6] = {0, 17, 34, 51, 68, 85};
    const uint16_t ip[4] = {192, 168, 0, 1};
    const std::u16string text = Wide("text");
    int written = -1;
    const PrintRow rows[] = {
        {Wprint("%5d", -42), "  -42"},
        {Wprint("%-5d|", -42), "-42  |"},
        {Wprint("%05d", -42), "-0042"},
        {Wprint("%#x", 255), "0xff"},
        {Wprint("%#o", 8), "010"},
        {Wprint("%p", reinterpret_cast<void*>(0x1234)), "00001234"},
        {Wprint("%la", mac), "00:11:22:33:44:55"},
        {Wprint("%lA", mac), "00:11:22:33:44:55"},
        {Wprint("%a", ip), "192.168.0.1"},
        {Wprint("%14a|", ip), "   192.168.0.1|"},
        {Wprint("%.2s", W(text)), "te"},
        {Wprint("%s", static_cast<const uint16_t*>(nullptr)), "NULL"},
        {Wprint("%+d % d", 5, 5), "+5  5"},
        {Wprint("%*d", -4, 7), "7   "},
        {Wprint("%.3d", 7), "007"},
        {Wprint("%c%%%q", 'A'), "A%%q"},
        {Wprint("ab%n", &written), "ab"},
        {Wprint("%n%d", &written, 3), "3"},
        {Wprint("%u", 4294967295u), "4294967295"},
        {Wprint("%X", 0xBEEFu), "BEEF"},
    };
    for (const PrintRow& row : rows) {
        EXPECT_EQ(row.got, row.want);
    }
    EXPECT_EQ(written, -1) << "%n is refused: it stores nothing";
}

// Widths and precisions, from the arguments or the format, pad to 4,096 units at most: the
// buffer has no size, so no count may decide how far the print writes.
TEST(ProxyHelpers, TheWidePrintsPaddingIsBounded)
{
    struct Row {
        const char* format;
        int count;
        int units;
    };
    const Row rows[] = {
        {"%*d", INT_MAX, 4096},  {"%*d", INT_MIN, 4096},     {"%*d", -5000, 4096},
        {"%.*d", INT_MAX, 4096}, {"%99999999999d", 0, 4096}, {"%.99999999999d", 0, 4096},
    };
    std::vector<uint16_t> buffer(8192, 0xFFFF);
    for (const Row& row : rows) {
        const std::u16string format = Wide(row.format);
        // A format without '*' prints the count itself: the arguments after it are left.
        const int n = proxy_pal_IStd_WSPrintF(buffer.data(), 0, W(format), row.count, 7);
        EXPECT_EQ(n, row.units) << row.format << " " << row.count;
        EXPECT_EQ(buffer[static_cast<size_t>(n)], 0) << row.format;
        EXPECT_EQ(buffer[static_cast<size_t>(n) + 1], 0xFFFF) << row.format << ": nothing written past the end";
        std::fill(buffer.begin(), buffer.end(), 0xFFFF);
    }
}

}  // namespace

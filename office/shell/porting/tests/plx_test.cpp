// The extended porting API: path conversions both ways, the mailto parser, the utilities and
// the thread API's fixed answers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "common/plx.h"

namespace {

constexpr tqResult kOk = 0x40300000u;
constexpr tqResult kFailed = 0x80300000u;

struct PathRow {
    const char* from;
    const char* to;  // null: refused
};

TEST(PlxPaths, ProtocolPathsBecomePlatformPaths)
{
    const PathRow rows[] = {
        {"hom://doc/a.txt", "/Home/Local/doc/a.txt"},
        {"hom:///trace.txt", "/Home/Local/trace.txt"},
        {"loc://Music/x.mp3", "/Media/Music/x.mp3"},
        {"sdc://x", "/Storagecard/Media/x"},
        {"a.txt", "/Home/a.txt"},
        {"./a.txt", "/Home/a.txt"},
        {"/Media/b", "/Media/b"},
        {"clsid.ini", "/Home/clsid.ini"},
    };
    for (const PathRow& row : rows) {
        char buffer[1024];
        ASSERT_EQ(plx_IResource_ConvertPath(row.from, sizeof buffer, buffer), kOk) << row.from;
        EXPECT_STREQ(buffer, row.to) << row.from;
    }
}

TEST(PlxPaths, PlatformPathsBecomeProtocolPathsAtFolderBoundaries)
{
    const PathRow rows[] = {
        {"/Home/Local/x", "hom:///x"},
        {"/Home/x", "./x"},
        {"/Home/a.doc", "./a.doc"},
        {"/Media/b", "loc:///b"},
        {"/Storagecard/Media/c", "sdc:///c"},
        {"/Homework/x", "/Homework/x"},  // no folder "/Home" in it
        {"/Home/Localised/x", "./Localised/x"},
        {"/Mediaeval", "/Mediaeval"},
        {"/Home", "."},
        {"/Other/y", "/Other/y"},
    };
    for (const PathRow& row : rows) {
        char buffer[1024];
        ASSERT_EQ(plx_IResource_ConvertProtocolPath(row.from, sizeof buffer, buffer), kOk) << row.from;
        EXPECT_STREQ(buffer, row.to) << row.from;
    }
}

TEST(PlxPaths, AResultThatDoesNotFitIsNotWritten)
{
    char buffer[32];
    std::memset(buffer, 'z', sizeof buffer);
    // "/Home/Local/" + 19 characters + the terminator is 32 bytes; 20 do not fit.
    EXPECT_EQ(plx_IResource_ConvertPath("hom://0123456789012345678", sizeof buffer, buffer), kOk);
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(plx_IResource_ConvertPath("hom://01234567890123456789", sizeof buffer, buffer), kFailed);
    EXPECT_EQ(buffer[0], 'z');
    EXPECT_EQ(plx_IResource_ConvertPath("a.txt", 15, buffer), kFailed) << "relative paths need len + 11";
    EXPECT_EQ(plx_IResource_ConvertPath("a.txt", 16, buffer), kOk);
    EXPECT_EQ(plx_IResource_ConvertPath(nullptr, 16, buffer), kFailed);
    EXPECT_EQ(plx_IResource_ConvertProtocolPath("/Home/Local/abc", 10, buffer), kFailed);
    EXPECT_EQ(plx_IResource_ConvertProtocolPath("/Home/Local/abc", 11, buffer), kOk);
}

struct Mail {
    PLX_MAIL_ADDRESS record{};
    ~Mail()
    {
        for (char* text : {record.to, record.cc, record.bcc, record.subject, record.body, record.other}) {
            common_IHeapInl_Free(text);
        }
    }
};

std::string Text(const char* p) { return p == nullptr ? "(null)" : p; }

TEST(PlxMailto, FieldsComeFromTheQuery)
{
    Mail m;
    ASSERT_EQ(
        plx_IUtil_ParseMailAddress("mailto:a@b.c?cc=one@x&subject=Hi%20there&cc=two@y&x=1&subject=Late", &m.record), 1);
    EXPECT_EQ(Text(m.record.to), "a@b.c");
    EXPECT_EQ(Text(m.record.cc), "two@y,one@x") << "the last value first";
    EXPECT_EQ(Text(m.record.subject), "Hi there") << "the first occurrence kept";
    EXPECT_EQ(Text(m.record.other), "x=1");
    EXPECT_EQ(m.record.bcc, nullptr);
    EXPECT_EQ(m.record.body, nullptr);

    Mail plain;
    ASSERT_EQ(plx_IUtil_ParseMailAddress("mailto:only@x", &plain.record), 1);
    EXPECT_EQ(Text(plain.record.to), "only@x");
    EXPECT_EQ(plain.record.cc, nullptr);

    Mail none;
    EXPECT_EQ(plx_IUtil_ParseMailAddress("http://x", &none.record), 0);
    EXPECT_EQ(plx_IUtil_ParseMailAddress(nullptr, &none.record), 0);

    Mail odd;
    ASSERT_EQ(plx_IUtil_ParseMailAddress("mailto:a%zz%4", &odd.record), 1);
    EXPECT_EQ(Text(odd.record.to), "a%zz%4") << "a '%' without two digits stays";
}

TEST(PlxUtil, CaseQueriesAndWidening)
{
    char out[16] = {};
    EXPECT_EQ(plx_IUtil_ConvertCase(0, "AbC-9", out), 5);
    EXPECT_STREQ(out, "abc-9");
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(plx_IUtil_ConvertCase(1, "AbC-9", out), 5);
    EXPECT_STREQ(out, "ABC-9");
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(plx_IUtil_ConvertCase(2, "AbC", out), 2);
    EXPECT_EQ(out[0], '\0');

    char value[16] = {};
    EXPECT_EQ(plx_IUtil_GetValueFromUrlQuery("a=1&key=value&z=2", "key=", value), 1);
    EXPECT_STREQ(value, "value");
    EXPECT_EQ(plx_IUtil_GetValueFromUrlQuery("a=1", "key=", value), 0);

    uint16_t wide[3] = {9, 9, 9};
    uint16_t* into = wide;
    plx_IUtil_ConvertMbcsToUnicode("\xE9z", 2, &into);
    EXPECT_EQ(wide[0], 0xE9);
    EXPECT_EQ(wide[1], 'z');
    EXPECT_EQ(wide[2], 9);
    char narrow[3] = {};
    const uint16_t units[] = {0x1241, 0x42};
    plx_IUtil_ConvertUnicodeToMbcs(units, 2, narrow);
    EXPECT_STREQ(narrow, "AB");
}

TEST(PlxThreads, EveryCallAnswersThatThereAreNone)
{
    uint32_t thread = 7;
    EXPECT_EQ(plx_IThreadCreate(nullptr, 0, &thread), 0x80320100u);
    EXPECT_EQ(thread, 0u);
    EXPECT_EQ(plx_IThreadCreate(nullptr, 0, nullptr), 0x80320101u);
    EXPECT_EQ(plx_IThreadMutexDestroy(1), kOk);
    EXPECT_EQ(plx_IThreadYield(), kFailed);
    EXPECT_EQ(plx_IThreadGetCurrent(nullptr), 0x80320100u);
    EXPECT_EQ(plx_IThreadGetLastInterruptCondition(nullptr), 0x80320101u);
    EXPECT_EQ(plx_IThreadSetPrivateData(0, nullptr), 0x80320100u);
    EXPECT_EQ(plx_IThreadSetPrivateData(3, nullptr), kFailed);
    EXPECT_EQ(plx_IThreadGetPrivateData(3, nullptr), 0x80320101u);
    uint32_t mutex = 5;
    EXPECT_EQ(plx_IThreadMutexCreate(&mutex), 0x80320100u);
    EXPECT_EQ(mutex, 5u);
}

TEST(PlxConfig, FixedAnswers)
{
    char header[256] = {};
    EXPECT_EQ(plx_IConfig_GetCustomHTTPHeader(3, header), kOk);
    EXPECT_STREQ(header, "gzip, deflate");
    EXPECT_EQ(plx_IConfig_GetCustomHTTPHeader(6, header), kFailed);
    EXPECT_EQ(plx_IConfig_GetCustomHTTPHeader(0, nullptr), kFailed);
    EXPECT_EQ(plx_IConfig_GetLingerTime(), 120);
    EXPECT_EQ(plx_IConfig_GetAvailableMemorySize(), 0x2800000);
    EXPECT_EQ(plx_IConfig_GetProxyInfo(nullptr), kFailed);
}

}  // namespace

#include "common/pl_event.h"
#include "porting/held_records.h"

namespace {

struct EventRow {
    PAL_HOST_EVENT_RECORD host;
    uint32_t code;
    uint32_t param1;
    uint32_t param2;
};

TEST(EventTranslator, HostEventsBecomePalWindowEvents)
{
    const EventRow rows[] = {
        {{4097, 5, 6}, 0x300001, 0, 0},   {{4099, 7, 0x00140010}, 0x200A, 0, 0x00140010},
        {{4100, 7, 9}, 0x2016, 0, 9},     {{4101, 0, 9}, 0x200B, 0, 9},
        {{4102, 1, 2}, 0x2025, 1, 2},     {{4103, 1, 2}, 0x2026, 1, 2},
        {{4104, 1, 2}, 0x2027, 1, 2},     {{4105, 3, 4}, 0x200D, 0, 4},
        {{4106, 30, 0}, 0x2007, 139, 0},  {{4108, 30, 0}, 0x2009, 139, 0},
        {{4113, 0, 0}, 0x7105, 0, 0},     {{4114, 0, 0}, 0x300008, 0, 0},
        {{4126, 0, 0}, 0x1006, 0, 0},     {{4127, 0, 0}, 0x1007, 0, 0},
        {{4128, 0, 77}, 0x300009, 0, 77}, {{4121, 1, 5}, 0x7124, 1, 5},
    };
    for (const EventRow& row : rows) {
        PAL_WINDOW_EVENT out{0, 0xEE, 0, 0};
        ASSERT_EQ(pl_IShell_EventTranslator(nullptr, &row.host, &out), kOk) << row.host.type;
        EXPECT_EQ(out.code, row.code) << row.host.type;
        EXPECT_EQ(out.param1, row.param1) << row.host.type;
        EXPECT_EQ(out.param2, row.param2) << row.host.type;
    }
    PAL_WINDOW_EVENT out{};
    for (uint32_t refused : {4109u, 4111u, 5000u}) {
        const PAL_HOST_EVENT_RECORD host{refused, 0, 0};
        EXPECT_EQ(pl_IShell_EventTranslator(nullptr, &host, &out), kFailed) << refused;
    }
}

// Keys take the host shell's browser key value for their kind; a key it has none for, or any
// key while no host shell is there, goes on as key + 109.
TEST(EventTranslator, KeysTakeTheHostShellsBrowserValues)
{
    static std::vector<int> kinds;
    kinds.clear();
    porting::SetBrowserKeyValue([](int key, int kind) {
        kinds.push_back(kind);
        return key == 30 ? 7 : 0;
    });
    const struct {
        PAL_HOST_EVENT_RECORD host;
        uint32_t code;
        uint32_t param1;
    } rows[] = {{{4106, 30, 0}, 0x2007, 7},
                {{4107, 30, 0}, 0x2008, 7},
                {{4108, 30, 0}, 0x2009, 7},
                {{4106, 31, 0}, 0x2007, 140}};
    for (const auto& row : rows) {
        PAL_WINDOW_EVENT out{};
        ASSERT_EQ(pl_IShell_EventTranslator(nullptr, &row.host, &out), kOk);
        EXPECT_EQ(out.code, row.code);
        EXPECT_EQ(out.param1, row.param1) << row.host.type << " " << row.host.param1;
    }
    EXPECT_EQ(kinds, (std::vector<int>{0x100A, 0x100B, 0x100C, 0x100A}));
    porting::SetBrowserKeyValue(nullptr);
    const PAL_HOST_EVENT_RECORD host{4106, 30, 0};
    PAL_WINDOW_EVENT out{};
    pl_IShell_EventTranslator(nullptr, &host, &out);
    EXPECT_EQ(out.param1, 139u);
}

// A complete pal event travels as the handle of its held record: only a handle held now
// names a record; one given back, one of another generation and one never given name none.
TEST(EventTranslator, ACompleteEventComesByTheHandleOfItsRecord)
{
    uint32_t words[4] = {0x2030, 0, 11, 22};
    const uint32_t handle = porting::HoldRecord(porting::RecordKind::WindowEvent, words);
    ASSERT_NE(handle, 0u);
    PAL_WINDOW_EVENT out{};
    const PAL_HOST_EVENT_RECORD host{4110, 0, handle};
    EXPECT_EQ(pl_IShell_EventTranslator(nullptr, &host, &out), kOk);
    EXPECT_EQ(out.code, 0x2030u);
    EXPECT_EQ(out.param1, 11u);
    EXPECT_EQ(out.param2, 22u);
    EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::WindowEvent, handle), words);

    uint32_t other[4] = {0x2031, 0, 1, 2};
    const uint32_t next = porting::HoldRecord(porting::RecordKind::WindowEvent, other);
    EXPECT_NE(next, handle) << "the slot's next record gets a new handle";
    for (uint32_t stale : {handle, 0u, next + 1, 0xFFFFFFFFu, 65u}) {
        PAL_WINDOW_EVENT untouched{1, 2, 3, 4};
        const PAL_HOST_EVENT_RECORD forged{4110, 0, stale};
        EXPECT_EQ(pl_IShell_EventTranslator(nullptr, &forged, &untouched), kOk) << stale;
        EXPECT_EQ(untouched.code, 1u) << "nothing copied for " << stale;
        EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::WindowEvent, stale), nullptr) << stale;
    }
    EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::WindowEvent, next), other);

    std::vector<uint32_t> held;
    for (uint32_t h = porting::HoldRecord(porting::RecordKind::WindowEvent, words); h != 0;
         h = porting::HoldRecord(porting::RecordKind::WindowEvent, words)) {
        held.push_back(h);
    }
    EXPECT_EQ(held.size(), porting::kHeldRecordsAtMost) << "a full table refuses, it does not overwrite";
    EXPECT_EQ(std::set<uint32_t>(held.begin(), held.end()).size(), held.size()) << "no handle twice";
    for (uint32_t h : held) {
        EXPECT_EQ(porting::ReleaseRecord(porting::RecordKind::WindowEvent, h), words);
    }
    // Every slot taken and given back again, some twice: the first handle names none of them.
    for (uint32_t turn = 0; turn < 2 * porting::kHeldRecordsAtMost; ++turn) {
        const uint32_t again = porting::HoldRecord(porting::RecordKind::WindowEvent, other);
        ASSERT_NE(again, handle) << turn;
        ASSERT_EQ(porting::HeldRecord(porting::RecordKind::WindowEvent, handle), nullptr) << turn;
        porting::ReleaseRecord(porting::RecordKind::WindowEvent, again);
    }
    EXPECT_EQ(porting::HoldRecord(porting::RecordKind::WindowEvent, nullptr), 0u);
}

// A handle given back stays stale while its slot is held again and again: a slot comes back
// only after every other free one, so its 20-bit generation takes 4,096 times as many holds
// to come round as a slot taken back at once would.
TEST(HeldRecords, AHandleGivenBackStaysStaleOverAMillionHolds)
{
    using porting::RecordKind;
    char record[4] = "old";
    const uint32_t stale = porting::HoldRecord(RecordKind::Text, record);
    ASSERT_EQ(porting::ReleaseRecord(RecordKind::Text, stale), record);
    char next[4] = "new";
    for (uint32_t turn = 0; turn < (1u << 20); ++turn) {
        const uint32_t handle = porting::HoldRecord(RecordKind::Text, next);
        if (porting::HeldRecord(RecordKind::Text, stale) != nullptr) {
            FAIL() << "the stale handle names a record again after " << turn + 1 << " holds";
        }
        porting::ReleaseRecord(RecordKind::Text, handle);
    }
}

// A handle names its record only to a taker of its kind: a live handle of another kind reads
// nothing, takes nothing and leaves the record held for its own taker.
TEST(HeldRecords, AHandleOfAnotherKindNamesNothing)
{
    using porting::RecordKind;
    const RecordKind kinds[] = {RecordKind::CallBack, RecordKind::CallBackEvent, RecordKind::WindowEvent,
                                RecordKind::Text, RecordKind::PicturePath};
    char record[16] = "held";
    for (const RecordKind held : kinds) {
        const uint32_t handle = porting::HoldRecord(held, record);
        ASSERT_NE(handle, 0u);
        for (const RecordKind asked : kinds) {
            if (asked != held) {
                EXPECT_EQ(porting::HeldRecord(asked, handle), nullptr) << int(held) << " as " << int(asked);
                EXPECT_EQ(porting::ReleaseRecord(asked, handle), nullptr) << int(held) << " as " << int(asked);
            }
        }
        EXPECT_EQ(porting::HeldRecord(held, handle), record) << "still held";
        EXPECT_EQ(porting::ReleaseRecord(held, handle), record);
    }

    // A text's handle in a complete event is not read as the event's four words.
    const uint32_t text = porting::HoldRecord(RecordKind::Text, record);
    PAL_WINDOW_EVENT untouched{1, 2, 3, 4};
    const PAL_HOST_EVENT_RECORD carried{4110, 0, text};
    EXPECT_EQ(pl_IShell_EventTranslator(nullptr, &carried, &untouched), kOk);
    EXPECT_EQ(untouched.code, 1u);
    EXPECT_EQ(porting::ReleaseRecord(RecordKind::Text, text), record);
}

}  // namespace

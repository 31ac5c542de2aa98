// The package writer, judged by Python's zipfile and unzip -t: methods and names, folders
// and memory blocks, its result codes, and a failed write at every step.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "yx/base/zip_package.h"
#include "zip_fixture.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class ZipPackage : public PortTest {
protected:
    ZipPackage() { fs::create_directories(hostPath("/Home/logs")); }
    explicit ZipPackage(const std::string& profile) : PortTest(profile)
    {
        fs::create_directories(hostPath("/Home/logs"));
    }
    std::string putLog(const std::string& name, int seed, size_t bytes = 9000)
    {
        const std::string text = logText(seed, bytes);
        putHostBytes("/Home/logs/" + name, text);
        return text;
    }
    static constexpr const char16_t* kPackage = u"/Home/logs/send-logs.zip";
    std::string packagePath() const { return hostPath("/Home/logs/send-logs.zip"); }
};

}  // namespace

TEST_F(ZipPackage, EntriesByKindWithTheirMethodsNamesAndModes)
{
    const std::string log = putLog("yx 2010-05-31.log", 1), zip = putLog("old.zip", 2), gz = putLog("a.GZ", 3);
    const std::string memory = logText(4, 3000);
    const std::string longName(300, 'n');
    HZIP zip0 = CreateZipZ(kPackage, nullptr);
    ASSERT_NE(zip0, nullptr);
    EXPECT_TRUE(IsZipHandleZ(zip0));
    struct Add {
        std::u16string name;
        std::u16string path;  // empty: memory or folder
        bool folder;
    };
    const Add adds[] = {
        {u"yx 2010-05-31.log", u"/Home/logs/yx 2010-05-31.log", false},
        {u"old.zip", u"/Home/logs/old.zip", false},
        {u"a.GZ", u"/Home/logs/a.GZ", false},
        {u"logs\\yx.log", u"/Home/logs/yx 2010-05-31.log", false},
        {wide(longName), u"/Home/logs/a.GZ", false},
        {u"folder", u"", true},
        {u"memory.txt", u"", false},
    };
    for (const Add& a : adds) {
        const ZRESULT r = !a.path.empty() ? ZipAdd(zip0, a.name.c_str(), a.path.c_str())
                          : a.folder      ? ZipAdd(zip0, a.name.c_str())
                                          : ZipAdd(zip0, a.name.c_str(), memory.data(), memory.size());
        EXPECT_EQ(r, ZR_OK) << std::string(a.name.begin(), a.name.end());
    }
    ASSERT_EQ(CloseZipZ(zip0), ZR_OK);
    EXPECT_TRUE(unzipTests(packagePath()));
    const std::vector<JudgedEntry> entries = judgeZip(packagePath());
    ASSERT_EQ(entries.size(), 7u);
    struct Expected {
        std::string name, digest, method, flags, mode;
    } const expected[] = {
        {"yx 2010-05-31.log", sha256(log), "8", "2", "0o0"},
        {"old.zip", sha256(zip), "0", "0", "0o0"},
        {"a.GZ", sha256(gz), "0", "0", "0o0"},
        {"logs/yx.log", sha256(log), "8", "2", "0o0"},
        {std::string(254, 'n'), sha256(gz), "8", "2", "0o0"},
        {"folder/", sha256(""), "0", "0", "0o40700"},
        {"memory.txt", sha256(memory), "8", "2", "0o100000"},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const JudgedEntry& e = entries[i];
        EXPECT_EQ(e.name, expected[i].name) << i;
        EXPECT_EQ(e.digest, expected[i].digest) << e.name;
        EXPECT_EQ(e.method, expected[i].method) << e.name;
        EXPECT_EQ(e.flags, expected[i].flags) << e.name << ": no data descriptor in a file package";
        EXPECT_EQ(e.mode, expected[i].mode) << e.name;
        EXPECT_EQ(e.localTimes, "7") << e.name;
        EXPECT_EQ(e.centralTimes, "7") << e.name;
    }
}

TEST_F(ZipPackage, ResultCodesOfMisuse)
{
    putLog("a.log", 1);
    EXPECT_EQ(ZipAdd(nullptr, u"a.log", u"/Home/logs/a.log"), ZR_ARGS);
    EXPECT_TRUE(IsZipHandleZ(nullptr));
    EXPECT_EQ(CreateZipZ(kPackage, 0, ZIP_MEMORY, nullptr), nullptr);
    EXPECT_EQ(FormatZipMessageZ(ZR_RECENT, nullptr, 0), std::strlen("Caller: faulty arguments"));
    EXPECT_EQ(CreateZipZ(u"/Home/logs/a.log/p.zip", nullptr), nullptr);
    char text[64];
    FormatZipMessageZ(ZR_RECENT, text, sizeof text);
    EXPECT_STREQ(text, "Couldn't create/open file");

    HZIP zip = CreateZipZ(kPackage, nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipAdd(zip, u"a.log", u"/Home/logs/a.log"), ZR_OK);
    EXPECT_EQ(ZipAdd(zip, u"b.log", u"/Home/logs/none.log"), ZR_NOFILE);
    EXPECT_EQ(ZipAdd(zip, u"", u"/Home/logs/a.log"), ZR_ARGS);
    EXPECT_EQ(ZipAdd(zip, u"m", "x", 0), ZR_ARGS);
    // Past what the records can say: refused before a byte is read.
    EXPECT_EQ(ZipAdd(zip, u"huge", reinterpret_cast<const void*>(16), 5UL << 30), ZR_ARGS);
    void* block = &zip;
    unsigned long length = 0;
    EXPECT_EQ(ZipGetMemory(zip, &block, &length), ZR_NOTMMAP);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, fs::file_size(packagePath()));
    EXPECT_EQ(ZipAdd(zip, u"late.log", u"/Home/logs/a.log"), ZR_ENDED);
    ASSERT_EQ(CloseZipZ(zip), ZR_OK);
    EXPECT_FALSE(IsZipHandleZ(zip));
    EXPECT_EQ(ZipAdd(zip, u"closed.log", u"/Home/logs/a.log"), ZR_ZMODE);
    EXPECT_EQ(CloseZipZ(zip), ZR_ZMODE);
    const std::vector<JudgedEntry> entries = judgeZip(packagePath());
    ASSERT_EQ(entries.size(), 1u) << "the entries before a failure stay";
    EXPECT_EQ(entries[0].name, "a.log");
}

// Zip tools read an entry's MS-DOS time as local time: a log file's is its modification
// on the device's wall clock, whatever zone the device is in.
struct ZoneTime {
    const char* zone;
    const char* dosTime;
};

class ZipPackageTimes : public PortTest, public testing::WithParamInterface<ZoneTime> {
protected:
    ZipPackageTimes() : PortTest(std::string("[device]\nzone=") + GetParam().zone + "\n") {}
};

TEST_P(ZipPackageTimes, AnEntrysTimeIsOnTheDevicesWallClock)
{
    fs::create_directories(hostPath("/Home/logs"));
    putHostBytes("/Home/logs/yx.log", logText(1, 500));
    const timespec times[2] = {{1299679533, 0}, {1299679533, 0}};  // 2011-03-09 14:05:33 UTC
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath("/Home/logs/yx.log").c_str(), times, 0), 0);
    HZIP zip = CreateZipZ(u"/Home/logs/send-logs.zip", nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipAdd(zip, u"yx.log", u"/Home/logs/yx.log"), ZR_OK);
    ASSERT_EQ(CloseZipZ(zip), ZR_OK);
    const std::vector<JudgedEntry> entries = judgeZip(hostPath("/Home/logs/send-logs.zip"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dosTime, GetParam().dosTime);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZipPackageTimes,
                         testing::Values(ZoneTime{"GMT", "2011-03-09 14:05:32"},
                                         ZoneTime{"Asia/Seoul", "2011-03-09 23:05:32"},
                                         ZoneTime{"America/New_York", "2011-03-09 09:05:32"}),
                         [](const testing::TestParamInfo<ZoneTime>& instance) {
                             std::string name = instance.param.zone;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST(ZipMessages, TextsOfTheCodes)
{
    const std::pair<ZRESULT, const char*> texts[] = {
        {ZR_OK, "Success"},
        {ZR_NODUPH, "Culdn't duplicate handle"},
        {ZR_WRITE, "Error writing to file"},
        {ZR_ENDED, "Caller: additions to the zip have already been ended"},
        {ZR_FLATE, "Zip-bug: an internal error during flation"},
        {0x12345, "unknown zip result code"},
    };
    for (const auto& [code, text] : texts) {
        char buffer[80];
        EXPECT_EQ(FormatZipMessageZ(code, buffer, sizeof buffer), std::strlen(text));
        EXPECT_STREQ(buffer, text);
    }
    char small[5];
    EXPECT_EQ(FormatZipMessageZ(ZR_OK, small, sizeof small), 7u);
    EXPECT_STREQ(small, "Succ");
}

TEST_F(ZipPackage, APasswordEncryptsEveryEntry)
{
    putLog("a.log", 1);
    HZIP zip = CreateZipZ(kPackage, "secret");
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipAdd(zip, u"a.log", u"/Home/logs/a.log"), ZR_OK);
    ASSERT_EQ(CloseZipZ(zip), ZR_OK);
    EXPECT_EQ(vorn::tools::run_command("unzip -tqq -P secret '" + packagePath() + "' >/dev/null 2>&1").exit_code, 0);
    EXPECT_NE(vorn::tools::run_command("unzip -tqq -P wrong '" + packagePath() + "' >/dev/null 2>&1").exit_code, 0);
}

// A failed write at any step is reported by the call that made it, never taken for success.
TEST_F(ZipPackage, AFailedWriteAtAnyStepIsReported)
{
    putLog("a.log", 1, 40000);
    putLog("b.log", 2, 500);
    bool done = false;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 100);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
        HZIP zip = CreateZipZ(kPackage, nullptr);
        ZRESULT worst = zip ? ZR_OK : ZR_NOFILE;
        if (zip) {
            for (const char16_t* name : {u"a.log", u"b.log"}) {
                const std::u16string path = u"/Home/logs/" + std::u16string(name);
                if (worst == ZR_OK)
                    worst = ZipAdd(zip, name, path.c_str());
            }
            const ZRESULT closed = CloseZipZ(zip);
            if (worst == ZR_OK)
                worst = closed;
        }
        const bool reached = Kwd::Host::WriteFaults::Steps() >= step;
        Kwd::Host::WriteFaults::Reset();
        if (reached)
            EXPECT_NE(worst, ZR_OK) << "step " << step;
        else
            EXPECT_EQ(worst, ZR_OK);
        done = !reached;
    }
    EXPECT_TRUE(unzipTests(packagePath()));
}

namespace {

// Zeros that take no memory until written: the entries past 2 GiB are read from these.
class ZeroBlock {
public:
    explicit ZeroBlock(size_t bytes)
        : bytes_(bytes), data_(mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    {}
    ~ZeroBlock()
    {
        if (data_ != MAP_FAILED)
            munmap(data_, bytes_);
    }
    ZeroBlock(const ZeroBlock&) = delete;
    ZeroBlock& operator=(const ZeroBlock&) = delete;
    const void* data() const { return data_ == MAP_FAILED ? nullptr : data_; }

private:
    size_t bytes_;
    void* data_;
};

constexpr uint64_t kPackageBound = INT32_MAX;  // positions the file interface can seek to
constexpr uint64_t kEntryOverhead = 30 + 17;   // local header and extended timestamp

// A package near 2 GiB, on a device whose /Home can hold it.
class BigZipPackage : public ZipPackage {
protected:
    BigZipPackage() : ZipPackage("[storage]\nHome=3000000000\n") {}
};

}  // namespace

// An entry that would end past the last position the file can seek to is refused before a
// byte of it is written: the package stays as it was, takes the next entry and reads whole.
// Stored entries count their bytes, deflated ones zlib's bound for them.
TEST_F(ZipPackage, AnEntryPastTheSeekableBoundIsRefusedUnwritten)
{
    const std::string log = putLog("a.log", 1, 3000);
    const ZeroBlock zeros(size_t{1} << 31);
    ASSERT_NE(zeros.data(), nullptr);
    HZIP zip = CreateZipZ(kPackage, nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipAdd(zip, u"a.log", u"/Home/logs/a.log"), ZR_OK);
    const uint64_t before = fs::file_size(packagePath());
    struct Case {
        const char16_t* name;
        uint64_t length;
    };
    const uint64_t storedRoom = kPackageBound - before - kEntryOverhead - 9;  // "stored.gz"
    const Case refused[] = {
        {u"stored.gz", storedRoom + 1},
        // Fits stored, but deflate may add its block headers.
        {u"deflated", kPackageBound - before - kEntryOverhead - 8 - 1000},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(ZipAdd(zip, c.name, zeros.data(), c.length), ZR_ARGS) << c.length;
        EXPECT_EQ(fs::file_size(packagePath()), before) << "nothing of it written";
    }
    ASSERT_EQ(ZipAdd(zip, u"b.log", u"/Home/logs/a.log"), ZR_OK);
    ASSERT_EQ(CloseZipZ(zip), ZR_OK);
    const std::vector<JudgedEntry> entries = judgeZip(packagePath());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].digest, sha256(log));
    EXPECT_EQ(entries[1].name, "b.log");
    EXPECT_EQ(entries[1].digest, sha256(log));
}

// The whole of it, with YX_ZIP_FULL=1: an entry that ends exactly at the bound is written
// and its header rewritten; the package then takes no more entries but closes whole, its
// directory past 2 GiB. Writes 2 GiB, so CI runs the refusal above only.
TEST_F(BigZipPackage, AnEntryEndingAtTheBoundIsWrittenWhole)
{
    if (!std::getenv("YX_ZIP_FULL"))
        GTEST_SKIP() << "writes 2 GiB; YX_ZIP_FULL=1 runs it";
    const ZeroBlock zeros(size_t{1} << 31);
    ASSERT_NE(zeros.data(), nullptr);
    HZIP zip = CreateZipZ(kPackage, nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipAdd(zip, u"zeros.gz", zeros.data(), kPackageBound - kEntryOverhead - 8), ZR_OK);
    EXPECT_EQ(fs::file_size(packagePath()), kPackageBound);
    EXPECT_EQ(ZipAdd(zip, u"folder"), ZR_ARGS);
    ASSERT_EQ(CloseZipZ(zip), ZR_OK);
    const std::vector<JudgedEntry> entries = judgeZip(packagePath());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "zeros.gz");
    EXPECT_EQ(entries[0].method, "0");
}

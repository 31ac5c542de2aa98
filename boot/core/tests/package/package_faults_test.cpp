// A failing NAND under the parser: an I/O error at each of the device calls a package
// makes, and a power cut after each of its writes. The parser answers and never crashes;
// what it answered 0 for is on the volume, and the package sent again arrives whole.
#include <string>
#include <vector>

#include "core/Qtl4PfsHDL.h"
#include "fs/qtl4_api.h"
#include "package_fixture.h"

namespace {

using vorn::dload::package_bytes;

constexpr size_t kSweptPacket = 4096;

const std::vector<PackageEntry> kEntries = {Dir(u"\\d"), File(u"\\d\\a.bin", std::string(6000, 'a'), 2),
                                            File(u"\\d\\b.bin", "b"), File(u"\\d\\empty", "")};

bool OnlyLostClusters(const std::string& report)
{
    std::string rest = report;
    for (const char* line : {"Reclaimed", "Leaving filesystem unchanged", "fsck.fat", ".img:"}) {
        for (size_t at = rest.find(line); at != std::string::npos; at = rest.find(line)) {
            const size_t start = rest.rfind('\n', at) == std::string::npos ? 0 : rest.rfind('\n', at);
            const size_t end = rest.find('\n', at);
            rest.erase(start, end == std::string::npos ? std::string::npos : end - start);
        }
    }
    return rest.find_first_not_of(" \n") == std::string::npos;
}

// A power cut may leave clusters freed in memory but not yet on the disk: fsck.fat reclaims
// them, and nothing else may be amiss.
constexpr bool kLostClustersAllowed = true;

void ExpectWhole(const std::string& image, bool lostClustersAllowed = false)
{
    std::string bytes, report;
    EXPECT_TRUE(ImageFileBytes(image, "/d/a.bin", &bytes) && bytes == std::string(6000, 'a'));
    EXPECT_TRUE(ImageFileBytes(image, "/d/b.bin", &bytes) && bytes == "b");
    EXPECT_TRUE(ImageFileBytes(image, "/d/empty", &bytes) && bytes.empty());
    const bool clean = FsckClean(image, &report);
    EXPECT_TRUE(clean || (lostClustersAllowed && OnlyLostClusters(report))) << report;
}

class PackageFaults : public PackageTest {
protected:
    // A fresh volume holding `before` (when given), and the fault armed for the device calls
    // of the next package.
    // `before` is written insert-only when asked: a delete list it brings waits for the next.
    void Arm(uint32_t ioErrorAt, uint32_t cutAfterWrite, const std::vector<uint8_t>* before = nullptr,
             bool beforeInsertOnly = false)
    {
        // Each try is a run of its own, with the boot log's time its own too.
        board->start_next_run(vorn::hw::BoardConfig{}.time_limit_ns);
        FormatNand();
        if (before != nullptr) {
            if (beforeInsertOnly)
                PfsSetFileInsertOnly();
            EXPECT_EQ(Send(*before, kSweptPacket), 0u);
            // The faults count from the volume's next registration.
            PfsShutDown();
        }
        Devices().ioErrorAtCall = ioErrorAt;
        Devices().powerCutAfterWrite = cutAfterWrite;
    }

    // As after a restart: nothing of the file system's state is kept. Whether the armed
    // fault was reached.
    bool Restart()
    {
        const t_fault_ctx& f = Devices().nandFault;
        const bool reached = Devices().ioErrorAtCall ? f.dwCalls >= Devices().ioErrorAtCall : f.bPowerLost;
        PfsShutDown();
        qtl4_terminate();
        PfsForgetState();
        Devices().ioErrorAtCall = Devices().powerCutAfterWrite = 0;
        return reached;
    }

    // Sends the package with the fault armed; the answer, and whether the fault was reached.
    // `before`, when given, is on the volume first: the package then replaces its files.
    uint32_t SendFaulty(uint32_t ioErrorAt, uint32_t cutAfterWrite, bool* reached,
                        const std::vector<uint8_t>* before = nullptr)
    {
        Arm(ioErrorAt, cutAfterWrite, before);
        const uint32_t answer = Send(package_bytes(kEntries), kSweptPacket);
        *reached = Restart();
        return answer;
    }

    // The fault at each device call (I/O errors) or after each write (power cuts) in turn:
    // every answer is 0 or 1, a package taken in full is whole, and sent again it arrives.
    void Sweep(bool ioErrors, const std::vector<uint8_t>* before, bool lostClustersAllowed)
    {
        bool reached = true;
        uint32_t at = 1;
        for (; reached; ++at) {
            SCOPED_TRACE(at);
            uint32_t answer = 0;
            const auto ended = vorn::hw::run_end_of(
                [&] { answer = SendFaulty(ioErrors ? at : 0, ioErrors ? 0 : at, &reached, before); });
            ASSERT_FALSE(ended) << ended->detail;
            EXPECT_LE(answer, 1u);
            if (reached && answer == 0)
                ExpectWhole(nand->Path(), lostClustersAllowed);
            ASSERT_EQ(Send(package_bytes(kEntries), kSweptPacket), 0u) << "sent again on a healthy device";
            PfsShutDown();
            ExpectWhole(nand->Path(), lostClustersAllowed);
            if (HasFailure())
                break;
        }
        EXPECT_GT(at, 20u) << "the package makes device calls and writes enough to be tested";
    }
};

// Older files of the same names, which the package's files replace.
const std::vector<uint8_t> kOlder =
    package_bytes({Dir(u"\\d"), File(u"\\d\\a.bin", std::string(3000, 'z')), File(u"\\d\\b.bin", "old")});

class PackageIoErrors : public PackageFaults, public ::testing::WithParamInterface<bool> {};

TEST_P(PackageIoErrors, AnIoErrorAtEachDeviceCallIsAnsweredAndTheResentPackageArrivesWhole)
{
    // A removal that fails half-way may leave an older file's cluster allocated.
    Sweep(true, GetParam() ? &kOlder : nullptr, GetParam());
}

INSTANTIATE_TEST_SUITE_P(OntoAFreshVolumeAndOverOlderFiles, PackageIoErrors, ::testing::Bool());

TEST_F(PackageFaults, APowerCutAfterEachWriteKeepsWhatWasAnswered) { Sweep(false, nullptr, kLostClustersAllowed); }

// An I/O error at each device call, or a power cut after each write, of a package whose
// delete list runs: the entries it names are gone once a package carrying it is taken,
// whether at once or when sent again.
class PackageDeleteListFaults : public PackageFaults, public ::testing::WithParamInterface<bool> {};

TEST_P(PackageDeleteListFaults, NoListedEntryIsLeftBehindOnceThePackageIsTaken)
{
    const bool ioErrors = GetParam();
    // The list is on the device, not in the cache, when the package after it reads it.
    const std::vector<uint8_t> base = package_bytes(
        {Dir(u"\\d"), File(u"\\d\\old1", "1"), File(u"\\d\\old2", std::string(5000, '2')), Dir(u"\\d\\olddir"),
         File(u"\\keep", "k"), File(u"\\Debug\\PfsDeleteList.txt", "/d/old1\r\n/d/olddir\r\n/d/old2\r\n")});
    const std::vector<uint8_t> withList = package_bytes({File(u"\\new", "n")});
    const auto expectListRun = [this] {
        std::string bytes;
        EXPECT_FALSE(ImageFileBytes(nand->Path(), "/d/old1", &bytes));
        EXPECT_FALSE(ImageFileBytes(nand->Path(), "/d/old2", &bytes));
        EXPECT_FALSE(RunCommand("MTOOLS_SKIP_CHECK=1 mdir -i '" + nand->Path() + "' ::/d/olddir >/dev/null 2>&1"));
        EXPECT_EQ(NandFile("/keep"), "k");
        EXPECT_EQ(NandFile("/new"), "n");
        std::string report;
        EXPECT_TRUE(FsckClean(nand->Path(), &report) || OnlyLostClusters(report)) << report;
    };
    bool reached = true;
    uint32_t at = 1;
    for (; reached; ++at) {
        SCOPED_TRACE(at);
        Arm(ioErrors ? at : 0, ioErrors ? 0 : at, &base, true);
        // Taken: it is on the device now, with no shut-down to write what the cache holds.
        if (Send(withList, kSweptPacket) == 0)
            expectListRun();
        reached = Restart();
        ASSERT_EQ(Send(withList, kSweptPacket), 0u) << "sent again on a healthy device";
        PfsShutDown();
        expectListRun();
        if (HasFailure())
            break;
    }
    EXPECT_GT(at, 10u) << "the package makes device calls and writes enough to be tested";
}

INSTANTIATE_TEST_SUITE_P(PowerCutsAndIoErrors, PackageDeleteListFaults, ::testing::Bool());

}  // namespace

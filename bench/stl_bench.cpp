// What the sector layer's writes cost on the simulated chip: per standard workload, the
// write amplification by cause, erases per host GB, page reads per sector read, page reads
// to open the partition, simulated device time per MB against the chip's own program
// limit, and host CPU time per MB. Each workload runs in a fresh boot of the phone.
#include "ftl/VLX_BML.h"
#include "ftl/testing/stl_counters.h"
#include "ftl/VLX_STL.h"
#include "hw/phone.h"
#include "hw/models/plexnand.h"
#include "hw/models/plexnand_image.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vorn;

constexpr uint32_t kUnits = 160;  // of the sector partition: 40 MB
constexpr uint32_t kSct = 512;
constexpr uint32_t kPg = 4096;

using ftl_testing::StlCause;

struct Counters {
    ftl_testing::StlCounters s;
    double cpu;
};

Counters now() { return Counters{ftl_testing::stl_counters(0), double(std::clock()) / CLOCKS_PER_SEC}; }

struct Host {
    uint64_t nSctsWritten = 0, nSctsRead = 0;
};

std::mt19937 g_rng(12345);

std::vector<uint8_t> data(uint32_t n)
{
    std::vector<uint8_t> v(size_t(n) * kSct);
    for (size_t i = 0; i < v.size(); i += 4) {
        const uint32_t w = g_rng();
        std::memcpy(&v[i], &w, 4);
    }
    return v;
}

void must(VLXResult r, const char* what)
{
    if (r != VLX_STL_SUCCESS && r != VLX_BML_SUCCESS) {
        std::printf("%s failed: 0x%08x\n", what, uint32_t(r));
        std::fflush(stdout);
        _exit(1);
    }
}

void write(Host& h, uint32_t nLsn, uint32_t n)
{
    const auto d = data(n);
    must(VLX_STL_Write(0, VLX_PARTID_STL0, nLsn, n, d.data(), 0), "write");
    h.nSctsWritten += n;
}

void read(Host& h, uint32_t nLsn, uint32_t n)
{
    std::vector<uint8_t> d(size_t(n) * kSct);
    must(VLX_STL_Read(0, VLX_PARTID_STL0, nLsn, n, d.data()), "read");
    h.nSctsRead += n;
}

uint32_t bring_up()
{
    VLXPartI pi{};
    std::memcpy(pi.aSig, "VLXPARTI", 8);
    pi.nVer = 1;
    pi.nNumOfPartEntry = 1;
    pi.stPEntry[0] = {20, VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_RW | VLX_BML_PI_ATTR_SLC, 30, kUnits, 0, 0};
    must(VLX_BML_Init(0), "block layer init");
    must(VLX_BML_Format(0, &pi, VLX_BML_AUTO_ADJUST_PARTINFO), "volume format");
    must(VLX_BML_Open(0, 0), "volume open");
    must(VLX_STL_Init(), "init");
    const VLXStlFmtInfo fi{VLX_STL_FORMAT_NONE, 0, 0, 0, 0, nullptr};
    must(VLX_STL_Format(0, VLX_PARTID_STL0, &fi), "format");
    VLXStlInfo info{};
    must(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), "open");
    return info.nTotalLogScts;
}

void fill(uint32_t nScts)
{
    Host h;
    for (uint32_t nLsn = 0; nLsn < nScts; nLsn += 128)
        write(h, nLsn, std::min<uint32_t>(128, nScts - nLsn));
}

void report(const char* name, const Counters& a, const Counters& b, const Host& h, uint64_t nOpenReads)
{
    const double nHostBytes = double(h.nSctsWritten) * kSct;
    const auto programmed = [&](StlCause c) { return b.s.programmed(c) - a.s.programmed(c); };
    uint64_t nAll = 0;
    for (uint32_t c = 0; c < uint32_t(StlCause::Count); ++c)
        nAll += programmed(StlCause(c));
    const uint64_t nErases = b.s.erases - a.s.erases, nReads = b.s.pages_read - a.s.pages_read;
    const auto wa = [&](uint64_t n) { return nHostBytes > 0 ? double(n) * kPg / nHostBytes : 0.0; };
    const double nMB = nHostBytes / (1024.0 * 1024.0);
    const double devNs = double(nAll) * hw::Plexnand::kProgramNs + double(nErases) * hw::Plexnand::kEraseNs +
                         double(nReads) * hw::Plexnand::kLoadNs;
    const double limitMsPerMB = 256.0 * hw::Plexnand::kProgramNs / 1e6;
    std::printf("| %s | %.2f (%.2f / %.2f / %.2f / %.2f) | %.0f | %.2f | %llu | %.1f (limit %.1f) | %.1f |\n", name,
                wa(nAll), wa(programmed(StlCause::User)), wa(programmed(StlCause::Compaction)),
                wa(programmed(StlCause::WearLevelling)), wa(programmed(StlCause::Meta)),
                nHostBytes > 0 ? double(nErases) / (nHostBytes / 1e9) : 0.0,
                h.nSctsRead ? double(nReads) / double(h.nSctsRead) : 0.0, (unsigned long long)nOpenReads,
                nMB > 0 ? devNs / 1e6 / nMB : 0.0, limitMsPerMB, nMB > 0 ? (b.cpu - a.cpu) * 1000.0 / nMB : 0.0);
    std::fflush(stdout);
}

uint64_t reads_to_open()
{
    must(VLX_STL_Close(0, VLX_PARTID_STL0), "close");
    const uint64_t n0 = ftl_testing::stl_counters(0).pages_read;
    VLXStlInfo info{};
    must(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), "open");
    return ftl_testing::stl_counters(0).pages_read - n0;
}

using Body = std::function<void(uint32_t nTotal, Host&)>;

void run_workload(const char* name, double fillShare, const Body& body)
{
    const std::string dir = "/tmp/stl_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string image = dir + "/plexnand.img";
    {
        hw::PlexnandImage create(image, 1);
    }
    hw::Phone phone;
    hw::RunSetup setup;
    setup.prepare = [image](hw::Board& board) { board.get<hw::Plexnand>().attach_image(image); };
    phone.run(setup, [&](hw::Board&) {
        const uint32_t nTotal = bring_up();
        fill(uint32_t(nTotal * fillShare) & ~7u);
        Host h;
        const Counters a = now();
        body(nTotal, h);
        const Counters b = now();
        report(name, a, b, h, reads_to_open());
    });
    std::filesystem::remove_all(dir);
}

}  // namespace

int main()
{
    std::printf(
        "| workload | write amplification: all (user / compaction+GC / wear levelling / meta) | erases per host GB "
        "| page reads per sector read | page reads to open | device ms per MB written | host CPU ms per MB |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    run_workload("sequential 64 KB writes", 0.0, [](uint32_t nTotal, Host& h) {
        for (uint32_t nLsn = 0; nLsn + 128 <= nTotal * 9 / 10; nLsn += 128)
            write(h, nLsn, 128);
        for (uint32_t nLsn = 0; nLsn + 128 <= nTotal * 9 / 10; nLsn += 128)
            read(h, nLsn, 128);
    });
    for (const double share : {0.5, 0.9}) {
        const std::string name = "random 4 KB writes at " + std::to_string(int(share * 100)) + "% fill";
        run_workload(name.c_str(), share, [share](uint32_t nTotal, Host& h) {
            const uint32_t nPgs = uint32_t(nTotal * share) / 8;
            for (uint32_t i = 0; i < 6000; ++i)
                write(h, (g_rng() % nPgs) * 8, 8);
            for (uint32_t i = 0; i < 2000; ++i)
                read(h, (g_rng() % nPgs) * 8, 8);
        });
    }
    run_workload("random 512-byte writes at 50% fill", 0.5, [](uint32_t nTotal, Host& h) {
        for (uint32_t i = 0; i < 6000; ++i)
            write(h, g_rng() % (nTotal / 2), 1);
        for (uint32_t i = 0; i < 2000; ++i)
            read(h, g_rng() % (nTotal / 2), 1);
    });
    run_workload("mixed file-system trace at 60% fill", 0.6, [](uint32_t nTotal, Host& h) {
        const uint32_t nSpan = nTotal * 6 / 10;
        for (uint32_t i = 0; i < 8000; ++i) {
            const uint32_t k = g_rng() % 100;
            const uint32_t n = k < 50 ? 8 : (k < 80 ? 1 + g_rng() % 32 : 128);
            const uint32_t nLsn = g_rng() % (nSpan - n);
            if (k % 10 < 6)
                read(h, nLsn, n);
            else if (k % 10 < 9)
                write(h, nLsn, n);
            else
                must(VLX_STL_Delete(0, VLX_PARTID_STL0, nLsn, n), "delete");
        }
    });
    return 0;
}

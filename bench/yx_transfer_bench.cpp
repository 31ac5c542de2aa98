// The blob builder a download writes through beside plain pwrite, side by side in one run:
// 256 MiB as 32 KiB chunks in random order, the builder's chunks into its data file at their
// offsets (one fragment header each in the transfer file), pwrite's into one file of a host
// folder. Best of three rounds each; MiB per second and the builder's share of pwrite's
// speed, which must be at least one half.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "kwd/host/device.h"
#include "kwdhost/host.h"
#include "yx/port/clock.h"
#include "yx/transport/blob_builder.h"

namespace {

constexpr uint32_t kChunk = 32768;
constexpr uint32_t kTotal = 256u << 20;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<uint32_t> randomOrder()
{
    std::vector<uint32_t> offsets(kTotal / kChunk);
    std::iota(offsets.begin(), offsets.end(), 0u);
    std::shuffle(offsets.begin(), offsets.end(), std::mt19937(72));
    for (uint32_t& o : offsets)
        o *= kChunk;
    return offsets;
}

double builderRound(const kwdhost::Host& host, const std::vector<uint32_t>& order, const std::string& chunk)
{
    std::system(
        ("rm -rf '" + host.HostPath("/Home/bench") + "' && mkdir -p '" + host.HostPath("/Home/bench") + "'").c_str());
    Kwd::Host::Device::FilesChanged();  // changed beside the platform
    const YxBlob data(reinterpret_cast<const unsigned char*>(chunk.data()), kChunk);
    const YxBlob id(reinterpret_cast<const unsigned char*>("data"), 5);
    const Clock::time_point start = Clock::now();
    {
        YxBlobBuilder builder(YxString(u"/Home/bench/adts0001.nfo"));
        if (yx::failed(builder.initialize()) || yx::failed(builder.setInfo(6, yx::blob::kUnknownSize, false)) ||
            yx::failed(builder.addSection(id, kTotal, false, YxString(u"/Home/bench/adts0001.dat")))) {
            std::fprintf(stderr, "yx_transfer_bench: the builder could not be set up\n");
            std::exit(1);
        }
        for (uint32_t offset : order)
            if (yx::failed(builder.appendDataToSection(id, offset, data))) {
                std::fprintf(stderr, "yx_transfer_bench: append at %u failed\n", offset);
                std::exit(1);
            }
    }
    return kTotal / seconds(start) / (1 << 20);
}

double pwriteRound(const kwdhost::Host& host, const std::vector<uint32_t>& order, const std::string& chunk)
{
    const std::string path = host.HostPath("/Home/bench") + "/plain.dat";
    std::remove(path.c_str());
    const Clock::time_point start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, kTotal) != 0) {
        std::fprintf(stderr, "yx_transfer_bench: %s could not be made\n", path.c_str());
        std::exit(1);
    }
    for (uint32_t offset : order)
        if (::pwrite(fd, chunk.data(), kChunk, offset) != static_cast<ssize_t>(kChunk)) {
            std::fprintf(stderr, "yx_transfer_bench: pwrite at %u failed\n", offset);
            std::exit(1);
        }
    ::close(fd);
    const double speed = kTotal / seconds(start) / (1 << 20);
    Kwd::Host::Device::FilesChanged();
    return speed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::printf(
            "usage: yx_transfer_bench\n\n256 MiB as 32 KiB chunks in random order through the blob builder,\n"
            "beside pwrite at the same offsets; exits 1 when the builder is below half pwrite's speed.\n");
        return std::string(argv[1]) == "--help" ? 0 : 2;
    }
    kwdhost::Host host("[storage]\nHome=700000000\n", "yxtransferbench");
    yxForgetClockReadings();
    std::string chunk(kChunk, '\0');
    std::mt19937 random(1);
    for (char& c : chunk)
        c = static_cast<char>(random());
    const std::vector<uint32_t> order = randomOrder();
    double builder = 0, plain = 0;
    for (int round = 0; round < kRounds; ++round) {
        builder = std::max(builder, builderRound(host, order, chunk));
        plain = std::max(plain, pwriteRound(host, order, chunk));
    }
    const double share = builder / plain;
    std::printf("blob builder   %8.1f MiB/s\npwrite         %8.1f MiB/s\nshare          %8.2f (goal >= 0.50) %s\n",
                builder, plain, share, share >= 0.5 ? "met" : "MISSED");
    return share >= 0.5 ? 0 : 1;
}

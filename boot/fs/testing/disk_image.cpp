#include "fs/testing/disk_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <regex>
#include <unistd.h>

#include "fs/qtl4_ldev.h"
#include "fs/qtl4_pdev.h"
#include "fs/qtl4_storage.h"
#include "tools_common/run_command.h"

bool RunCommand(const std::string& command, std::string* output)
{
    vorn::tools::CommandOutcome outcome = vorn::tools::run_command(command);
    if (output != nullptr)
        *output = std::move(outcome.out);
    return outcome.exit_code == 0;
}

DiskImage::DiskImage(uint64_t bytes, bool random)
{
    static std::atomic<uint32_t> serial{0};
    path_ = ::testing::TempDir() + "vorn_disk_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".img";
    if (!random) {
        // Zeros as a hole: large images cost neither memory nor disk.
        std::ofstream(path_, std::ios::binary).close();
        if (truncate(path_.c_str(), static_cast<off_t>(bytes)) != 0)
            ADD_FAILURE() << "cannot size " << path_;
        return;
    }
    std::vector<uint8_t> content(bytes);
    std::mt19937 gen(12345);
    for (uint8_t& b : content)
        b = static_cast<uint8_t>(gen());
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

DiskImage::~DiskImage()
{
    qtl4_pdev_host_image_detach(&ctx);
    std::remove(path_.c_str());
}

bool DiskImage::Partition(const std::string& script) const
{
    std::string scriptPath = path_ + ".sfdisk";
    std::ofstream(scriptPath) << script;
    bool ok = RunCommand("sfdisk --wipe never --no-reread --no-tell-kernel '" + path_ + "' < '" + scriptPath +
                         "' > /dev/null 2>&1");
    std::remove(scriptPath.c_str());
    return ok;
}

std::vector<SfdiskPartition> DiskImage::SfdiskJson() const
{
    std::string json;
    if (!RunCommand("sfdisk --json '" + path_ + "' 2>/dev/null", &json))
        return {};
    std::vector<SfdiskPartition> parts;
    std::regex entry(
        R"re(\{\s*"node":\s*"[^"]*?(\d+)",\s*"start":\s*(\d+),\s*"size":\s*(\d+),\s*"type":\s*"([0-9a-f]+)"(,\s*"bootable":\s*true)?)re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        parts.push_back(SfdiskPartition{static_cast<uint32_t>(std::stoul(m[1])),
                                        static_cast<uint32_t>(std::stoul(m[2])),
                                        static_cast<uint32_t>(std::stoul(m[3])),
                                        static_cast<uint8_t>(std::stoul(m[4], nullptr, 16)), m[5].matched});
    }
    return parts;
}

std::vector<uint8_t> DiskImage::Dd(uint32_t firstSector, uint32_t count, uint32_t sectorSize) const
{
    std::string out = path_ + ".dd";
    std::string cmd = "dd if='" + path_ + "' of='" + out + "' bs=" + std::to_string(sectorSize) +
                      " skip=" + std::to_string(firstSector) + " count=" + std::to_string(count) + " status=none";
    std::vector<uint8_t> bytes;
    if (RunCommand(cmd)) {
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(out.c_str());
    return bytes;
}

std::vector<uint8_t> DiskImage::Bytes(uint64_t offset, uint64_t length) const
{
    std::vector<uint8_t> bytes(length);
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    return bytes;
}

// The kernel copies the bytes file to file: a partition of tens of MiB costs no buffer of
// the test's, nor a page of the holes where the file system keeps them.
bool DiskImage::CopyOut(uint64_t offset, uint64_t length, const std::string& path) const
{
    const int in = ::open(path_.c_str(), O_RDONLY);
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0 && ::ftruncate(out, static_cast<off_t>(length)) == 0;
    loff_t from = static_cast<loff_t>(offset), to = 0;
    for (uint64_t left = length; ok && left > 0;) {
        const ssize_t n = ::copy_file_range(in, &from, out, &to, left, 0);
        ok = n > 0;
        left -= ok ? static_cast<uint64_t>(n) : 0;
    }
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return ok;
}

void DiskImage::Write(uint64_t offset, const std::vector<uint8_t>& bytes) const
{
    std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

BLOCK_DEVICE* DiskImage::Register(uint32_t sectorSize)
{
    PdevInitialize();
    LdevInitialize();
    StgInitialize();
    if (qtl4_pdev_host_image_attach(&ctx, path_.c_str(), u"/dev/img", sectorSize) != 0)
        return nullptr;
    qtl4_pdev_host_image_get_op(&op, &ctx);
    BLOCK_DEVICE* device = nullptr;
    return StgRegisterDevice(u"/dev/img", &op, 0, &device) == 0 ? device : nullptr;
}

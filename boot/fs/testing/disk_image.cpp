#include "fs/testing/disk_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>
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

namespace {

// The value of `"key":` in one partition's object of sfdisk's JSON, its quotes taken off;
// empty when the object has no such key.
std::string_view SfdiskField(std::string_view object, std::string_view key)
{
    const std::string quoted = "\"" + std::string(key) + "\":";
    size_t at = object.find(quoted);
    if (at == std::string_view::npos)
        return {};
    at = object.find_first_not_of(" \t\n", at + quoted.size());
    if (at == std::string_view::npos)
        return {};
    if (object[at] == '"') {
        const size_t end = object.find('"', at + 1);
        return end == std::string_view::npos ? std::string_view{} : object.substr(at + 1, end - at - 1);
    }
    const size_t end = object.find_first_of(",} \t\n", at);
    return object.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

bool SfdiskMadeOf(std::string_view text, std::string_view digits)
{
    return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// One partition's object, or nothing when a field is missing or not a number: a node whose
// name ends in its number, a start, a size and an MBR type in hex (a GPT type is a GUID).
std::optional<SfdiskPartition> SfdiskEntry(std::string_view object)
{
    constexpr std::string_view kDecimal = "0123456789";
    const std::string_view node = SfdiskField(object, "node");
    const size_t numberAt = node.find_last_not_of(kDecimal) + 1;
    const std::string number(node.substr(numberAt));
    const std::string start(SfdiskField(object, "start"));
    const std::string size(SfdiskField(object, "size"));
    const std::string type(SfdiskField(object, "type"));
    if (!SfdiskMadeOf(number, kDecimal) || !SfdiskMadeOf(start, kDecimal) || !SfdiskMadeOf(size, kDecimal) ||
        !SfdiskMadeOf(type, "0123456789abcdef"))
        return std::nullopt;
    return SfdiskPartition{static_cast<uint32_t>(std::stoul(number)), static_cast<uint32_t>(std::stoul(start)),
                           static_cast<uint32_t>(std::stoul(size)), static_cast<uint8_t>(std::stoul(type, nullptr, 16)),
                           SfdiskField(object, "bootable") == "true"};
}

}  // namespace

// sfdisk's objects of partitions are flat, one per brace pair after "partitions": read by
// hand, as a std::regex cost the library some five seconds of CPU to compile.
std::vector<SfdiskPartition> DiskImage::SfdiskJson() const
{
    std::string json;
    if (!RunCommand("sfdisk --json '" + path_ + "' 2>/dev/null", &json))
        return {};
    std::vector<SfdiskPartition> parts;
    const std::string_view text(json);
    size_t at = text.find("\"partitions\":");
    while (at != std::string_view::npos && (at = text.find('{', at)) != std::string_view::npos) {
        const size_t end = text.find('}', at);
        if (end == std::string_view::npos)
            break;
        if (std::optional<SfdiskPartition> part = SfdiskEntry(text.substr(at, end - at)))
            parts.push_back(*part);
        at = end;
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

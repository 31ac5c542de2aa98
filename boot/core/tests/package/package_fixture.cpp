#include "package_fixture.h"

#include <cstdlib>

#include "base/boot_mode.h"
#include "core/Qtl4PfsHDL.h"
#include "fs/boot_memory.h"
#include "fs/qtl4_api.h"

PackageDevices& Devices()
{
    static PackageDevices devices;
    return devices;
}

// The volumes' getters, in place of the flash layer's and the SD host's drivers.
extern "C" int32_t __wrap__Z25qtl4_pdev_nand_vlx_get_opP20t_physical_device_op(t_physical_device_op* pOp)
{
    PackageDevices& d = Devices();
    if (d.nand == nullptr)
        return -1;
    t_physical_device_op inner{};
    qtl4_pdev_host_image_get_op(&inner, &d.nand->ctx);
    return qtl4_pdev_fault_get_op(pOp, &d.nandFault, &inner, d.ioErrorAtCall, d.powerCutAfterWrite);
}

extern "C" int32_t __wrap__Z25qtl4_pdev_kelt_mlp_get_opP20t_physical_device_op(t_physical_device_op* pOp)
{
    PackageDevices& d = Devices();
    if (d.mass == nullptr)
        return -1;
    return qtl4_pdev_host_image_get_op(pOp, &d.mass->ctx);
}

extern "C" int32_t __wrap__Z24qtl4_pdev_mmc_mlp_get_opP20t_physical_device_op(t_physical_device_op* pOp)
{
    PackageDevices& d = Devices();
    if (d.card == nullptr)
        return -1;
    return qtl4_pdev_host_image_get_op(pOp, &d.card->ctx);
}

extern "C" int32_t __wrap__Z13SDHC_EraseAllv()
{
    ++Devices().massErases;
    return 0;
}

// The file system's memory from the host's heap: the flash layer's pool never takes memory
// back, and every test starts the stack afresh.
void* MemAllocTraceEx(uint32_t, uint32_t size, const char*, int32_t) { return std::malloc(size); }
void MemFreeTraceEx(uint32_t, void* pMem, const char*, int32_t) { std::free(pMem); }
void MemFreeTraceMultiHeap(void* pMem, const char*, int32_t) { std::free(pMem); }

namespace {
int32_t attach(DiskImage& image, const char16_t* name)
{
    return qtl4_pdev_host_image_attach(&image.ctx, image.Path().c_str(), name, HOST_IMAGE_DEFAULT_SECTOR_SIZE);
}
}  // namespace

void PackageTest::SetUp()
{
    PfsForgetState();
    boot_mode = BOOT_MODE_DNLOAD;
    Devices() = {};
    nand = std::make_unique<DiskImage>(kNandBytes);
    ASSERT_EQ(attach(*nand, u"/dev/nf"), 0);
    Devices().nand = nand.get();
}

void PackageTest::TearDown()
{
    PfsShutDown();
    qtl4_terminate();
    Devices() = {};
    qtl4_pdev_host_image_detach(&nand->ctx);
}

void PackageTest::FormatNand() { ASSERT_EQ(PfsNandFormat(), 1u); }

uint32_t PackageTest::Send(const std::vector<uint8_t>& package, size_t packet)
{
    std::vector<size_t> cuts;
    for (size_t at = packet; at < package.size(); at += packet)
        cuts.push_back(at);
    return SendCut(package, cuts);
}

uint32_t PackageTest::SendCut(const std::vector<uint8_t>& package, const std::vector<size_t>& cuts)
{
    size_t from = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const size_t to = i < cuts.size() ? cuts[i] : package.size();
        if (const uint32_t r = PfsParser(package.data() + from, uint32_t(to - from)))
            return r;
        from = to;
    }
    return 0;
}

void PackageTest::ShutDown() { PfsShutDown(); }

std::string PackageTest::CopyOut(const std::string& image, HostDir& into)
{
    EXPECT_TRUE(McopyOut(image, into.Path()));
    return into.Path();
}

std::string PackageTest::NandFile(const std::string& path)
{
    std::string bytes;
    return ImageFileBytes(nand->Path(), path, &bytes) ? bytes : std::string();
}

PackageEntry Dir(const std::u16string& path) { return PackageEntry{path, false, {}, 0}; }

PackageEntry File(const std::u16string& path, const std::string& bytes, uint32_t padding)
{
    return PackageEntry{path, true, std::vector<uint8_t>(bytes.begin(), bytes.end()), padding};
}

#include "vorn_fs/nand_volume.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_pdev_nand_vlx.h"
#include "hw/models/plexnand.h"
#include "hw/phone.h"
#include "vorn_fs/text.h"

namespace {

constexpr char kSuffix[] = "@nf0";
constexpr char kPlanSuffix[] = ".plan";  // the chip model's record beside its image
constexpr char16_t kNandDevice[] = u"/dev/nf0";
constexpr char16_t kNandMountPoint[] = u"/a/";

int Fail(const std::string& what)
{
    std::cerr << "vorn-fs: " << what << ": " << ErrorText(qtl4_get_errno()) << "\n";
    return kExitFailure;
}

// In the phone's run: the flash layers, the partition's block device, the volume.
int RunInPhone(const Command& command, CommandArgs& args)
{
    if (tarvine_ftl_init() != 0) {
        std::cerr << "vorn-fs: the image holds no flash layers the phone can open\n";
        return kExitFailure;
    }
    t_physical_device_op op{};
    if (qtl4_init() != 0 || qtl4_pdev_nand_vlx_get_op(&op) != 0 || qtl4_pdev_reg(&op, true, true) < 0)
        return Fail("cannot open sector partition 20");
    args.device = kNandDevice;
    const bool mount = command.use != ImageUse::kDevice;
    const t_mount_attr flags =
        QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG | (Writes(command, args) ? 0 : QTL4_MOUNT_RDONLY);
    if (mount && qtl4_mount(kNandDevice, kNandMountPoint, u"KFATFS", flags, nullptr) < 0)
        return Fail("sector partition 20 holds no FAT volume this tool can mount");
    int status = command.run(args, std::cout, std::cerr);
    if (mount && qtl4_umount(kNandMountPoint) != 0)
        status = Fail("cannot write the volume back");
    (void)qtl4_pdev_unreg(u"/dev/nf", true, false);
    (void)Flash_Close();
    return status;
}

}  // namespace

bool IsNandVolume(const std::string& imageArg, std::string* path)
{
    const size_t n = sizeof kSuffix - 1;
    if (imageArg.size() <= n || imageArg.compare(imageArg.size() - n, n, kSuffix) != 0)
        return false;
    *path = imageArg.substr(0, imageArg.size() - n);
    return true;
}

int RunOnNandVolume(const std::string& path, const Command& command, CommandArgs args)
{
    // The chip model would make a blank chip of anything else, wiping what the file holds.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        !std::filesystem::is_regular_file(path + kPlanSuffix, error)) {
        std::cerr << "vorn-fs: '" << path << "' is no NAND image (one vorn-mkflash makes, with its '" << kPlanSuffix
                  << "' beside it)\n";
        return kExitFailure;
    }
    vorn::hw::Phone phone;
    vorn::hw::RunSetup setup;
    setup.prepare = [&path](vorn::hw::Board& board) { board.get<vorn::hw::Plexnand>().attach_image(path); };
    const vorn::hw::RunResult result = phone.run(setup, [&](vorn::hw::Board& board) {
        const int status = RunInPhone(command, args);
        std::cout.flush();
        std::cerr.flush();
        board.end_run(vorn::hw::RunEnd::Returned, std::to_string(status));
    });
    if (result.end != vorn::hw::RunEnd::Returned) {
        std::cerr << "vorn-fs: the phone's run on '" << path << "' ended: " << vorn::hw::to_string(result.end) << " "
                  << result.detail << "\n";
        return kExitFailure;
    }
    return result.detail == "0" ? kExitOk : kExitFailure;
}

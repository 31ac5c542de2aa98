#include "vorn_fs/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/qtl4_api.h"
#include "vorn_fs/text.h"

namespace {
constexpr char16_t kDevice[] = u"/dev/img";
constexpr char16_t kMountPoint[] = u"/a/";
}  // namespace

ImageSession::~ImageSession() { Close(); }

bool ImageSession::Fail(const std::string& what, int err)
{
    error_ = what + ": " + ErrorText(err);
    return false;
}

bool ImageSession::Open(const std::string& imageArg, bool readOnly, bool mount)
{
    std::string path, suffix;
    SplitImageArg(imageArg, &path, &suffix);
    uint32_t partition = 0;
    if (!suffix.empty()) {
        std::string number = suffix.substr(1);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 3 ||
            std::stoul(number) == 0) {
            error_ = "bad partition number in '" + imageArg + "'";
            return false;
        }
        partition = static_cast<uint32_t>(std::stoul(number)) - 1;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "cannot open image '" + path + "'";
        return false;
    }
    if (st.st_size == 0 || st.st_size % HOST_IMAGE_DEFAULT_SECTOR_SIZE != 0) {
        error_ = "'" + path + "' is not a disk image: its size is not a whole number of 512-byte sectors";
        return false;
    }
    if (qtl4_init() != 0)
        return Fail("cannot start the file-system stack", qtl4_get_errno());
    started_ = true;
    int32_t err = qtl4_pdev_host_image_attach(&ctx_, path.c_str(), kDevice, HOST_IMAGE_DEFAULT_SECTOR_SIZE);
    if (err != 0)
        return Fail("cannot open image '" + path + "'", err);
    qtl4_pdev_host_image_get_op(&op_, &ctx_);
    if (qtl4_pdev_reg(&op_, true, true) != 0)
        return Fail("cannot register '" + path + "'", qtl4_get_errno());
    device_ = std::u16string(kDevice) + Utf8ToUtf16(std::to_string(partition));
    if (!mount)
        return true;
    t_mount_attr flags = QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG | (readOnly ? QTL4_MOUNT_RDONLY : 0);
    if (qtl4_mount(device_.c_str(), kMountPoint, u"KFATFS", flags, nullptr) != 0)
        return Fail("'" + imageArg + "' holds no FAT volume this tool can mount", qtl4_get_errno());
    mounted_ = true;
    return true;
}

bool ImageSession::Close()
{
    bool ok = true;
    if (mounted_) {
        mounted_ = false;
        if (qtl4_umount(kMountPoint) != 0)
            ok = Fail("cannot write the volume back", qtl4_get_errno());
    }
    if (started_) {
        started_ = false;
        qtl4_terminate();
    }
    qtl4_pdev_host_image_detach(&ctx_);
    return ok;
}

void ImageSession::SplitImageArg(const std::string& imageArg, std::string* path, std::string* partition)
{
    size_t at = imageArg.rfind('@');
    *path = imageArg.substr(0, at);
    *partition = at == std::string::npos ? std::string() : imageArg.substr(at);
}

std::u16string ImageSession::ApiPath(const std::string& volumePath)
{
    std::string p = volumePath;
    while (!p.empty() && p[0] == '/')
        p.erase(0, 1);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return u"/a/" + Utf8ToUtf16(p);
}

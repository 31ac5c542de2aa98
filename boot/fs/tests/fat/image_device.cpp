#include "image_device.h"

#include <cstdlib>

ImageDevice::ImageDevice(uint64_t bytes) : image_(bytes) {}

ImageDevice::~ImageDevice() { Stop(); }

t_int32 StartImageStack(const std::string& path, t_host_image_ctx* ctx, t_physical_device_op* imageOp,
                        t_physical_device_op* op, t_fault_ctx* fault, const FaultPlan& plan)
{
    if (qtl4_init() != 0)
        return qtl4_get_errno();
    t_int32 err = qtl4_pdev_host_image_attach(ctx, path.c_str(), u"/dev/img", 512);
    if (err != 0)
        return err;
    qtl4_pdev_host_image_get_op(imageOp, ctx);
    qtl4_pdev_fault_get_op(op, fault, imageOp, plan.ioErrorAtCall, plan.powerCutAfterWrite);
    fault->dwTearKeepSectors = plan.tearKeepSectors;
    return qtl4_pdev_reg(op, true, true) == 0 ? 0 : qtl4_get_errno();
}

t_int32 StopImageStack(bool* pbMounted, bool* pbStarted, t_host_image_ctx* ctx)
{
    t_int32 err = 0;
    if (*pbMounted && qtl4_umount(u"/a/") != 0)
        err = qtl4_get_errno();
    *pbMounted = false;
    if (*pbStarted && qtl4_terminate() != 0 && err == 0)
        err = qtl4_get_errno();
    *pbStarted = false;
    qtl4_pdev_host_image_detach(ctx);
    return err;
}

t_int32 ImageDevice::Start(uint32_t powerCutAfterWrite)
{
    started_ = true;
    return StartImageStack(image_.Path(), &ctx_, &imageOp_, &op_, &fault_, FaultPlan{0, powerCutAfterWrite, 0});
}

void ImageDevice::Stop()
{
    Unmount();
    if (started_)
        qtl4_terminate();
    started_ = false;
    qtl4_pdev_host_image_detach(&ctx_);
}

t_int32 ImageDevice::Mount()
{
    if (qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG, nullptr) != 0)
        return qtl4_get_errno();
    mounted_ = true;
    return 0;
}

t_int32 ImageDevice::Unmount()
{
    if (!mounted_)
        return 0;
    mounted_ = false;
    return qtl4_umount(u"/a/") == 0 ? 0 : qtl4_get_errno();
}

long long NumberAfter(const std::string& report, const std::string& text)
{
    size_t at = report.find(text);
    if (at == std::string::npos)
        return -1;
    return std::strtoll(report.c_str() + at + text.size(), nullptr, 10);
}

long long NumberBefore(const std::string& report, const std::string& text)
{
    size_t at = report.find(text);
    if (at == std::string::npos)
        return -1;
    size_t end = at;
    while (end > 0 && report[end - 1] == ' ')
        --end;
    size_t start = end;
    while (start > 0 && report[start - 1] >= '0' && report[start - 1] <= '9')
        --start;
    return start == end ? -1 : std::strtoll(report.c_str() + start, nullptr, 10);
}

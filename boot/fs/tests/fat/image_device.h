// A disk image registered as "/dev/img" with the file-system stack started, for the
// calls that work on devices rather than on a mounted volume: format, check disk and the
// partition calls. The device sits behind the fault wrapper, which counts its writes.
#pragma once

#include <string>

#include "fs/qtl4_api.h"
#include "fs/testing/disk_image.h"
#include "host_image/host_image_pdev.h"

class ImageDevice {
public:
    explicit ImageDevice(uint64_t bytes);
    ~ImageDevice();
    ImageDevice(const ImageDevice&) = delete;
    ImageDevice& operator=(const ImageDevice&) = delete;

    // Starts the stack and registers the image; with a power cut after that many
    // completed writes when given. 0 or the API's error number.
    t_int32 Start(uint32_t powerCutAfterWrite = 0);
    void Stop();
    // Mounts "/dev/img0" at "/a/" the way the boot loader mounts.
    t_int32 Mount();
    t_int32 Unmount();

    const DiskImage& Image() const { return image_; }
    const std::string& Path() const { return image_.Path(); }
    uint32_t Writes() const { return fault_.dwWrites; }
    t_fault_ctx& Fault() { return fault_; }

private:
    DiskImage image_;
    bool started_ = false, mounted_ = false;
    t_host_image_ctx ctx_{-1, 0, 0, 0, {}};
    t_physical_device_op imageOp_{}, op_{};
    t_fault_ctx fault_{};
};

// What the fault wrapper does to the device: an I/O error at that sector call, a power
// cut after that many completed writes, the sectors a torn write keeps; 0 for none.
struct FaultPlan {
    uint32_t ioErrorAtCall, powerCutAfterWrite, tearKeepSectors;
};
// Starts the stack and registers the image as "/dev/img" behind the fault wrapper: 0 or
// the error number.
t_int32 StartImageStack(const std::string& path, t_host_image_ctx* ctx, t_physical_device_op* imageOp,
                        t_physical_device_op* op, t_fault_ctx* fault, const FaultPlan& plan);

// Unmounts "/a/" when mounted, stops the stack when started and detaches the image: 0 or
// the first error number.
t_int32 StopImageStack(bool* pbMounted, bool* pbStarted, t_host_image_ctx* ctx);

// A number in a tool's report: the one right after the text, or the one right before it;
// -1 when the text is absent.
long long NumberAfter(const std::string& report, const std::string& text);
long long NumberBefore(const std::string& report, const std::string& text);

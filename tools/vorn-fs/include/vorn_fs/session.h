// One use of a disk image: the file-system stack started, the image attached as a block
// device, its volume mounted at "/a/", and everything undone again in order.
#pragma once

#include <string>

#include "host_image/host_image_pdev.h"

class ImageSession {
public:
    ImageSession() = default;
    ~ImageSession();
    ImageSession(const ImageSession&) = delete;
    ImageSession& operator=(const ImageSession&) = delete;

    // Opens "IMAGE" or "IMAGE@N" (N: MBR partition 1-4, 5 and up for logical ones) and,
    // unless only the device is wanted, mounts the volume; false with a message in
    // Error() when that fails.
    bool Open(const std::string& imageArg, bool readOnly, bool mount = true);
    // Unmounts, writing everything back; false with a message when that fails.
    bool Close();
    const std::string& Error() const { return error_; }
    // The API name of the volume's device ("/dev/img0").
    const std::u16string& Device() const { return device_; }
    // The API path of a path on the volume ("/dir/f" becomes "/a/dir/f").
    static std::u16string ApiPath(const std::string& volumePath);
    // The image file of "IMAGE@N" ("IMAGE" itself when no partition is named) and the "@N".
    static void SplitImageArg(const std::string& imageArg, std::string* path, std::string* partition);

private:
    bool Fail(const std::string& what, int err);

    t_host_image_ctx ctx_{-1, 0, 0, 0, {}};
    t_physical_device_op op_{};
    bool started_ = false, mounted_ = false;
    std::string error_;
    std::u16string device_;
};

// The adapter "Device": the phone used on a client's behalf (a URL in the browser, a call, the
// SMS composer, a file in the viewer, fast dormancy, network activity), whether a feature is
// there, and the engine's folders browsed, read and pruned. Files are reached only below the
// engine's roots (/Home, /User, /Media, /Storagecard), and a listing answers at most
// kMaxFileListEntries entries, the rest paged.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/ipc/server_adapter.h"

class YxAbstractFile;
class YxSpecialFileManager;

extern const YxIPCFunctionDesc g_deviceFunctionDefs[10];

// One file or folder as the adapter describes it.
class YxDeviceIPCFileDescriptor : public YxIntArrayMap {
public:
    static constexpr int32_t kPathKey = 0x107046;
    static constexpr int32_t kIsFolderKey = 0x107047;
    static constexpr int32_t kSizeKey = 0x107048;
    static constexpr int32_t kModDateKey = 0x107049;
};

class YxDeviceIPCDeviceAdapter : public YxDeviceIPCServerAdapter {
public:
    // The most entries one GetFileList answer holds, whatever count the client asks for (none
    // or 0 included): a folder of any size is listed in pages that fit a packet.
    static constexpr int32_t kMaxFileListEntries = 500;

    explicit YxDeviceIPCDeviceAdapter(YxClientContext* context);
    ~YxDeviceIPCDeviceAdapter() override;

    static YxDeviceIPCFileDescriptor createIPCFileDescriptor(YxAbstractFile* file);
    static bool isSpecialFolderPath(const YxString& path);

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    static const yx::ipc::Route<YxDeviceIPCDeviceAdapter> kRoutes[10];

    YxError handleBrowseURL(const YxObjectList& args, YxObject& result);
    YxError handleMakeVoiceCall(const YxObjectList& args, YxObject& result);
    YxError handleSendSMS(const YxObjectList& args, YxObject& result);
    YxError handleGetFile(const YxObjectList& args, YxObject& result);
    YxError handleGetFileList(const YxObjectList& args, YxObject& result);
    YxError handleDeleteFile(const YxObjectList& args, YxObject& result);
    YxError handleHasFeature(const YxObjectList& args, YxObject& result);
    YxError handleOpenFileInViewer(const YxObjectList& args, YxObject& result);
    YxError handleSetFastDormancyEnabled(const YxObjectList& args, YxObject& result);
    YxError handleNotifyNetworkActivity(const YxObjectList& args, YxObject& result);

    // A special path served by the special-file manager: `use` runs its operation and fills
    // the answer, a failure answers `failure` with its result; "failed to obtain special file
    // manager" when the platform makes none. The manager is deleted after the one use.
    template <typename Use>
    YxError withSpecialFileManager(const char16_t* failure, YxObject& result, Use use);
    // The current folder for `path`: kept when it is that folder (letter case aside), else
    // made anew.
    YxError selectCurrentFolder(const YxString& path);

    YxAbstractFile* currentFolder_ = nullptr;
};

// The Device adapter's table, dispatch and commands: phone actions, features, and the engine's
// folders through its file objects.
#include "yx/ipc/device_adapter.h"

#include <string_view>

#include "confined_paths.h"
#include "provision_adapter_access.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/base/abstract_file.h"
#include "yx/base/datetime.h"
#include "yx/base/file_results.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/core/special_file_manager.h"
#include "yx/ipc/ipc_packet.h"

namespace slot = yx::ipc::slots;
using yx::ipc::describe;
using yx::ipc::plain;
using yx::ipc::provision::equalsIgnoringCase;
using yx::ipc::provision::wide;

namespace {

YxLogger* deviceLog() { return YxLogger::getLogger("IPC.Device"); }

constexpr std::u16string_view kSpecialFolders[] = {u"YX_FOLDER_AUDIO", u"YX_FOLDER_VIDEO", u"YX_FOLDER_PHOTO",
                                                   u"YX_FOLDER_ROOT", u"YX_FOLDER_RECENT"};
constexpr int32_t kTimeZoneFeature = 0;

YxError noPath() { return plain(yx::ipc::kErrorBadRequest, yx::kFileNotFound, u"path must be specified"); }

// Only the engine's own folders and the media folders it shares are a client's to browse.
YxError outsideTheEngine()
{
    return plain(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, u"path is outside the engine's folders");
}

// A root itself is listed and described, never deleted.
bool withinEngineRoots(const YxString& path, bool rootItself)
{
    return yx::ipc::liesWithin(path, {u"/Home", u"/User", u"/Media", u"/Storagecard"}, rootItself);
}

}  // namespace

const YxIPCFunctionDesc g_deviceFunctionDefs[10] = {
    describe(u"BrowseURL", slot::kText),
    describe(u"MakeVoiceCall", slot::kText),
    describe(u"SendSMS", slot::kText),
    describe(u"GetFile", slot::kTextOrNull),
    describe(u"GetFileList", slot::kText, slot::kBoolOrNull, slot::kIntOrNull),
    describe(u"DeleteFile", slot::kTextOrNull),
    describe(u"HasFeature", slot::kInt),
    describe(u"OpenFileInViewer", slot::kText),
    describe(u"SetFastDormancyEnabled", slot::kBool),
    describe(u"NotifyNetworkActivity"),
};

using Device = YxDeviceIPCDeviceAdapter;

const yx::ipc::Route<Device> Device::kRoutes[10] = {
    {u"BrowseURL", &Device::handleBrowseURL},
    {u"MakeVoiceCall", &Device::handleMakeVoiceCall},
    {u"SendSMS", &Device::handleSendSMS},
    {u"GetFile", &Device::handleGetFile},
    {u"GetFileList", &Device::handleGetFileList},
    {u"DeleteFile", &Device::handleDeleteFile},
    {u"HasFeature", &Device::handleHasFeature},
    {u"OpenFileInViewer", &Device::handleOpenFileInViewer},
    {u"SetFastDormancyEnabled", &Device::handleSetFastDormancyEnabled},
    {u"NotifyNetworkActivity", &Device::handleNotifyNetworkActivity},
};

YxDeviceIPCDeviceAdapter::YxDeviceIPCDeviceAdapter(YxClientContext* context)
    : YxDeviceIPCServerAdapter(context, u"Device")
{
    setFunctionTable(g_deviceFunctionDefs, 10);
}

YxDeviceIPCDeviceAdapter::~YxDeviceIPCDeviceAdapter()
{
    if (currentFolder_)
        currentFolder_->release();
}

YxError YxDeviceIPCDeviceAdapter::prvHandleRequest(const YxString& function, const YxObjectList& params,
                                                   YxObject& result)
{
    if (const auto* route = yx::ipc::findRoute(kRoutes, function))
        return (this->*route->handler)(params, result);
    return YxDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

YxDeviceIPCFileDescriptor YxDeviceIPCDeviceAdapter::createIPCFileDescriptor(YxAbstractFile* file)
{
    YxDeviceIPCFileDescriptor descriptor;
    const bool folder = file->isDirectory();
    descriptor.put(YxDeviceIPCFileDescriptor::kPathKey, file->getFullFileName());
    descriptor.putBoolean(YxDeviceIPCFileDescriptor::kIsFolderKey, folder);
    if (!folder)
        descriptor.putLong(YxDeviceIPCFileDescriptor::kSizeKey, static_cast<int64_t>(file->getSize()));
    YxDateTime modified;
    if (file->getFileTime(nullptr, &modified, nullptr) && !modified.isNull())
        descriptor.put(YxDeviceIPCFileDescriptor::kModDateKey, modified);
    return descriptor;
}

bool YxDeviceIPCDeviceAdapter::isSpecialFolderPath(const YxString& path)
{
    if (path.isNull())
        return false;
    const std::u16string_view text(path.c_str(), path.length());
    for (std::u16string_view folder : kSpecialFolders)
        if (text.substr(0, folder.size()) == folder)
            return true;
    return false;
}

template <typename Use>
YxError YxDeviceIPCDeviceAdapter::withSpecialFileManager(const char16_t* failure, YxObject& result, Use use)
{
    YxSpecialFileManager* manager = getClientContext()->createSpecialFileManager();
    if (!manager)
        return plain(yx::ipc::kErrorBadRequest, yx::kUnsupported, u"failed to obtain special file manager");
    YxObject answer;
    const YxResult done = use(*manager, answer);
    delete manager;
    if (done != yx::kOk)
        return plain(yx::ipc::kErrorBadRequest, done, failure);
    result = answer;
    return YxError::ok();
}

// ---- phone actions ----

YxError YxDeviceIPCDeviceAdapter::handleBrowseURL(const YxObjectList& args, YxObject&)
{
    YxInvokeSystemSrvcShowURLInBrowser(getClientContext(), wide(YxString(args.getAt(0))).c_str());
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleMakeVoiceCall(const YxObjectList& args, YxObject&)
{
    YxInvokeSystemSrvcMakeVoiceCall(getClientContext(), wide(YxString(args.getAt(0))).c_str());
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleSendSMS(const YxObjectList& args, YxObject&)
{
    YxInvokeSystemSrvcSendSMS(getClientContext(), wide(YxString(args.getAt(0))).c_str());
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleOpenFileInViewer(const YxObjectList& args, YxObject&)
{
    YxInvokeSystemSrvcOpenFileInViewer(getClientContext(), wide(YxString(args.getAt(0))).c_str());
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleHasFeature(const YxObjectList& args, YxObject& result)
{
    const int32_t feature = YxInteger(args.getAt(0)).getValue() & 0xFF;
    if (feature != kTimeZoneFeature)
        return YxError::create(yx::ipc::kErrorBadRequest, yx::kInvalidParameter, u"unknown feature id %d", feature);
    result = YxBoolean(YxHaveTimeZone(getClientContext()));
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleSetFastDormancyEnabled(const YxObjectList& args, YxObject& result)
{
    const YxResult set =
        YxInvokeSystemSrvcSetFastDormancyEnabled(getClientContext(), YxBoolean(args.getAt(0)).getValue());
    if (set != yx::kOk)
        return plain(yx::ipc::kErrorBadRequest, set, u"failed to set fast dormancy");
    result = YxObject();
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleNotifyNetworkActivity(const YxObjectList&, YxObject&)
{
    if (YxLogger* log = deviceLog())
        log->info("Device.NotifyNetworkActivity");
    const YxResult told = YxNotifyNetworkActivity(getClientContext());
    if (told != yx::kOk)
        return plain(yx::ipc::kErrorFailed, told, u"notify network activity failed");
    return YxError::ok();
}

// ---- files ----

YxError YxDeviceIPCDeviceAdapter::handleGetFile(const YxObjectList& args, YxObject& result)
{
    const YxObject given = args.getAt(0);
    if (given.isNull())
        return noPath();
    const YxString path(given);
    if (isSpecialFolderPath(path))
        return withSpecialFileManager(u"failed to get special file", result,
                                      [&](YxSpecialFileManager& manager, YxObject& answer) {
                                          YxDeviceIPCFileDescriptor descriptor;
                                          answer = descriptor;
                                          return manager.getFile(path, descriptor);
                                      });
    if (!withinEngineRoots(path, true))
        return outsideTheEngine();
    const yx::FileReleaser file{YxAbstractFile::instantiate(path)};
    if (!file.file)
        return plain(yx::ipc::kErrorBadRequest, yx::kFileNotFound, u"failed to allocate file object");
    if (!file.file->exists())
        return plain(yx::ipc::kErrorBadRequest, yx::kFileNotFound, u"the specified path does not exist");
    result = createIPCFileDescriptor(file.file);
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::selectCurrentFolder(const YxString& path)
{
    if (currentFolder_ && equalsIgnoringCase(currentFolder_->getFullFileName(), path))
        return YxError::ok();
    if (currentFolder_)
        currentFolder_->release();
    currentFolder_ = YxAbstractFile::instantiate(path);
    if (!currentFolder_)
        return plain(yx::ipc::kErrorBadRequest, yx::kFileNotFound, u"failed to allocate file object");
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleGetFileList(const YxObjectList& args, YxObject& result)
{
    const YxString path(args.getAt(0));
    if (isSpecialFolderPath(path))
        return withSpecialFileManager(u"failed to get special folder contents", result,
                                      [&](YxSpecialFileManager& manager, YxObject& answer) {
                                          YxObjectList descriptors;
                                          answer = descriptors;
                                          return manager.listFolder(path, descriptors);
                                      });
    if (!withinEngineRoots(path, true))
        return outsideTheEngine();
    if (YxError refused = selectCurrentFolder(path); refused.getCode() != 0)
        return refused;
    if (!currentFolder_->exists())
        return plain(yx::ipc::kErrorBadRequest, yx::kFileNotFound, u"the specified path does not exist");
    const YxObject fromStart = args.getAt(1);
    const YxObject count = args.getAt(2);
    const int32_t asked = count.getType() == YX_TYPE_INTEGER ? YxInteger(count).getValue() : 0;
    const int32_t limit = asked > 0 && asked < kMaxFileListEntries ? asked : kMaxFileListEntries;
    const bool restart = fromStart.getType() != YX_TYPE_BOOLEAN || YxBoolean(fromStart).getValue();
    YxObjectList descriptors;
    YxAbstractFile* entry = restart ? currentFolder_->getFirstChildFile() : currentFolder_->getNextChildFile();
    while (entry) {
        descriptors.add(createIPCFileDescriptor(entry));
        entry->release();
        entry = static_cast<int32_t>(descriptors.getSize()) < limit ? currentFolder_->getNextChildFile() : nullptr;
    }
    result = descriptors;
    return YxError::ok();
}

YxError YxDeviceIPCDeviceAdapter::handleDeleteFile(const YxObjectList& args, YxObject& result)
{
    const YxObject given = args.getAt(0);
    if (given.isNull())
        return noPath();
    const YxString path(given);
    if (isSpecialFolderPath(path))
        return withSpecialFileManager(
            u"failed to get delete file", result,
            [&](YxSpecialFileManager& manager, YxObject&) { return manager.deleteFile(path); });
    if (!withinEngineRoots(path, false))
        return outsideTheEngine();
    const yx::FileReleaser file{YxAbstractFile::instantiate(path)};
    if (!file.file)
        return plain(yx::ipc::kErrorFailed, yx::kOutOfMemory, u"failed to allocate file object");
    if (!file.file->exists())
        return plain(yx::ipc::kErrorBadRequest, yx::kFileNotFound, u"the specified file does not exist");
    if (!file.file->deleteFile(true))
        return plain(yx::ipc::kErrorFailed, file.file->getLastErrorCode(), u"failed to delete file");
    return YxError::ok();
}

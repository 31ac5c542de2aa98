// The client context the service runs: this platform's, with the info file of its own.
// Until the platform context stores a device profile of its own, the start leaves the stored
// one as it is.
#include "yx/platform/qxv_client_platform_context.h"
#include "yx/platform/qxv_info_file.h"

namespace {

class YxEngineContext : public YxQXVClientPlatformContext {
public:
    explicit YxEngineContext(void* application) : YxQXVClientPlatformContext(application) {}
    YxResult createDefaultDeviceProfile(bool) override { return yx::kOk; }
    YxResult createInfoFile(YxClientTask* task) override { return YxQXVInfoFile::write(this, task); }
};

}  // namespace

YxClientContext* YxClientContext::create(void* userData) { return new YxEngineContext(userData); }

// A viewer application for the start-up tests, built as the component library
// libRazUruzedApp.so beside the Vantor module: it notes the values Start gets in
// "/Home/started.txt" and ends itself through the middleware at once.
#include <string>

#include "common/component.h"
#include "test_application.h"
#include "framework/middlewareComponent.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwd/io/file.h"

namespace {

class StartRecorder final : public common_IApplication {
public:
    tqResult AddRef() override
    {
        ++refs_;
        return 0x40000000u;
    }
    tqResult Release() override
    {
        if (--refs_ <= 0) {
            delete this;
        }
        return 0x40000000u;
    }
    tqResult Start(int value1, int value2) override
    {
        Kwd::Io::File file;
        if (!IsFailed(file.Construct(Kwd::Base::String("/Home/started.txt"), Kwd::Base::String("w")))) {
            const std::string line = "Start " + std::to_string(value1) + " " + std::to_string(value2) + "\n";
            file.Write(line.data(), static_cast<int>(line.size()));
        }
        auto* middleware = static_cast<efIMiddleware*>(tqCQuorlinFramework::Instance()->GetMiddlewareFunctions());
        return middleware->ExitApplication("RazUruzedApp", "", 0, 0);
    }
    tqResult End(int, int) override { return 0x40300000u; }

private:
    int refs_ = 0;
};

class RecorderComponent final : public common_IComponent {
public:
    RecorderComponent() : common_IComponent("RazUruzedApp") {}
    tqResult CreateInstance(ECLSID id, void** out) override
    {
        *out = id == 1 ? static_cast<common_IUnknown*>(new StartRecorder) : nullptr;
        return *out != nullptr ? 0x40300000u : 0x80100000u;
    }
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override
    {
        return RegisterTestApplication(registry, library);
    }
    tqResult UnregisterClass(tqCLSIDRegistry*) override { return 0x40300000u; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    record->component = new RecorderComponent;
    return record->component != nullptr ? 1 : 0;
}

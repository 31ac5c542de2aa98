#include "kwd/app/app_resource.h"

#include <map>
#include <string>

#include "kwd/host/device.h"
#include "kwd/media/image.h"
#include "resource_files.h"

namespace Kwd::App {

namespace {

bool SafeName(const std::string& name)
{
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
}

}  // namespace

AppResource* AppResource::GetInstance()
{
    static AppResource resource;
    return &resource;
}

result AppResource::GetString(const Base::String& resourceId, Base::String& text) const
{
    std::string id = resourceId.ToUtf8();
    std::string locale = Host::Device::Profile("device", "locale").value_or("en_US");
    for (const std::string& file : {locale, std::string("default")}) {
        std::shared_ptr<const Resources::StringTable> strings;
        if (IsFailed(Resources::ReadStrings("/Res/strings/" + file + ".xml", strings))) {
            continue;
        }
        auto found = strings->find(id);
        if (found != strings->end()) {
            text = Base::String(found->second.c_str());
            return E_SUCCESS;
        }
    }
    return E_KEY_NOT_FOUND;
}

Graphics::Bitmap* AppResource::GetBitmapN(const Base::String& imageFileName,
                                          Graphics::BitmapPixelFormat pixelFormat) const
{
    std::string name = imageFileName.ToUtf8();
    if (!SafeName(name)) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    Media::Image image;
    image.Construct();
    return image.DecodeN(Base::String(("/Res/Image_480x800/" + name).c_str()), pixelFormat);
}

}  // namespace Kwd::App

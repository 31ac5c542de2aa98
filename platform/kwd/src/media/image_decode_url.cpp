#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "kwd/media/image.h"
#include "net/http/page_fetch.h"

namespace Kwd::Media {

using Net::Http::Internal::PageAnswer;
using Net::Http::Internal::PageFetch;

// The Image's open requests; a request's answer takes it off.
struct Image::UrlRequests {
    std::map<RequestId, std::shared_ptr<PageFetch>> open;
};

namespace {

RequestId NextRequestId()
{
    static std::atomic<RequestId> next{0};
    return ++next;
}

result StatusResult(int status) { return status == 404 ? Kwd::E_FILE_NOT_FOUND : Kwd::E_NETWORK_FAILED; }

}  // namespace

result Image::DecodeUrl(const Base::String& url, Graphics::BitmapPixelFormat pixelFormat, int destWidth, int destHeight,
                        RequestId& reqId, const IImageDecodeUrlEventListener& listener, long timeout)
{
    if (url.IsEmpty() || destWidth < 1 || destHeight < 1 || timeout < 1) {
        return Kwd::E_INVALID_ARG;
    }
    if (!urlRequests_) {
        urlRequests_ = std::make_shared<UrlRequests>();
    }
    RequestId id = NextRequestId();
    std::weak_ptr<UrlRequests> requests = urlRequests_;
    auto* target = const_cast<IImageDecodeUrlEventListener*>(&listener);
    auto answer = [requests, id, target, pixelFormat, destWidth, destHeight](const PageAnswer& page) {
        auto open = requests.lock();
        if (!open) {
            return;
        }
        auto keep = open->open[id];  // the fetch lives until its answer is told
        open->open.erase(id);
        result r = page.r;
        Graphics::Bitmap* bitmap = nullptr;
        if (!IsFailed(r) && page.status != 200) {
            r = StatusResult(page.status);
        }
        if (!IsFailed(r)) {
            Base::ByteBuffer bytes;
            bytes.Construct(static_cast<int>(page.body.size()));
            bytes.SetArray(reinterpret_cast<const byte*>(page.body.data()), 0, static_cast<int>(page.body.size()));
            bytes.Flip();
            Image decoder;
            bitmap = decoder.DecodeN(bytes, IMG_FORMAT_NONE, pixelFormat, destWidth, destHeight);
            r = bitmap != nullptr ? E_SUCCESS : GetLastResult();
        }
        Base::String name = IsFailed(r) ? Base::String(GetErrorMessage(r)) : Base::String();
        target->OnImageDecodeUrlReceived(id, bitmap, r, name, name);
    };
    std::shared_ptr<PageFetch> fetch = PageFetch::Start(url.ToUtf8(), timeout, answer);
    if (!fetch) {
        return GetLastResult();
    }
    urlRequests_->open[id] = fetch;
    reqId = id;
    return E_SUCCESS;
}

}  // namespace Kwd::Media

#include "music/request/image_request.h"

#include <algorithm>

#include "kwd/media/image.h"
#include "music/data/data_manager.h"
#include "music/request/request_manager.h"
#include "music/player/music_player.h"
#include "music/resource/res_manager.h"
#include "music/util/log.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;

namespace {
constexpr const char* kImageRequestTag = "ImageRequest";
constexpr int kLargeSide = 480;

bool IsLargeType(int type) { return type == 3 || type == 6 || type == 9 || type == 12; }
}  // namespace

ImageRequest::ImageRequest(const RequestData& data, BaseRequestManager* manager)
    : BaseRequest(data, manager, false, false)
{
    requestType_ = REQUEST_IMAGE;
}

int ImageRequest::ImageFormatOf(const String& url)
{
    std::string lower = url.ToUtf8();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // TIFF and WBMP are named too, but the platform's codec decodes neither: they end as
    // undecodable pictures (kind 2).
    static const std::pair<const char*, int> kEndings[] = {{".jpg", Kwd::Media::IMG_FORMAT_JPG},
                                                           {".jpeg", Kwd::Media::IMG_FORMAT_JPG},
                                                           {".png", Kwd::Media::IMG_FORMAT_PNG},
                                                           {".gif", Kwd::Media::IMG_FORMAT_GIF},
                                                           {".bmp", Kwd::Media::IMG_FORMAT_BMP}};
    for (const auto& [ending, format] : kEndings) {
        if (lower.find(ending) != std::string::npos) {
            return format;
        }
    }
    return Kwd::Media::IMG_FORMAT_NONE;
}

bool ImageRequest::Request()
{
    if (requestData_.strUrl.IsEmpty()) {
        MUSIC_LOG(LOGTYPE_ERROR, kImageRequestTag, "image url is null string !!");
        Fail(REQUEST_ERROR_SERVER);
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kImageRequestTag, "Image request : %ls", requestData_.strUrl.GetPointer());
    // Held already: no traffic, and the owner is told the key again.
    String key = ResManager::GenerateNetBitmapID(requestData_.eImageType, requestData_.strUrl);
    if (ResManager::ms_this != nullptr && ResManager::ms_this->GetNetBitmap(key) != nullptr) {
        finished_ = true;
        if (!RequestCompleted(nullptr)) {
            RequestErrorOccurred();
        }
        NotifyRequestRemove();
        return true;
    }
    SetCacheMode(requestData_.bCacheOn);
    if (RequestManager::ms_this != nullptr) {
        SetCacheDir(RequestManager::ms_this->GetImageCacheDir(requestData_.eImageType));
    }
    return BaseRequest::Request(requestData_.strUrl);
}

void ImageRequest::SetNetBitmapID(const String& key)
{
    DataManager* data = DataManager::ms_this;
    int type = requestData_.eImageType;
    if (data == nullptr) {
        return;
    }
    if (type >= 1 && type <= 3) {
        data->SetAlbumBitmapID(type, requestData_.strParam1, key);
    } else if (type >= 4 && type <= 6) {
        data->SetTrackBitmapID(type, requestData_.strParam1, key);
    } else if (type >= 7 && type <= 9) {
        data->SetArtistBitmapID(type, requestData_.strParam1, key);
    } else if (type >= 10 && type <= 12 && MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->SetMp3BitmapID(type, requestData_.strParam1, key);
    }
}

bool ImageRequest::SetBitmap(Kwd::Graphics::Bitmap* bitmap)
{
    int type = requestData_.eImageType;
    String key = ResManager::GenerateNetBitmapID(type, requestData_.strUrl);
    if (type < 1 || type > 12 || ResManager::ms_this == nullptr || !ResManager::ms_this->SetNetBitmap(key, bitmap)) {
        delete bitmap;
        return false;
    }
    SetNetBitmapID(key);
    return true;
}

bool ImageRequest::RequestCompleted(ByteBuffer* body)
{
    if (body == nullptr) {
        SetNetBitmapID(ResManager::GenerateNetBitmapID(requestData_.eImageType, requestData_.strUrl));
        listeners_.OnRequestCompleted(requestType_, &requestData_);
        return true;
    }
    int side = IsLargeType(requestData_.eImageType) ? kLargeSide : 0;
    int format = ImageFormatOf(requestData_.strUrl);
    if (format == Kwd::Media::IMG_FORMAT_NONE) {
        MUSIC_LOG(LOGTYPE_ERROR, kImageRequestTag, "Image format not supported (Url: %ls)",
                  requestData_.strUrl.GetPointer());
        requestError_ = REQUEST_ERROR_IMAGE_FORMAT;
        return false;
    }
    Kwd::Graphics::Bitmap* bitmap =
        ResManager::ms_this != nullptr
            ? ResManager::ms_this->CreateBitmap(body, static_cast<Kwd::Media::ImageFormat>(format), side, side, 0, true,
                                                true, Kwd::Graphics::Color(0, 0, 0))
            : nullptr;
    // A picture that does not decode is reported, so that a waiting form closes its popup.
    if (bitmap == nullptr || !SetBitmap(bitmap)) {
        requestError_ = REQUEST_ERROR_IMAGE_FORMAT;
        return false;
    }
    listeners_.OnRequestCompleted(requestType_, &requestData_);
    return true;
}

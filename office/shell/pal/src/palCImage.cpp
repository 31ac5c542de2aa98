#include "pal/palCImage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/pl_results.h"
#include "common/pl_std.h"
#include "common/pl_timer.h"
#include "framework/palCTimer.h"
#include "framework/palCommon.h"
#include "pal/palCApplet.h"
#include "pal/palCWindow.h"
#include "pal/ref_counted.h"
#include "pal/window_geometry.h"
#include "pal/window_results.h"
#include "shell_graphics/palCImageStream.h"
#include "shell_graphics/palCStream.h"
#include "shell_graphics/pl_image.h"

using namespace palwin;

namespace {

tqResult Answer(tqResult porting) { return porting == pl::kOk ? kOk : kFailed; }

constexpr uint32_t kHeaderBytes = 20;
constexpr uint32_t kCopyChunk = 4096;
constexpr uint32_t kFragmentBit = 0x80000000u;

// The root applet's largest pixel count; -1 (nothing passes) without one.
int64_t ImageSizeLimit()
{
    palCApplet* applet = palCWindow::GetTheApplet();
    int32_t limit = -1;
    if (applet == nullptr || applet->IGetImageSizeLimit(&limit) != kOk) {
        return -1;
    }
    return limit;
}

// Where the root document's canvas point (0, 0) lies on the screen: the root document
// window's position less its view port origin. False without a root document window.
bool DocumentOffset(tq_tagPOINT* out)
{
    palCApplet* applet = palCWindow::GetTheApplet();
    const palCWindow* document = applet != nullptr ? applet->GetRootDocumentWindow() : nullptr;
    if (document == nullptr) {
        return false;
    }
    const tq_tagPOINT at = document->ScreenPosition();
    const tq_tagPOINT origin = document->ViewportOrigin();
    *out = {tqgeometry::Sub(at.x, origin.x), tqgeometry::Sub(at.y, origin.y)};
    return true;
}

bool WithinLimit(int32_t width, int32_t height)
{
    const int64_t limit = ImageSizeLimit();
    return limit >= 0 && int64_t{width} * height <= limit;
}

int DetectType(const uint8_t* header, int size)
{
    int type = 0;
    return pl_IImage_FileTypeFromFileHeader(&type, header, size) == pl::kOk ? type : 0;
}

// The stream's bytes from its start, as one block when it has one (the first chunk else).
const uint8_t* StartBytes(palCStream* stream, uint32_t* length)
{
    void* bytes = nullptr;
    *length = 0;
    stream->ISetPos(1, 0);
    if (stream->IGetBuffer(&bytes, length) != kStreamOk) {
        return nullptr;
    }
    return static_cast<const uint8_t*>(bytes);
}

// A new stream of `length` bytes filled by `read`, or null when the heap refuses it or the
// reader comes short.
template <typename Read>
palCStream* FilledStream(uint32_t length, Read read)
{
    auto* stream = new palCStream;
    if (stream == nullptr) {
        return nullptr;
    }
    stream->AddRef();
    uint8_t chunk[kCopyChunk];
    bool whole = stream->ISetSize(length) == kStreamOk;
    for (uint32_t done = 0; whole && done < length;) {
        const uint32_t want = std::min(kCopyChunk, length - done);
        unsigned got = 0;
        whole = read(chunk, want, &got) && got == want && stream->IWrite(chunk, got, nullptr) == kStreamOk;
        done += got;
    }
    if (!whole) {
        stream->Release();
        return nullptr;
    }
    stream->ISetPos(1, 0);
    return stream;
}

}  // namespace

unsigned _palImageAnimationTimer(void* image)
{
    if (image != nullptr) {
        static_cast<palCImage*>(image)->OnTimer();
    }
    return 0;
}

palCImage::~palCImage()
{
    listeners_.clear();
    StopTimer();
    ReleasePicture();
    ReleaseSource();
    if (copy_ != nullptr) {
        copy_->Release();
        copy_ = nullptr;
    }
}

void palCImage::ReleasePicture()
{
    if (handle_ != nullptr) {
        pl_IImage_Release(handle_);
        handle_ = nullptr;
    }
}

void palCImage::ReleaseSource()
{
    if (source_ != nullptr) {
        source_->Release();
        source_ = nullptr;
    }
    sourceLength_ = 0;
}

void palCImage::StopTimer()
{
    if (timer_ != nullptr) {
        timer_->KillTimer();
        timer_->Release();
        timer_ = nullptr;
    }
}

bool palCImage::SourcePending() const { return source_ != nullptr && sourceLength_ > 0; }

tqResult palCImage::Load(efIStreamObject* stream)
{
    ReleasePicture();
    if (stream == nullptr) {
        return kOk;
    }
    unsigned length = 0;
    if (stream->IGetSize(&length) != kStreamOk || static_cast<int>(length) <= 0) {
        return kLoadFailed;
    }
    uint8_t header[kHeaderBytes];
    unsigned read = 0;
    if (stream->IRead(header, kHeaderBytes, &read) != kStreamOk || read < kHeaderBytes) {
        return kNoPicture;
    }
    if (stream->ISetPos(1, 0) != kStreamOk) {
        return kNoPicture;
    }
    palCStream* source = FilledStream(length, [stream](uint8_t* to, unsigned want, unsigned* got) {
        return stream->IRead(to, want, got) == kStreamOk;
    });
    if (source == nullptr) {
        return kNoPicture;
    }
    const int type = DetectType(header, static_cast<int>(kHeaderBytes));
    if (type == 0) {
        source->Release();
        return kNoPicture;
    }
    fileType_ = static_cast<uint8_t>(type);
    return TakeSource(source, static_cast<int>(length), true);
}

tqResult palCImage::LoadEx(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0) {
        return kNoSource;
    }
    ReleasePicture();
    const int type = DetectType(bytes, std::min<int>(length, kHeaderBytes));
    if (type == 0) {
        return kUnknownType;
    }
    uint32_t done = 0;
    palCStream* source =
        FilledStream(static_cast<uint32_t>(length), [bytes, &done](uint8_t* to, unsigned want, unsigned* got) {
            std::copy(bytes + done, bytes + done + want, to);
            done += want;
            *got = want;
            return true;
        });
    if (source == nullptr) {
        return kNoSource;
    }
    fileType_ = static_cast<uint8_t>(type);
    return TakeSource(source, length, false);
}

tqResult palCImage::TakeSource(palCStream* source, int length, bool fromStream)
{
    ReleaseSource();
    source_ = source;
    sourceLength_ = static_cast<uint32_t>(length);
    int possible = 1;
    stretchPossible_ = pl_IImage_IsPossibleStretchBlt(nullptr, &possible) == pl::kOk && possible == 0 ? 0 : 1;
    uint32_t available = 0;
    const uint8_t* bytes = StartBytes(source_, &available);
    tq_tagSIZE natural{-1, -1};
    const bool sized =
        bytes != nullptr && pl_IImage_GetSizeEx(fileType_, bytes, static_cast<int>(available), &natural) == pl::kOk;
    naturalWidth_ = natural.cx;
    naturalHeight_ = natural.cy;
    tqResult refusal = kOk;
    if (!sized && naturalWidth_ < 0) {
        refusal = fromStream ? kNoPicture : kSizeUnknown;
    } else if (!WithinLimit(naturalWidth_, naturalHeight_)) {
        refusal = fromStream ? kNoPicture : kTooLarge;
    }
    if (refusal != kOk) {
        ReleaseSource();
        return refusal;
    }
    if (displayWidth_ < 0 || displayHeight_ < 0) {
        displayWidth_ = naturalWidth_;
        displayHeight_ = naturalHeight_;
    }
    if (displayWidth_ != 0 || displayHeight_ != 0) {
        return kOk;
    }
    return Decode();
}

tqResult palCImage::LoadSize(efIStreamObject* stream, const tq_tagSIZE& size)
{
    displayWidth_ = size.cx;
    displayHeight_ = size.cy;
    return Load(stream) == kOk ? kOk : kLoadFailed;
}

tqResult palCImage::LoadSizeEx(const uint8_t* bytes, int length, const tq_tagSIZE& size)
{
    displayWidth_ = size.cx;
    displayHeight_ = size.cy;
    return LoadEx(bytes, length) == kOk ? kOk : kLoadFailed;
}

tqResult palCImage::Decode()
{
    palCStream* from = source_;
    if (stretchPossible_ == 0) {
        ReleasePicture();
        if (source_ != nullptr) {
            if (copy_ != nullptr) {
                copy_->Release();
            }
            copy_ = source_;
            source_ = nullptr;
        }
        from = copy_;
    }
    if (handle_ != nullptr) {
        return kOk;
    }
    unsigned length = 0;
    if (from == nullptr || from->IGetSize(&length) != kStreamOk || length == 0) {
        return kNoPicture;
    }
    from->ISetPos(1, 0);
    const uint32_t passed = fragment_ == 1 ? (length | kFragmentBit) : length;
    // The natural size is decoded with no target, as the porting layer's own decode of bytes
    // does; the stream form carries the fragment bit, which a byte count cannot.
    // A picture asked at 0 by 0 (decoded at load) takes its natural size.
    const bool natural = (displayWidth_ == naturalWidth_ && displayHeight_ == naturalHeight_) ||
                         (displayWidth_ == 0 && displayHeight_ == 0);
    tq_tagSIZE decoded{naturalWidth_, naturalHeight_};
    const tq_tagSIZE target = natural ? tq_tagSIZE{0, 0} : decodeTarget_;
    const tqResult result = pl_IImage_DecodeEx(fileType_, from, static_cast<int>(passed), &handle_, &decoded, &target);
    if (natural && decoded.cx > 0 && decoded.cy > 0) {
        displayWidth_ = decoded.cx;
        displayHeight_ = decoded.cy;
    }
    format_ = fileType_;
    // This porting layer's decoders give one frame; more come from a decoder that reports them.
    frameCount_ = 1;
    currentFrame_ = decodedFrame_ = 0;
    ReleaseSource();
    // The renderer answers success words of its own; failures have the high bit.
    const bool failed = (result & 0x80000000u) != 0;
    if (failed || handle_ == nullptr) {
        ReleasePicture();
        return failed ? result : kNoPicture;
    }
    NotifyImageCallback(kImageDecoded);
    if (frameCount_ > 1 && timer_ == nullptr) {
        frameDelays_.assign(static_cast<size_t>(frameCount_), 0);
        for (int16_t frame = 0; frame < frameCount_; ++frame) {
            int delay = 0;
            pl_IImage_GetAniInfo(handle_, &delay);
            frameDelays_[static_cast<size_t>(frame)] = static_cast<uint16_t>(std::clamp(delay, 0, 0xFFFF));
        }
        CheckAnimation();
    }
    return kOk;
}

tqResult palCImage::ProcessDecodeImage()
{
    if (!SourcePending()) {
        return kOk;
    }
    return NotifyImageCallback(kImageAboutToDecode) == 1 ? Decode() : kFailed;
}

tqResult palCImage::SetCallBack(PAL_IMAGE_CALLBACK callback, void* data)
{
    auto same =
        std::find_if(listeners_.begin(), listeners_.end(), [data](const Listener& l) { return l.data == data; });
    if (same != listeners_.end()) {
        if (callback != nullptr) {
            same->callback = callback;
            return kOk;
        }
        listeners_.erase(same);
        if (listeners_.empty()) {
            StopTimer();
        }
        return kOk;
    }
    if (callback != nullptr) {
        try {
            listeners_.push_back({callback, data});
        } catch (const std::bad_alloc&) {
            return kFailed;
        }
    }
    return kOk;
}

int palCImage::NotifyImageCallback(EPAL_IMAGE_PROCESSING what)
{
    int answer = 1;
    // A listener may remove itself while told: walk a copy.
    const std::vector<Listener> told = listeners_;
    for (const Listener& listener : told) {
        if (static_cast<int32_t>(listener.callback(listener.data, what)) < 0) {
            answer = 0;
        }
    }
    return answer;
}

tqResult palCImage::GetSizeWithRotate(double angle, int width, int height, int* widthOut, int* heightOut) const
{
    if (widthOut == nullptr || heightOut == nullptr) {
        return kFailed;
    }
    const double c = pl_IStd_Cos(-angle), s = pl_IStd_Sin(-angle);
    const double xs[] = {-0.5, width - 0.5}, ys[] = {-0.5, height - 0.5};
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (double x : xs) {
        for (double y : ys) {
            const double rx = x * c - y * s, ry = x * s + y * c;
            minX = std::min(minX, rx), maxX = std::max(maxX, rx);
            minY = std::min(minY, ry), maxY = std::max(maxY, ry);
        }
    }
    *widthOut = static_cast<int>(std::floor(maxX - minX + 0.5));
    *heightOut = static_cast<int>(std::floor(maxY - minY + 0.5));
    return kOk;
}

tqResult palCImage::SuspendCallBack(uint8_t suspend, bool updatePosition, int zoom)
{
    suspended_ = suspend;
    if (updatePosition) {
        SetImagePos(zoom);
    }
    return kOk;
}

tqResult palCImage::SuspendImgProcessing(uint8_t flag)
{
    return Answer(flag == 1 ? pl_IImage_DeFocus(handle_) : pl_IImage_Focus(handle_));
}

tqResult palCImage::ISetZoomLevel(int zoom)
{
    zoom_ = zoom;
    return kOk;
}

tqResult palCImage::IIsAnimation(uint8_t* out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = frameCount_ > 1 ? 1 : 0;
    return kOk;
}

tqResult palCImage::IGetOffScreenBufferHandle(void** out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    return handle_ != nullptr ? kNoHandle : kNoApplet;
}

tqResult palCImage::Fragment(uint8_t fragment)
{
    fragment_ = fragment;
    return kOk;
}

template <typename Change>
tqResult palCImage::OnDecoded(Change change)
{
    const tqResult decoded = ProcessDecodeImage();
    if (decoded != kOk) {
        return decoded;
    }
    return handle_ != nullptr ? change() : kNotDecoded;
}

tqResult palCImage::ISetDimming(uint8_t dimming)
{
    return OnDecoded([&] {
        if (dimming == dimming_) {
            return kOk;
        }
        dimming_ = dimming;
        return Answer(pl_IImage_SetDimming(handle_, dimming));
    });
}

tqResult palCImage::ISetOpacity(uint8_t opacity)
{
    return OnDecoded([&] { return Answer(pl_IImage_SetOpacity(handle_, opacity)); });
}

tqResult palCImage::SetTransparencyColor(int on, const uint32_t* color)
{
    return OnDecoded([&] { return Answer(pl_IImage_SetTransparencyColor(handle_, on, color)); });
}

namespace {

template <typename Get>
tqResult HandOut(efIImageStreamObject** out, bool counted, Get get)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = nullptr;
    if (get(out) != pl::kOk || *out == nullptr) {
        *out = nullptr;
        return kFailed;
    }
    if (counted) {
        (*out)->AddRef();
    }
    return kOk;
}

}  // namespace

tqResult palCImage::GetImgBuffer(efIImageStreamObject** out)
{
    return HandOut(out, false, [this](efIImageStreamObject** o) { return pl_IImage_GetBuffer(o, handle_); });
}

tqResult palCImage::GetAlphaBuffer(efIImageStreamObject** out)
{
    return HandOut(out, true, [this](efIImageStreamObject** o) { return pl_IImage_GetAlphaBuffer(o, handle_); });
}

tqResult palCImage::GetImageStream(efIImageStreamObject** out, int kind)
{
    return HandOut(out, true,
                   [this, kind](efIImageStreamObject** o) { return pl_IImage_GetImageStream(handle_, o, kind); });
}

tqResult palCImage::GetFillImageBuffer(efIImageStreamObject** out, int kind, uint8_t* buffer)
{
    return HandOut(out, true, [this, kind, buffer](efIImageStreamObject** o) {
        return pl_IImage_GetFillImageBuffer(handle_, o, kind, buffer);
    });
}

tqResult palCImage::GetBitPerPixel(int* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    return OnDecoded([&] { return Answer(pl_IImage_GetBitPerPixel(handle_, out)); });
}

tqResult palCImage::CreateDIBits(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    void* made = nullptr;
    tq_tagSIZE size{};
    if (pl_IImage_CreateDIBits2(info, color, flags, &made) != pl::kOk || made == nullptr ||
        pl_IImage_GetSize(made, &size) != pl::kOk) {
        if (made != nullptr) {
            pl_IImage_Release(made);
        }
        return kFailed;
    }
    ReleasePicture();
    handle_ = made;
    format_ = kBitmapFormat;
    displayWidth_ = naturalWidth_ = size.cx;
    displayHeight_ = naturalHeight_ = size.cy;
    frameCount_ = 1;
    return kOk;
}

tqResult palCImage::IGetInfoFromStream(efIStreamObject* stream, int what, void* out) const
{
    if (out == nullptr || stream == nullptr) {
        return kBadArgument;
    }
    void* buffer = nullptr;
    unsigned length = 0;
    stream->ISetPos(1, 0);
    if (stream->IGetBuffer(&buffer, &length) != kStreamOk || buffer == nullptr || length == 0) {
        return kFailed;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const int type = DetectType(bytes, static_cast<int>(std::min<unsigned>(length, kHeaderBytes)));
    if (type == 0) {
        return kFailed;
    }
    if (what == 0) {
        *static_cast<int*>(out) = type;
        return kOk;
    }
    tq_tagSIZE natural{-1, -1};
    const tqResult sized = pl_IImage_GetSizeEx(type, bytes, static_cast<int>(length), &natural);
    if (sized == pl::kOk) {
        *static_cast<tq_tagSIZE*>(out) = natural;
        return kOk;
    }
    return sized;
}

tqResult palCImage::Encode(EPAL_IFType type, PAL_IMAGE_ENCODE_INFO* info, void* out)
{
    if (out == nullptr) {
        return kFailed;
    }
    return OnDecoded([&] { return pl_IImage_Encode(handle_, type, info, out); });
}

tqResult palCImage::IGetImageFormat(int* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    return OnDecoded([&] {
        *out = format_;
        return format_ != 0 ? kOk : kFailed;
    });
}

void palCImage::SetImagePos(int zoom)
{
    if (!positionKnown_) {
        return;
    }
    if (zoom != zoom_) {
        if (zoom_ != 100) {
            pal_ApplyZoom(zoom_, &position_, true);
        }
        if (zoom != 100) {
            pal_ApplyZoom(zoom, &position_);
        }
    }
    zoom_ = zoom;
    tq_tagPOINT offset{};
    if (DocumentOffset(&offset)) {
        tq_tagPOINT onScreen{tqgeometry::Add(offset.x, position_.x), tqgeometry::Add(offset.y, position_.y)};
        pl_IImage_SetImagePos(handle_, &onScreen);
    }
}

bool palCImage::GetImagePos(tq_tagPOINT* out) const
{
    if (out == nullptr || !positionKnown_) {
        return false;
    }
    *out = position_;
    return true;
}

void palCImage::FinishBlit(const tq_tagPOINT* onScreen)
{
    SuspendImgProcessing(suspended_);
    if (positionKnown_ || onScreen == nullptr) {
        return;
    }
    // Kept in the document's own coordinates, so that scrolling leaves it and a zoom
    // only rescales it.
    tq_tagPOINT offset{};
    if (DocumentOffset(&offset)) {
        position_ = {tqgeometry::Sub(onScreen->x, offset.x), tqgeometry::Sub(onScreen->y, offset.y)};
        positionKnown_ = true;
    }
}

int palCImage::CheckAnimation()
{
    if (frameCount_ < 2) {
        return 0;
    }
    const size_t frame = static_cast<size_t>(currentFrame_);
    const uint32_t delay = frame < frameDelays_.size() ? frameDelays_[frame] : 0;
    RegTimer(std::min(delay, kLongestFrameDelay));
    return 1;
}

tqResult palCImage::RegTimer(uint32_t milliseconds)
{
    if (timer_ != nullptr) {
        return kFailed;
    }
    pl_ITime_MilliTime(&lastTick_);
    auto* timer = new palCTimer;
    if (timer == nullptr) {
        return kFailed;
    }
    timer->AddRef();
    if (timer->SetTimer(std::max(milliseconds, kShortestTimer), _palImageAnimationTimer, this, 1, 0) != 0x40360100u) {
        timer->Release();
        return kFailed;
    }
    timer_ = timer;
    return kOk;
}

void palCImage::OnTimer()
{
    if (listeners_.empty()) {
        StopTimer();
        return;
    }
    pl_ITime_MilliTime(&lastTick_);
    if (suspended_ != 0 || drawnSinceTick_ == 0) {
        return;
    }
    drawnSinceTick_ = 1;
    currentFrame_ = static_cast<int16_t>(currentFrame_ + 1 < frameCount_ ? currentFrame_ + 1 : 0);
    CheckAnimation();
    NotifyImageCallback(kImageFrameAdvanced);
}

tqResult palCImage::AddRef() { return palref::AddRef(refs_); }

tqResult palCImage::Release() { return palref::Release(this, refs_); }

tqResult palCImage::QueryInterface(ECLSID id, void** out)
{
    return palref::Query(this, id, {kClassId, kInterfaceId}, out);
}

tqResult palCImage::SetDIBits(int kind, const uint8_t* data, int size, const tq_tagRECT* rect)
{
    if (kind == kEmptyKind && data == nullptr && (rect == nullptr || palgeometry::HoldsNoPixel(*rect))) {
        return kBadArgument;
    }
    format_ = kind;
    const tqResult made = pl_IImage_SetDIBits(kind, data, size, rect, &handle_);
    tq_tagSIZE made_size{};
    if (made != pl::kOk || handle_ == nullptr || pl_IImage_GetSize(handle_, &made_size) != pl::kOk) {
        return kFailed;
    }
    displayWidth_ = naturalWidth_ = made_size.cx;
    displayHeight_ = naturalHeight_ = made_size.cy;
    frameCount_ = 1;
    return kOk;
}

tqResult palCImage::GetSize(tq_tagSIZE* out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = {};
    if (!SourcePending() && handle_ == nullptr) {
        return kNoPicture;
    }
    *out = {displayWidth_, displayHeight_};
    return kOk;
}

tqResult palCImage::FillDIBits(int width, int height, uint32_t color)
{
    return handle_ != nullptr ? Answer(pl_IImage_FillDIBits(handle_, width, height, color)) : kFailed;
}

tqResult palCImage::PrepareBlit(const tq_tagSIZE* stretchedTo)
{
    const tqResult decoded = ProcessDecodeImage();
    if (decoded != kOk) {
        return decoded;
    }
    if (stretchedTo != nullptr && stretchPossible_ == 0 &&
        (stretchedTo->cx != decodeTarget_.cx || stretchedTo->cy != decodeTarget_.cy)) {
        decodeTarget_ = *stretchedTo;
        const tqResult again = Decode();
        if (again != kOk) {
            return again;
        }
    }
    if (handle_ == nullptr) {
        return kNotDecoded;
    }
    CheckAnimation();
    ++drawCount_;
    ++drawnSinceTick_;
    if (currentFrame_ != decodedFrame_) {
        if (pl_IImage_FrameDecode(handle_, currentFrame_) != pl::kOk) {
            drawnSinceTick_ = 0;
        }
        decodedFrame_ = currentFrame_;
    }
    return kOk;
}

tqResult palCImage::BitBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, int sourceX, int sourceY,
                           const tq_tagPOINT* onScreen)
{
    if (dc == nullptr) {
        return kFailed;
    }
    // A reference held for the call, on an image that counts them (one on the stack does not).
    const common_IObjectGuard held(refs_ > 0 ? this : nullptr);
    tqResult result = PrepareBlit(nullptr);
    if (result == kOk) {
        result = Answer(pl_IImage_BitBlt(handle_, dc, &at, &size, sourceX, sourceY));
        FinishBlit(onScreen);
    }
    return result;
}

tqResult palCImage::StretchBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, const tq_tagPOINT* source,
                               const tq_tagSIZE* clip, const tq_tagSIZE* tiles, const tq_tagPOINT* onScreen)
{
    if (dc == nullptr) {
        return kFailed;
    }
    // A reference held for the call, on an image that counts them (one on the stack does not).
    const common_IObjectGuard held(refs_ > 0 ? this : nullptr);
    tqResult result = PrepareBlit(&size);
    if (result == kOk) {
        const bool plain = (source == nullptr || (source->x == 0 && source->y == 0)) && clip == nullptr &&
                           tiles == nullptr && size.cx == displayWidth_ && size.cy == displayHeight_;
        result = plain ? Answer(pl_IImage_BitBlt(handle_, dc, &at, &size, 0, 0))
                       : Answer(pl_IImage_StretchBlt(handle_, dc, &at, &size, source, clip, tiles));
        FinishBlit(onScreen);
    }
    return result;
}

tqResult palCImage::RotateBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, double angle,
                              const tq_tagPOINT* source, const tq_tagSIZE* clip, const tq_tagPOINT* onScreen)
{
    if (dc == nullptr) {
        return kFailed;
    }
    // A reference held for the call, on an image that counts them (one on the stack does not).
    const common_IObjectGuard held(refs_ > 0 ? this : nullptr);
    tqResult result = PrepareBlit(nullptr);
    if (result == kOk) {
        result = Answer(pl_IImage_RotateBlt(handle_, dc, &at, &size, angle, source, clip));
        FinishBlit(onScreen);
    }
    return result;
}

tqResult palCImage::SetXORMode(uint32_t* color)
{
    return handle_ != nullptr ? Answer(pl_IImage_SetXORMode(handle_, color)) : kNotDecoded;
}

tqResult palCImage::SetPaintMode()
{
    return handle_ != nullptr ? Answer(pl_IImage_SetPaintMode(handle_)) : kNotDecoded;
}

tqResult palCImage::ShiftImage(const tq_tagPOINT& from, const tq_tagPOINT& to)
{
    return handle_ != nullptr ? Answer(pl_IImage_ShiftImage(handle_, &from, &to)) : kFailed;
}

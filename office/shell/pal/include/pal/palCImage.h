// The layer's image over a porting-API image handle: the encoded source kept until the first
// draw decodes it, listeners asked before and told after, the frame timer of animated
// pictures, and the device-independent side memory frame buffers paint into (an image made
// empty at a size, filled, measured and copied).
#pragma once

#include <cstdint>
#include <vector>

#include "common/component.h"
#include "common/tqRect.h"
#include "pal/efIImage.h"
#include "shell_graphics/pl_dc.h"

class efIImageStreamObject;
class efIStreamObject;
class palCStream;
class palCTimer;

// The frame timer's callback: the image's OnTimer.
unsigned _palImageAnimationTimer(void* image);

class palCImage : public efIImage {
public:
    static constexpr ECLSID kClassId = 4111;
    static constexpr ECLSID kInterfaceId = 4098;
    // The kind that makes an empty image of a rectangle's size.
    static constexpr int kEmptyKind = 30;
    // The format of a bitmap made from a description.
    static constexpr EPAL_IFType kBitmapFormat = 4;

    palCImage() = default;
    ~palCImage() override;
    palCImage(const palCImage&) = delete;
    palCImage& operator=(const palCImage&) = delete;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    static constexpr tqResult kLoadFailed = 0x80361300u;
    static constexpr tqResult kNoPicture = 0x80361301u;
    static constexpr tqResult kNotDecoded = 0x80361302u;
    static constexpr tqResult kUnknownType = 0x80361305u;
    static constexpr tqResult kNoSource = 0x80361306u;
    static constexpr tqResult kSizeUnknown = 0x80361307u;
    static constexpr tqResult kTooLarge = 0x80361308u;
    static constexpr tqResult kNoHandle = 0x80000000u;
    static constexpr uint32_t kLongestFrameDelay = 60000;
    static constexpr uint32_t kShortestTimer = 100;

    // A null stream only releases the picture.
    tqResult Load(efIStreamObject* stream) override;
    tqResult LoadEx(const uint8_t* bytes, int length) override;
    tqResult LoadSize(efIStreamObject* stream, const tq_tagSIZE& size) override;
    tqResult LoadSizeEx(const uint8_t* bytes, int length, const tq_tagSIZE& size) override;
    tqResult Decode() override;
    // The decoded picture encoded as `type` into `out`, by the porting layer.
    tqResult Encode(EPAL_IFType type, PAL_IMAGE_ENCODE_INFO* info, void* out) override;
    // Decodes when a source is pending and no listener vetoes.
    tqResult ProcessDecodeImage();
    // A null callback removes the listener of that user data.
    tqResult SetCallBack(PAL_IMAGE_CALLBACK callback, void* data) override;
    // 0 when a listener answered a negative value, else 1.
    int NotifyImageCallback(EPAL_IMAGE_PROCESSING what);
    tqResult GetSizeWithRotate(double angle, int width, int height, int* widthOut, int* heightOut) const override;
    tqResult SuspendCallBack(uint8_t suspend, bool updatePosition, int zoom) override;
    tqResult SuspendImgProcessing(uint8_t flag) override;
    tqResult ISetZoomLevel(int zoom) override;
    tqResult IIsAnimation(uint8_t* out) const override;
    tqResult IGetOffScreenBufferHandle(void** out) const override;
    tqResult Fragment(uint8_t fragment) override;
    tqResult ISetDimming(uint8_t dimming) override;
    tqResult ISetOpacity(uint8_t opacity) override;
    tqResult SetTransparencyColor(int on, const uint32_t* color) override;
    // The decoded pixels, and their mask with a reference for the caller.
    tqResult GetImgBuffer(efIImageStreamObject** out) override;
    tqResult GetAlphaBuffer(efIImageStreamObject** out) override;
    // The porting layer's streams of the decoded picture, with a reference for the caller.
    tqResult GetImageStream(efIImageStreamObject** out, int kind) override;
    tqResult GetFillImageBuffer(efIImageStreamObject** out, int kind, uint8_t* buffer) override;
    tqResult GetBitPerPixel(int* out) override;
    // The picture replaced by a bitmap the description makes.
    tqResult CreateDIBits(const PAL_DIB_INFO* info, uint32_t color, uint32_t flags) override;
    // What 0: the file type of the stream's bytes; what 1: the picture's natural size.
    tqResult IGetInfoFromStream(efIStreamObject* stream, int what, void* out) const override;
    tqResult IGetImageFormat(int* out) override;
    // Rescales the picture's position to `zoom` and tells the porting layer where it now
    // lies on the screen, by the root document window; nothing before the first placed blit.
    void SetImagePos(int zoom);
    // The position relative to the root document window's view port, at the stored zoom;
    // false while not known.
    bool GetImagePos(tq_tagPOINT* out) const;
    // 1 when the frame timer runs (or was started), 0 for a picture of fewer than two frames.
    int CheckAnimation();
    tqResult RegTimer(uint32_t milliseconds);
    void OnTimer();
    uint32_t DrawCount() const { return drawCount_; }
    int CurrentFrame() const { return currentFrame_; }
    bool TimerRuns() const { return timer_ != nullptr; }
    bool SourcePending() const;

    // With kEmptyKind, no data and a rectangle: an empty image of the rectangle's size
    // (the pixels kept when the size stays); other kinds decode `data`.
    tqResult SetDIBits(int kind, const uint8_t* data, int size, const tq_tagRECT* rect);
    tqResult GetSize(tq_tagSIZE* out) const override;
    tqResult FillDIBits(int width, int height, uint32_t color);
    // Copies `size` of the image from (sourceX, sourceY) to `at` on the context's target.
    // `onScreen`, for a blit that draws a window's content, is where `at` lies on the screen:
    // the first such blit places the picture relative to the root document window.
    tqResult BitBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, int sourceX, int sourceY,
                    const tq_tagPOINT* onScreen = nullptr);
    tqResult StretchBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, const tq_tagPOINT* source,
                        const tq_tagSIZE* clip, const tq_tagSIZE* tiles, const tq_tagPOINT* onScreen = nullptr);
    tqResult RotateBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, double angle, const tq_tagPOINT* source,
                       const tq_tagSIZE* clip, const tq_tagPOINT* onScreen = nullptr);
    // Later copies draw XOR `*color` over their target (a null colour: as they are), until
    // SetPaintMode; nothing without a picture.
    tqResult SetXORMode(uint32_t* color);
    tqResult SetPaintMode();
    // Moves the pixels from `from` to `to` (one direction at a time, as the porting layer does).
    tqResult ShiftImage(const tq_tagPOINT& from, const tq_tagPOINT& to);
    void* GetHandle() const { return handle_; }

private:
    struct Listener {
        PAL_IMAGE_CALLBACK callback;
        void* data;
    };
    // Takes `source` (the undecoded bytes of `length`) as the pending picture; `fromStream`
    // chooses the refusal words of the two loading forms.
    tqResult TakeSource(palCStream* source, int length, bool fromStream);
    void ReleasePicture();
    void ReleaseSource();
    void StopTimer();
    // Decodes on demand, redecodes at a new size when asked, advances to the current frame.
    tqResult PrepareBlit(const tq_tagSIZE* stretchedTo);
    // After a copy: the picture focused as the suspended byte says, and placed when not yet.
    void FinishBlit(const tq_tagPOINT* onScreen);
    // Decodes when needed, then runs `change` on the picture; the refusal words of the
    // picture's settings.
    template <typename Change>
    tqResult OnDecoded(Change change);

    int32_t refs_ = 0;
    int32_t naturalWidth_ = -1, naturalHeight_ = -1;
    int32_t displayWidth_ = -1, displayHeight_ = -1;
    uint8_t stretchPossible_ = 1;
    tq_tagSIZE decodeTarget_{0, 0};
    void* handle_ = nullptr;
    EPAL_IFType format_ = 0;
    uint8_t fileType_ = 0;
    palCStream* source_ = nullptr;
    palCStream* copy_ = nullptr;
    uint32_t sourceLength_ = 0;
    uint32_t drawCount_ = 0;
    uint32_t drawnSinceTick_ = 0;
    uint32_t lastTick_ = 0;
    palCTimer* timer_ = nullptr;
    int16_t currentFrame_ = 0, decodedFrame_ = 0, frameCount_ = 0;
    std::vector<uint16_t> frameDelays_;
    uint8_t suspended_ = 0;
    std::vector<Listener> listeners_;
    tq_tagPOINT position_{0, 0};
    int zoom_ = 100;
    bool positionKnown_ = false;
    uint8_t fragment_ = 1;
    uint8_t dimming_ = 0;
};

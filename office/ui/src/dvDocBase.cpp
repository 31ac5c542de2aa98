#include "ui/dvDocBase.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "pal/palCImage.h"
#include "shell_graphics/eveIImageRenderer.h"
#include "ui/dvDocManager.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvRecentFileManager.h"
#include "ui/dvResManager.h"
#include "ui/dvTextWidget.h"
#include "ui/evCompInterface.h"
#include "ui/mfDC.h"
#include "ui/mfMMIFramework.h"
#include "ui_strings.h"

uint8_t* dvDocBase::s_imageBuffer = nullptr;
size_t dvDocBase::s_imageBufferSize = 0;
int dvDocBase::s_imageWidth = 0;
int dvDocBase::s_imageHeight = 0;

namespace {

constexpr int kPixelBytes = 2;
constexpr uint32_t kWhite = 0xFFFFFF;
// The phone's back key as the shell hands it to windows (its key 19 through the browser key
// table).
constexpr int kBackKey = 16;
constexpr size_t kValueCharacters = 128;
// The engine's result words that message 6 carries: a failed open and a fatal error (the
// engine's results header is not included here: its request names clash with the
// navigator's).
constexpr intptr_t kOpenFailed = 5;
constexpr intptr_t kFatalError = 19;
// The engine's view data message, and its value when the document finished loading.
constexpr int kViewData = 0;
constexpr int kViewDataLoaded = 1;

struct MsgBoxKind {
    const char* layout;
    const char* title;  // null: none
};

// The layout and default title of a box type; a null layout for a type without a box.
MsgBoxKind KindOf(int type)
{
    switch (type) {
        case kDocMsgBoxOpening: return {"dvCommonProgressMsgBox", "PROGRESS_LOADING"};
        case kDocMsgBoxSaving: return {"dvCommonProgressMsgBox", "PROGRESS_STORING"};
        case kDocMsgBoxClose:
        case kDocMsgBoxSaveExternal: return {"dvCloseConfirmMsgBox", nullptr};
        case kDocMsgBoxSearchResult:
        case kDocMsgBoxLoadFail: return {"dvCommonAlarmMsgBox", nullptr};
        case kDocMsgBoxPrint: return {"dvCommonAlarmMsgBox", "PRINT"};
        case kDocMsgBoxSearching: return {"dvCommonProgressMsgBox", "PROGRESS_PROCESSING"};
        case kDocMsgBoxPrinting: return {"dvCommonProgressMsgBoxCancel", "PRINT"};
        case kDocMsgBoxProgress: return {"dvCommonProgressMsgBox", nullptr};
        case kDocMsgBoxConfirm:
        case kDocMsgBoxConfirm10:
        case kDocMsgBoxConfirm12:
        case kDocMsgBoxConfirm13:
        case kDocMsgBoxOpenExternal: return {"dvCommonConfirmMsgBox", nullptr};
        default: return {nullptr, nullptr};
    }
}

// The message of a load failure's code; null for a code without one.
const char* LoadFailText(int code)
{
    switch (code) {
        case 0:
        case -2:
        case -3:
        case -4: return "FILE_OPEN_ERR";
        case -5: return "OPEN_PASSWORD_ERROR";
        case -7: return "DOCUMENT_EDIT_PROTECT";
        case -1: return "NOT_ENOUGH_MEMORY";
        default: return nullptr;
    }
}

// The text widget `id` of the box shows `text`; nothing without either.
void ShowText(dvMsgBox* box, const char* id, const uint16_t* text)
{
    dvViewGroup* view = box->GetView();
    auto* shown = text != nullptr && view != nullptr ? dynamic_cast<dvTextWidget*>(view->FindWidgetById(id)) : nullptr;
    if (shown != nullptr) {
        shown->SetText(text);
    }
}

}  // namespace

// Gone while still a document screen, so that its dismissal can ask why it went.
dvDocBase::~dvDocBase() { dvDocBase::Destroy(); }

void dvDocBase::Destroy()
{
    CloseMsgBox();
    main_ = nullptr;
    frameBuffer_ = nullptr;
    dvForm::Destroy();
}

evCompInterface* dvDocBase::Engine()
{
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    return frame != nullptr ? frame->GetEngineProxy() : nullptr;
}

int dvDocBase::Create(dvViewGroup* parent, const char* layoutId)
{
    if (dvForm::Create(parent, layoutId) == 0) {
        return 0;
    }
    // A pack without the page area shows the engine's pages over the whole form.
    dvViewGroup* content = GetContent();
    tq_tagRECT area{};
    (content != nullptr ? static_cast<mfWindow*>(content) : this)->GetClientRect(&area);
    if (CreateFrameBuffer(area.right - area.left + 1, area.bottom - area.top + 1) == 0) {
        return 0;
    }
    main_ = content != nullptr ? content->FindWidgetById("main") : nullptr;
    if (main_ != nullptr) {
        main_->SetOnPaintListener(this);
    }
    return 1;
}

int dvDocBase::CreateFrameBuffer(int width, int height)
{
    if (width <= 0 || height <= 0 || s_imageBuffer == nullptr ||
        static_cast<size_t>(width) * static_cast<size_t>(height) * kPixelBytes > s_imageBufferSize ||
        !frameBuffer_.CreateInstance(palCImage::kClassId)) {
        return 0;
    }
    // The image shows the buffer's pixels as they are: a page copied in needs no other step.
    PAL_DIB_INFO pixels{width, height, 16, s_imageBuffer, 0, nullptr, 0, nullptr};
    if ((static_cast<palCImage*>(frameBuffer_.Get())->CreateDIBits(&pixels, 0, kDibLinkPixels) & 0x80000000u) != 0) {
        frameBuffer_ = nullptr;
        return 0;
    }
    pageWidth_ = width;
    pageHeight_ = height;
    drawn_ = 0;
    return 1;
}

void dvDocBase::ClearImageBuffer() const
{
    if (s_imageBuffer != nullptr) {
        std::memset(s_imageBuffer, 0xFF, s_imageBufferSize);
    }
}

int dvDocBase::Accepted(tqResult result) { return (result & 0x40000000u) != 0 ? 1 : 0; }

int dvDocBase::Open(const char* path, int forEditing)
{
    ClearImageBuffer();
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->OpenDoc(path, forEditing, pageWidth_, pageHeight_, 0, nullptr, 0));
}

int dvDocBase::OpenNew(const char* path, int slideTemplate)
{
    ClearImageBuffer();
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->NewDocument(path, pageWidth_, pageHeight_, slideTemplate));
}

int dvDocBase::Continue(int mode)
{
    ClearImageBuffer();
    evCompInterface* engine = Engine();
    return engine != nullptr && Accepted(engine->ChangeViewMode(mode, pageWidth_, pageHeight_, 1));
}

int dvDocBase::OpenExternal(const char*) { return 0; }

int dvDocBase::OpenMsgbox(int type, const char* titleId, const char* textId, int parameterType, const uint16_t* value)
{
    CloseMsgBox();
    const MsgBoxKind kind = KindOf(type);
    dvMsgBox* box = kind.layout != nullptr ? dvMsgBox::open(this, kind.layout, 0) : nullptr;
    if (box == nullptr) {
        return 0;
    }
    msgBox_ = box;
    msgBoxType_ = type;
    box->SetOnDismissListener(this);
    const char* title = titleId != nullptr ? titleId : kind.title;
    ShowText(box, "title", title != nullptr ? ui_IResource_GetWString(title) : nullptr);
    const uint16_t* text = textId != nullptr ? ui_IResource_GetWString(textId) : nullptr;
    if (text != nullptr && parameterType == 1) {
        // The value's first 128 characters fill the format.
        uint16_t kept[kValueCharacters + 1] = {};
        for (size_t i = 0; value != nullptr && i < kValueCharacters && value[i] != 0; ++i) {
            kept[i] = value[i];
        }
        tqWString formatted;
        ui_strings::Format(formatted, text, kept);
        ShowText(box, "content", formatted.GetWStr());
    } else {
        ShowText(box, "content", text);
    }
    return 1;
}

void dvDocBase::CloseMsgBox()
{
    dvMsgBox* box = msgBox_;
    msgBox_ = nullptr;
    msgBoxType_ = kDocMsgBoxNone;
    if (box != nullptr) {
        box->SetOnDismissListener(nullptr);
        box->SetPopupEventListener(nullptr);
        box->Close();
    }
}

void dvDocBase::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == msgBox_) {
        const int type = msgBoxType_;
        msgBox_ = nullptr;
        msgBoxType_ = kDocMsgBoxNone;
        // The failure box leaves nothing to show: however it goes, the screen goes with it.
        if (type == kDocMsgBoxLoadFail) {
            Close();
        }
    }
}

void dvDocBase::OnLoadFail(int code)
{
    if (GetMsgBoxType() == kDocMsgBoxLoadFail) {
        return;
    }
    OpenMsgbox(kDocMsgBoxLoadFail, "PROGRESS_LOADING", LoadFailText(code));
}

int dvDocBase::OnPopupNeutral(const dvWidget& button)
{
    if (msgBox_ == nullptr || msgBox_->GetNeutralButton() != &button || msgBoxType_ != kDocMsgBoxLoadFail) {
        return 0;
    }
    CloseMsgBox();
    Close();
    return 1;
}

tqResult dvDocBase::OnKeyUp(int key)
{
    if (key != kBackKey || GetBackButton() == nullptr) {
        return dvForm::OnKeyUp(key);
    }
    OnWidgetClicked(*GetBackButton());
    return mfwin::kHandled;
}

void dvDocBase::SetFilename(const uint16_t* title)
{
    size_t i = 0;
    for (; title != nullptr && title[i] != 0 && i + 1 < std::size(title_); ++i) {
        title_[i] = title[i];
    }
    title_[i] = 0;
    dvViewGroup* bar = GetTitleBar();
    if (auto* shown = bar != nullptr ? dynamic_cast<dvTextWidget*>(bar->FindWidgetById("filename")) : nullptr) {
        shown->SetText(title_);
    }
}

void dvDocBase::OnViewData(int kind)
{
    if (kind == kViewDataLoaded) {
        OnLoadComplete();
    }
}

void dvDocBase::OnLoadComplete()
{
    dvDocInfo* info = dvDocManager::instance() != nullptr ? dvDocManager::instance()->GetDocInfo() : nullptr;
    if (info == nullptr) {
        return;
    }
    info->loaded = 1;
    _tagEV_CONFIG_INFO config{};
    _tagEV_SCREEN_INFO screen{};
    if (evCompInterface* engine = Engine()) {
        engine->GetViewConfig(&config);
        engine->GetViewPosInfo(&screen);
    }
    dvRecentFileManager::AddRecentFileItem(info->path, config.zoom, screen.pageX, screen.pageY, config.currentPage,
                                           config.rotation);
}

int dvDocBase::OnEVCompMsgProcess(int message, intptr_t a, intptr_t b)
{
    if (message == kViewData) {
        OnViewData(static_cast<int>(a));
        return 1;
    }
    const bool openFailed = a == kOpenFailed;
    if (message == 6 && (openFailed || a == kFatalError)) {
        OnLoadFail(openFailed ? static_cast<int>(b) : -1);
        return 1;
    }
    return 0;
}

int dvDocBase::OnInterfaceHandler(int, int, int*) { return 0; }

int dvDocBase::UpdateViewScreen(int, const void* bitmap, int width, int height)
{
    drawn_ = 1;
    if (GetMsgBoxType() == kDocMsgBoxOpening) {
        CloseMsgBox();
    }
    UpdateScreen(bitmap, width, height);
    return 1;
}

void dvDocBase::UpdateScreen(const void* bitmap, int width, int height)
{
    if (bitmap == nullptr || width <= 0 || height <= 0 || s_imageBuffer == nullptr) {
        return;
    }
    // Row by row: a page narrower than the page area keeps the area's rows in step.
    const int rows = std::min(height, pageHeight_);
    const size_t rowBytes = static_cast<size_t>(std::min(width, pageWidth_)) * kPixelBytes;
    const auto* from = static_cast<const uint8_t*>(bitmap);
    for (int row = 0; row < rows; ++row) {
        std::memcpy(s_imageBuffer + static_cast<size_t>(row) * pageWidth_ * kPixelBytes,
                    from + static_cast<size_t>(row) * width * kPixelBytes, rowBytes);
    }
    dvViewGroup* content = GetContent();
    mfWindow* area = content != nullptr ? static_cast<mfWindow*>(content) : this;
    area->InvalidateRect(nullptr, 0);
    area->UpdateWindow();
}

int dvDocBase::OnWidgetPaint(const dvWidget& widget, mfDC* dc)
{
    if (dc == nullptr) {
        return 1;
    }
    dvRect box;
    widget.GetRect(box);
    if (!frameBuffer_ || drawn_ == 0) {
        dc->DrawFillRect(box, kWhite);
        return 1;
    }
    dc->DrawImage(static_cast<palCImage*>(frameBuffer_.Get()), {box.left, box.top},
                  {box.right - box.left + 1, box.bottom - box.top + 1});
    return 1;
}

// The document screen's making, opening, boxes and the engine's results; its commands are in
// dvDocBaseCommands.cpp, its fingers, layout and paint in dvDocBaseTouch.cpp.
#include "ui/dvDocBase.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine_proxy.h"
#include "common/component_heap.h"
#include "pal/palCImage.h"
#include "porting/held_records.h"
#include "shell_graphics/eveIImageRenderer.h"
#include "ui/dvDocManager.h"
#include "ui/dvDocPageInfo.h"
#include "ui/dvDocScrollBar.h"
#include "ui/dvFileUtils.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvSaveAs.h"
#include "ui/dvRecentFileManager.h"
#include "ui/dvResManager.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "ui/dvViewUnit.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"
#include "ui_strings.h"

uint8_t* dvDocBase::m_pImageBuffer = nullptr;
size_t dvDocBase::m_nImageBufferSize = 0;
int dvDocBase::s_imageWidth = 0;
int dvDocBase::s_imageHeight = 0;

namespace {

constexpr int kPixelBytes = 2;
constexpr size_t kValueCharacters = 128;
// The engine's messages to the screen.
constexpr int kViewDataMessage = 0;
constexpr int kSearchMessage = 2;
constexpr int kSaveMessage = 5;
constexpr int kEditResultMessage = 6;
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
        case kDocMsgBoxEditMode:
        case kDocMsgBoxConfirm12:
        case kDocMsgBoxSend:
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
    StopClickTimer();
    frameBuffer_ = nullptr;
    delete pageInfo_;
    pageInfo_ = nullptr;
    delete vScroll_;
    vScroll_ = nullptr;
    delete hScroll_;
    hScroll_ = nullptr;
    if (dvWndManager* manager = dvWndManager::instance()) {
        manager->CloseAllPopup();
    }
    if (docked_ != nullptr) {
        docked_->SetOnDismissListener(nullptr);
        docked_ = nullptr;
    }
    if (saveAs_ != nullptr) {
        saveAs_->SetOnDismissListener(nullptr);
        saveAs_->CloseWithoutParent();
        saveAs_ = nullptr;
    }
    if (dvFileOperator* files = dvFileOperator::instance()) {
        files->Abandon(this);
    }
    // Abandoned, the operator tells nobody: the list is this screen's to free.
    if (backupList_ != nullptr) {
        dvFileUtils::ClearAllocatedListItems(*backupList_);
        delete backupList_;
        backupList_ = nullptr;
    }
    main_ = nullptr;
    dvForm::Destroy();
}

evCompInterface* dvDocBase::Engine() { return ui_engine::Proxy(); }

dvDocInfo* dvDocBase::DocInfo()
{
    if (info_ == nullptr && dvDocManager::instance() != nullptr) {
        info_ = dvDocManager::instance()->GetDocInfo();
    }
    return info_;
}

int dvDocBase::Create(dvViewGroup* parent, const char* layoutId)
{
    if (dvForm::Create(parent, layoutId) == 0) {
        return 0;
    }
    int width = 0, height = 0;
    ContentSize(width, height);
    if (CreateFrameBuffer(width, height) == 0) {
        return 0;
    }
    dvViewGroup* content = GetContent();
    main_ = content != nullptr ? content->FindWidgetById("main") : nullptr;
    if (main_ != nullptr) {
        main_->SetOnTouchListener(this);
        main_->SetOnMultiTouchListener(this);
        main_->SetOnPaintListener(this);
        main_->SetOnClickListener(this);
    }
    if (content != nullptr) {
        content->SetOnFlickListener(this);
    }
    const auto widget = [content](const char* id) {
        return content != nullptr ? content->FindWidgetById(id) : nullptr;
    };
    auto* counter = dynamic_cast<dvTextWidget*>(widget("pageinfo"));
    if (counter != nullptr) {
        counter->SetVisible(0);
    }
    pageInfo_ = new (std::nothrow) dvDocPageInfo(counter);
    vScroll_ = new (std::nothrow) dvDocScrollBar(dvDocScrollBar::kVertical, widget("vscroll"));
    hScroll_ = new (std::nothrow) dvDocScrollBar(dvDocScrollBar::kHorizontal, widget("hscroll"));
    ShowScrollBars(0);
    return pageInfo_ != nullptr && vScroll_ != nullptr && hScroll_ != nullptr ? 1 : 0;
}

void dvDocBase::GetFrameRect(tq_tagRECT* rect)
{
    // A pack without the page area shows the engine's pages over the whole form.
    dvViewGroup* content = GetContent();
    (content != nullptr ? static_cast<mfWindow*>(content) : this)->GetClientRect(rect);
}

void dvDocBase::ContentSize(int& width, int& height)
{
    tq_tagRECT area{};
    GetFrameRect(&area);
    width = area.right - area.left + 1;
    height = area.bottom - area.top + 1;
}

int dvDocBase::CreateFrameBuffer(int width, int height)
{
    frameBuffer_ = nullptr;
    if (width <= 0 || height <= 0 || m_pImageBuffer == nullptr ||
        static_cast<size_t>(width) * static_cast<size_t>(height) * kPixelBytes > m_nImageBufferSize ||
        !frameBuffer_.CreateInstance(palCImage::kClassId)) {
        return 0;
    }
    // The image shows the buffer's pixels as they are: a page copied in needs no other step.
    PAL_DIB_INFO pixels{width, height, 16, m_pImageBuffer, 0, nullptr, 0, nullptr};
    if ((static_cast<palCImage*>(frameBuffer_.Get())->CreateDIBits(&pixels, 0, kDibLinkPixels) & 0x80000000u) != 0) {
        frameBuffer_ = nullptr;
        return 0;
    }
    pageWidth_ = width;
    pageHeight_ = height;
    drawn_ = 0;
    return 1;
}

int dvDocBase::CreateImageBuffer(int width, int height)
{
    DestroyImageBuffer();
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * kPixelBytes;
    m_pImageBuffer = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(size)));
    if (m_pImageBuffer == nullptr) {
        return 0;
    }
    m_nImageBufferSize = size;
    s_imageWidth = width;
    s_imageHeight = height;
    return 1;
}

void dvDocBase::ClearImageBuffer()
{
    if (m_pImageBuffer != nullptr) {
        std::memset(m_pImageBuffer, 0xFF, m_nImageBufferSize);
    }
}

void dvDocBase::DestroyImageBuffer()
{
    common_IHeapInl_Free(m_pImageBuffer);
    m_pImageBuffer = nullptr;
    m_nImageBufferSize = 0;
    s_imageWidth = 0;
    s_imageHeight = 0;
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

void dvDocBase::PostCommand(uint8_t command, uint32_t value) { PostMessage(kCommandMessage, command, value); }

void dvDocBase::PostToMainFrame(uint8_t command, uint32_t value)
{
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->PostMessage(kCommandMessage, command, value);
    }
}

void dvDocBase::PostPathToMainFrame(uint8_t command, const char* path)
{
    // The main frame takes the held copy back and frees it.
    char* copy = path != nullptr ? dvUtil::strDuplicate(path) : nullptr;
    const uint32_t handle = copy != nullptr ? porting::HoldRecord(porting::RecordKind::Text, copy) : 0;
    if (copy != nullptr && handle == 0) {
        common_IHeapInl_Free(copy);
    }
    PostToMainFrame(command, handle);
}

void dvDocBase::ChangeMode(int mode)
{
    PostToMainFrame(dvMainFrame::kCommandChangeMode, static_cast<uint32_t>(mode));
    dismissReason_ = kDismissChangeMode;
}

void dvDocBase::OpenOther(const char* path)
{
    PostPathToMainFrame(dvMainFrame::kCommandOpenForEditing, path);
    dismissReason_ = kDismissForAnother;
}

int dvDocBase::OpenExternal(const char* path)
{
    requestFile_ = path != nullptr ? path : "";
    if (IsDocumentModified() != 0) {
        return OpenMsgbox(kDocMsgBoxSaveExternal, "VANTOR_OFFICE_NAME", "SAVE_EXTERNAL_CONFIRM");
    }
    return OpenMsgbox(kDocMsgBoxOpenExternal, "VANTOR_OFFICE_NAME", "OPEN_EXTERNAL_CONFIRM");
}

void dvDocBase::OpenRequestFile()
{
    PostPathToMainFrame(dvMainFrame::kCommandOpen, GetRequestedFile());
    requestFile_ = "";
    dismissReason_ = kDismissForAnother;
}

int dvDocBase::IsDocumentModified()
{
    evCompInterface* engine = Engine();
    return engine != nullptr ? engine->DocumentModified_Editor() : 0;
}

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
        return;
    }
    if (&group == docked_) {
        docked_ = nullptr;
        OnAdjustLayout(kDocAdjustNone, nullptr);
    }
    if (&group == saveAs_) {
        saveAs_ = nullptr;
    }
}

int dvDocBase::OnEVCompMsgProcess(int message, intptr_t a, intptr_t b)
{
    switch (message) {
        case kViewDataMessage: OnViewData(static_cast<int>(a)); return 1;
        case kSearchMessage: OnSearchResult(static_cast<int>(a), static_cast<int>(b)); return 1;
        case kSaveMessage: OnSave(static_cast<int>(a)); return 1;
        case kEditResultMessage:
            if (a == kOpenFailed || a == kFatalError) {
                OnLoadFail(a == kOpenFailed ? static_cast<int>(b) : -1);
                return 1;
            }
            return 0;
        default: return 0;
    }
}

int dvDocBase::OnInterfaceHandler(int request, int value, int* out)
{
    if (request != dvDocManager::kPageInfoInterface) {
        return 0;
    }
    // The proxy's word names the request; `out` carries its value both ways.
    OnPageInfo(value, out);
    return 1;
}

void dvDocBase::OnPageInfo(int request, int* value)
{
    if (pageInfo_ == nullptr) {
        return;
    }
    switch (request) {
        case dvDocManager::kPageInfoShow: pageInfo_->Active(value != nullptr ? *value : 0); break;
        case dvDocManager::kPageInfoKeep: pageInfo_->ReActive(); break;
        case dvDocManager::kPageInfoHide: pageInfo_->Clear(); break;
        case dvDocManager::kPageInfoFadeOut: pageInfo_->DeActive(); break;
        case dvDocManager::kPageInfoReportKind:
            if (value != nullptr) {
                *value = pageInfo_->GetKind();
            }
            break;
        default: break;
    }
}

void dvDocBase::ActivePageInfo(int kind)
{
    if (pageInfo_ != nullptr) {
        pageInfo_->Active(kind);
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
    dvDocInfo* info = DocInfo();
    if (info == nullptr) {
        return;
    }
    info->loaded = 1;
    if (pendingRotation_ != 0) {
        pendingRotation_ = 0;
        PivotScreen();
    }
    _tagEV_CONFIG_INFO config{};
    _tagEV_SCREEN_INFO screen{};
    if (evCompInterface* engine = Engine()) {
        engine->GetViewConfig(&config);
        engine->GetViewPosInfo(&screen);
    }
    dvRecentFileManager::AddRecentFileItem(info->GetFilePath(), config.zoom, screen.pageX, screen.pageY,
                                           config.currentPage, config.rotation);
}

void dvDocBase::OnLoadFail(int code)
{
    if (GetMsgBoxType() == kDocMsgBoxLoadFail) {
        return;
    }
    OpenMsgbox(kDocMsgBoxLoadFail, "PROGRESS_LOADING", LoadFailText(code));
}

void dvDocBase::OnSearchResult(int code, int value)
{
    const auto tell = [this](const char* text) {
        OpenMsgbox(kDocMsgBoxSearchResult, "FIND_REPLACE", text);
        if (findBar_ != nullptr) {
            findBar_->SetFindResult(0);
        }
    };
    switch (code) {
        case 0:
        case 2: tell("RESULT_SEARCH_FAIL"); return;
        case 16: tell("RESULT_SEARCH_END"); return;
        case 49: {
            uint16_t count[16];
            dvUtil::convertToUnicode(std::to_string(value).c_str(), count, static_cast<int>(std::size(count)));
            OpenMsgbox(kDocMsgBoxSearchResult, "FIND_REPLACE", "RESULT_ALLREPLACE", 1, count);
            return;
        }
        case 3:
            if (GetMsgBoxType() == kDocMsgBoxNone) {
                OpenMsgbox(kDocMsgBoxSearching);
            }
            return;
        case 32:
        case 50: return;
        case 1:
            // A hit: a waiting replace step completes; otherwise the hit shows, and only the
            // searching box goes.
            if (findBar_ != nullptr && findBar_->IsReplaceMode() != 0) {
                findBar_->Replace();
                return;
            }
            [[fallthrough]];
        default:
            if (GetMsgBoxType() == kDocMsgBoxSearching) {
                CloseMsgBox();
            }
            return;
    }
}

void dvDocBase::SetSearchStatus(int status)
{
    searchStatus_ = status;
    if (status == kDocSearching && GetMsgBoxType() == kDocMsgBoxNone) {
        OpenMsgbox(kDocMsgBoxSearching, "FIND_REPLACE");
    }
}

int dvDocBase::UpdateViewScreen(int, const void* bitmap, int width, int height)
{
    drawn_ = 1;
    if (GetMsgBoxType() == kDocMsgBoxOpening) {
        CloseMsgBox();
    }
    UpdateScreen(bitmap, width, height);
    UpdateDocScrollRange(width, height);
    return 1;
}

void dvDocBase::UpdateScreen(const void* bitmap, int width, int height)
{
    if (bitmap == nullptr || width <= 0 || height <= 0 || m_pImageBuffer == nullptr) {
        return;
    }
    if (evCompInterface* engine = Engine()) {
        // The interface fills the whole record: four edges and the flag word.
        int32_t invalid[5] = {};
        engine->GetInvalidRect_Editor(invalid);
    }
    // Row by row: a page narrower than the page area keeps the area's rows in step (one block
    // would shear it).
    const int rows = std::min(height, pageHeight_);
    const size_t rowBytes = static_cast<size_t>(std::min(width, pageWidth_)) * kPixelBytes;
    const auto* from = static_cast<const uint8_t*>(bitmap);
    for (int row = 0; row < rows; ++row) {
        std::memcpy(m_pImageBuffer + static_cast<size_t>(row) * pageWidth_ * kPixelBytes,
                    from + static_cast<size_t>(row) * width * kPixelBytes, rowBytes);
    }
    dvViewGroup* content = GetContent();
    mfWindow* area = content != nullptr ? static_cast<mfWindow*>(content) : this;
    area->InvalidateRect(nullptr, 0);
    area->UpdateWindow();
}

void dvDocBase::UpdateDocScrollRange(int width, int height)
{
    evCompInterface* engine = Engine();
    if (engine == nullptr || vScroll_ == nullptr || hScroll_ == nullptr) {
        return;
    }
    const int visibleWidth = std::min(width, pageWidth_);
    const int visibleHeight = std::min(height, pageHeight_);
    int totalWidth = 0, totalHeight = 0, x = 0, y = 0;
    if (editorMode_ == 1 || editorMode_ == 3) {
        uint8_t flag = 0;
        engine->GetScrollInfo_Editor(&totalWidth, &totalHeight, &x, &y, &flag);
    } else {
        const int type = DocInfo() != nullptr ? DocInfo()->fileType : 0;
        // Sheets move by their cells, not by a thumb.
        if (type == 1 || type == 8) {
            return;
        }
        _tagEV_SCREEN_INFO screen{};
        engine->GetViewPosInfo(&screen);
        x = screen.pageX;
        y = screen.pageY;
        totalWidth = type == 0 ? visibleWidth : screen.pageWidth;
        totalHeight = screen.pageHeight;
    }
    vScroll_->SetRange(0, totalHeight);
    vScroll_->SetValue(0, visibleHeight);
    vScroll_->SetOffset(y);
    hScroll_->SetRange(0, totalWidth);
    hScroll_->SetValue(0, visibleWidth);
    hScroll_->SetOffset(x);
}

void dvDocBase::ShowScrollBars(unsigned char on)
{
    if (vScroll_ != nullptr) {
        vScroll_->Show(on);
    }
    if (hScroll_ != nullptr) {
        hScroll_->Show(on);
    }
}

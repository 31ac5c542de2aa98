#include "ui/dvDocManager.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "middleware.h"
#include "porting/held_records.h"
#include "porting_kwd/pl_services.h"
#include "ui/dvDocBase.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileTypes.h"
#include "ui/dvMainFrame.h"
#include "ui/dvResManager.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvToast.h"
#include "ui/dvUtil.h"
#include "ui/dvViewer.h"
#include "ui/dvSheetEditor.h"
#include "ui/dvWordEditor.h"
#include "ui/mfMMIFramework.h"

namespace {

// The last type the engine opens; the types above it go elsewhere.
constexpr int kLastEngineType = kDvaFilePptx;
constexpr int kAudioPlayer = 1;
constexpr int kVideoPlayer = 2;
constexpr int kTitleUnits = 256;
constexpr tqResult kNotPosted = 0x80300000u;

dvMainFrame* MainFrame() { return dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame()); }

// The editor mode a screen kind keeps: 0 to 3, any larger kind a slide.
int EditorModeOf(int kind) { return kind < 0 ? 0 : kind > kDvaViewSlide ? kDvaViewSlide : kind; }

// A whole copy when it fits `size`; a longer text is refused rather than cut, so the
// platform never acts on another, shorter path.
bool CopyWhole(char* out, size_t size, const char* text)
{
    const char* whole = text != nullptr ? text : "";
    const size_t length = std::strlen(whole);
    if (length >= size) {
        return false;
    }
    std::memcpy(out, whole, length + 1);
    return true;
}

// `head` then `tail` in one heap block; null when the heap refuses it.
char* JoinedOnHeap(const char* head, const char* tail)
{
    const char* end = tail != nullptr ? tail : "";
    const size_t first = std::strlen(head);
    const size_t second = std::strlen(end);
    auto* joined = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(first + second + 1)));
    if (joined != nullptr) {
        std::memcpy(joined, head, first);
        std::memcpy(joined + first, end, second + 1);
    }
    return joined;
}

}  // namespace

dvDocManager::~dvDocManager() { Destroy(); }

dvDocManager* dvDocManager::instance() { return static_cast<dvDocManager*>(dvSingletonMgr::get(kUIDocManager)); }

void dvDocManager::Destroy()
{
    // A screen that outlives the manager must not tell it of its end.
    if (current_ != nullptr) {
        current_->SetOnDismissListener(nullptr);
        current_ = nullptr;
    }
    delete info_;
    info_ = nullptr;
    dvDocBase::DestroyImageBuffer();
}

int dvDocManager::CreateImageBuffer(int width, int height) { return dvDocBase::CreateImageBuffer(width, height); }

int dvDocManager::GetFileType() const
{
    const dvFileNavigator* navigator = dvFileNavigator::instance();
    return navigator != nullptr ? navigator->GetCurrentFileType() : 0;
}

int dvDocManager::GetViewMode() const
{
    const dvFileNavigator* navigator = dvFileNavigator::instance();
    return navigator != nullptr ? navigator->GetCurrentFileViewType() : 0;
}

void dvDocManager::DeleteCurrentDoc(int reason)
{
    if (current_ != nullptr) {
        current_->SetDismissReason(reason);
        // Its dismissal closes the engine's document and forgets it.
        delete current_;
        current_ = nullptr;
    }
}

namespace {

template <class Screen>
dvDocBase* Created(Screen* screen)
{
    if (screen == nullptr || screen->Create(MainFrame()) == 0) {
        delete screen;
        return nullptr;
    }
    return screen;
}

}  // namespace

dvDocBase* dvDocManager::CreateUI(int kind) const
{
    // The slide editor is not part of the application yet: its documents show in the viewer.
    if (kind == kDvaViewWord) {
        return Created(new (std::nothrow) dvWordEditor);
    }
    if (kind == kDvaViewSheet) {
        return Created(new (std::nothrow) dvSheetEditor);
    }
    return Created(new (std::nothrow) dvViewer);
}

void dvDocManager::Present(dvDocBase* screen, const char* name)
{
    uint16_t title[kTitleUnits];
    dvUtil::convertToUnicode(name, title, kTitleUnits);
    screen->SetFilename(title);
    screen->ShowWindow(1, 1);
    current_ = screen;
    screen->SetOnDismissListener(this);
}

void dvDocManager::Open(const char* path, int forEditing)
{
    DeleteCurrentDoc(dvDocBase::kDismissForAnother);
    dvFileNavigator* navigator = dvFileNavigator::instance();
    if (MainFrame() == nullptr || navigator == nullptr) {
        return;
    }
    if (path != nullptr) {
        navigator->SetExtenralFile(path);
    }
    const int type = navigator->GetCurrentFileType();
    if (type > kLastEngineType) {
        OnOpenUnsupportDoc(type);
        return;
    }
    const int writable = navigator->IsCapableWriteFile() != 0 &&
                         std::strncmp(navigator->GetCurrentFilePath(), kLocalRoot, std::strlen(kLocalRoot)) == 0;
    const int kind = forEditing != 0 ? navigator->GetCurrentFileViewType() : kDvaViewViewer;
    dvDocBase* screen = CreateUI(kind);
    if (screen == nullptr) {
        return;
    }
    // The opening message shows until the first page is drawn.
    screen->OpenMsgbox(1);
    Present(screen, navigator->GetCurrentFileName());
    screen->Open(navigator->GetCurrentFilePath(), forEditing);
    OnOpenDoc(kind, navigator->GetCurrentFilePath(), navigator->GetCurrentFileName(), 0, 0, writable);
}

tqResult dvDocManager::PostToPlatform(uint32_t code, uint32_t first, const char* path)
{
    efIMiddleware* middleware = ui_middleware::Table();
    if (middleware == nullptr) {
        return kNotPosted;
    }
    // The path travels by the handle of its held copy, taken back once the platform has it.
    char copy[kDvaPathLength];
    if (!CopyWhole(copy, sizeof copy, path)) {
        return kNotPosted;
    }
    const uint32_t handle = porting::HoldRecord(porting::RecordKind::Text, copy);
    const uint32_t event[5] = {code, 0, first, handle, 0};
    const tqResult answer = handle != 0 ? middleware->PostEventToPlatform(event) : kNotPosted;
    porting::ReleaseRecord(porting::RecordKind::Text, handle);
    return answer;
}

void dvDocManager::OnOpenUnsupportDoc(int type)
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    if (navigator == nullptr) {
        return;
    }
    switch (type) {
        case kDvaFileAudio: PostToPlatform(kPlayMediaEvent, kAudioPlayer, navigator->GetCurrentFilePath()); break;
        case kDvaFileVideo: PostToPlatform(kPlayMediaEvent, kVideoPlayer, navigator->GetCurrentFilePath()); break;
        case kDvaFileImage: PostToPlatform(kShowPictureEvent, 0, navigator->GetCurrentFilePath()); break;
        default: dvToast::open(ui_IResource_GetWString("UNSUPPORT_FILE"), 1, kUnsupportedToastMs); break;
    }
}

int dvDocManager::OpenExternal(const char* path)
{
    if (path == nullptr || dvFileNavigator::instance() == nullptr) {
        return 0;
    }
    openedFromOutside_ = 1;
    if (current_ != nullptr) {
        return current_->OpenExternal(path);
    }
    Open(path, 0);
    return 1;
}

dvDocBase* dvDocManager::ScreenFor(int kind) const
{
    return MainFrame() != nullptr && dvFileNavigator::instance() != nullptr ? CreateUI(kind) : nullptr;
}

void dvDocManager::New()
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    const int kind = navigator != nullptr ? navigator->GetNewFileKind() : 0;
    dvDocBase* screen = ScreenFor(kind);
    if (screen == nullptr) {
        return;
    }
    Present(screen, navigator->GetCurrentFileName());
    screen->OpenNew(navigator->GetNewFilePath(), 1);
    OnOpenDoc(kind, navigator->GetNewFilePath(), navigator->GetCurrentFileName(), 1, 0,
              navigator->IsCapableWriteFile());
}

void dvDocManager::NewTemplate()
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    const int kind = navigator != nullptr ? navigator->GetTemplateKind() : 0;
    dvDocBase* screen = ScreenFor(kind);
    if (screen == nullptr) {
        return;
    }
    screen->OpenMsgbox(1);
    Present(screen, navigator->GetCurrentFileName());
    screen->Open(navigator->GetTemplatePath(), kind != 0 ? 1 : 0);
    OnOpenDoc(kind, navigator->GetTemplatePath(), navigator->GetCurrentFileName(), 1, 1,
              navigator->IsCapableWriteFile());
}

void dvDocManager::OnOpenDoc(int kind, const char* path, const char* name, int isNew, int fromTemplate, int writable)
{
    delete info_;
    info_ = new (std::nothrow) dvDocInfo;
    if (info_ == nullptr) {
        return;
    }
    // The document made from a template is saved under its name in the phone's root.
    char* saved = fromTemplate != 0 ? JoinedOnHeap(kLocalRoot, name) : nullptr;
    const bool kept = (fromTemplate == 0 || saved != nullptr) &&
                      info_->SetFilePath(fromTemplate != 0 ? saved : path) != 0 && info_->SetFileName(name) != 0;
    common_IHeapInl_Free(saved);
    if (!kept) {
        // Without its path the document has nowhere to be saved: no information at all.
        delete info_;
        info_ = nullptr;
        return;
    }
    info_->isNew = isNew != 0 ? 1 : 0;
    info_->writable = writable != 0 ? 1 : 0;
    info_->fileType = GetFileType();
    info_->editorMode = EditorModeOf(kind);
    if (isNew != 0 && fromTemplate == 0) {
        info_->loaded = 1;
    }
}

void dvDocManager::ChangeMode(int mode)
{
    // The engine keeps the document open for the next screen.
    DeleteCurrentDoc(dvDocBase::kDismissChangeMode);
    const int kind = mode == 1 ? kDvaViewViewer : GetViewMode();
    dvDocBase* screen = ScreenFor(kind);
    if (screen == nullptr) {
        return;
    }
    Present(screen, info_ != nullptr ? info_->GetFileName() : nullptr);
    screen->Continue(mode);
    OnChangeMode(kind);
}

void dvDocManager::OnChangeMode(int kind)
{
    if (info_ == nullptr) {
        info_ = new (std::nothrow) dvDocInfo;
    }
    if (info_ != nullptr) {
        info_->editorMode = EditorModeOf(kind);
    }
}

void dvDocManager::PostToMainFrame(uint8_t command)
{
    if (dvMainFrame* frame = MainFrame()) {
        frame->PostMessage(dvViewGroup::kCommandMessage, command, 0);
    }
}

void dvDocManager::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group != current_) {
        return;
    }
    const int reason = current_->GetDismissReason();
    current_ = nullptr;
    if (reason == dvDocBase::kDismissByUser) {
        OnCloseDoc();
        if (openedFromOutside_ != 0) {
            PostToMainFrame(dvMainFrame::kCommandCloseApp);
        }
    } else if (reason == dvDocBase::kDismissForAnother) {
        OnCloseDoc();
    }
}

void dvDocManager::OnCloseDoc()
{
    if (dvMainFrame* frame = MainFrame()) {
        if (evCompInterface* engine = frame->GetEngineProxy()) {
            engine->CloseDoc();
        }
    }
    delete info_;
    info_ = nullptr;
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->RefreshList();
    }
}

int dvDocManager::OnEVCompMsgProcess(int message, intptr_t a, intptr_t b)
{
    return current_ != nullptr ? current_->OnEVCompMsgProcess(message, a, b) : 0;
}

int dvDocManager::OnInterfaceHandler(int request, int value, int* out)
{
    return current_ != nullptr ? current_->OnInterfaceHandler(request, value, out) : 0;
}

int dvDocManager::UpdateViewScreen(int request, const void* bitmap, int width, int height)
{
    return current_ != nullptr ? current_->UpdateViewScreen(request, bitmap, width, height) : 0;
}

void dvDocManager::OnPlatformMsgProcess(uint32_t code, uint32_t a, uint32_t b)
{
    uint8_t command = 0;
    switch (code) {
        case 0x1006: command = dvDocBase::kCommandBackground; break;
        case 0x1007: command = dvDocBase::kCommandForeground; break;
        case 0x7126: command = dvDocBase::kCommandPrinted; break;
        case 0x7127: command = dvDocBase::kCommandSpoken; break;
        case 0x7124:
        case 0x7125:
            // The picture taken or chosen is the editors' to insert; its path record goes.
            common_IHeapInl_Free(porting::ReleaseRecord(porting::RecordKind::PicturePath, b));
            return;
        default: return;
    }
    if (current_ != nullptr) {
        current_->PostMessage(dvViewGroup::kCommandMessage, command, a);
    }
}

void dvDocManager::OnTextToSpeachString(const uint16_t* text, int length)
{
    if (text != nullptr) {
        pl_IShell_TTSPlay(text, length);
    }
}

void dvDocManager::OnPrintMode(const char* path)
{
    if (path != nullptr) {
        pl_IShell_Print(path);
    }
}

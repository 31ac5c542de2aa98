#include "ui/dvViewer.h"

#include <cstring>
#include <new>

#include "file_platform.h"
#include "ui/dvCommon.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileManager.h"
#include "ui/dvFileOperator.h"
#include "common/component_heap.h"
#include "ui/dvFileUtils.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvPopupWindow.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvUtil.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvBookClip.h"
#include "ui/dvSelectFolder.h"
#include "ui/dvSettings.h"
#include "ui/dvSheetList.h"
#include "ui/dvTTS.h"
#include "ui/dvViewUnit.h"
#include "ui/dvZoom.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "ui_strings.h"

namespace {

// The engine's scroll by a finger's steps: down (1 also for a move) and up.
constexpr int kFingerScroll = 6;
constexpr int kScrollMoving = 1, kScrollDone = 2;
// The engine's reflowed-text view mode.
constexpr int kReflowViewMode = 5;
constexpr int kLinkKind = 1;
constexpr int kFullZoom = 100;
// The finger's moves and lift go on to the window as well: its gestures make the flick (and
// the tap) of them.
constexpr int kWindowSeesFinger = 0;

bool IsSheet(int type) { return type == 1 || type == 8; }

// Wide text fills the width in landscape: not sheets, slides or pictures.
bool IsWideText(int type, bool landscape)
{
    return landscape && type != 1 && type != 6 && type != 8 && type != 9 && type != 11;
}

}  // namespace

dvViewer::~dvViewer() { dvDocBase::Destroy(); }

int dvViewer::Create(dvViewGroup* parent) { return dvDocBase::Create(parent, kLayout); }

int dvViewer::FileType()
{
    const dvDocInfo* info = DocInfo();
    if (info != nullptr) {
        return info->fileType;
    }
    return dvDocManager::instance() != nullptr ? dvDocManager::instance()->GetFileType() : 0;
}

bool dvViewer::ScrollsByFinger() { return !IsSheet(FileType()); }

const char* dvViewer::OnOpenMenu()
{
    switch (FileType()) {
        case 1:
        case 8: return "dvSheetViewerMainMenu";
        case 2:
        case 7: return "dvWordViewerMainMenu";
        case 6:
        case 9: return "dvSlideViewerMainMenu";
        case 11: return "dvImageViewerMainMenu";
        default: return "dvViewerMainMenu";
    }
}

int dvViewer::OnBeforeShowMenu(dvMainMenuContext* menu)
{
    dvViewGroup* view = menu != nullptr ? menu->GetView() : nullptr;
    dvWidget* reflow = view != nullptr ? view->FindWidgetById("reflowtext") : nullptr;
    const evCompInterface* engine = Engine();
    if (reflow != nullptr) {
        reflow->SetSelect(engine != nullptr && (engine->GetState() & evCompInterface::kStateReflow) != 0 ? 1 : 0);
    }
    return 1;
}

namespace {

// The zoom form's layout of a menu item, null for another item.
const char* ZoomLayoutOf(const dvWidget& item)
{
    if (item.IsID("zoom")) {
        return "dvZoom";
    }
    if (item.IsID("sheetviewzoom")) {
        return "dvSheetZoom";
    }
    return item.IsID("slideviewzoom") ? "dvZoomSlide" : nullptr;
}

}  // namespace

int dvViewer::OnMenuClicked(const dvWidget& item)
{
    if (dvDocBase::OnMenuClicked(item) != 0) {
        return 1;
    }
    // A screen that cannot be built is dropped: the item does nothing.
    if (const char* zoom = ZoomLayoutOf(item)) {
        dvOpenCreated(new (std::nothrow) dvZoom, this, zoom);
        return 1;
    }
    if (item.IsID("bookclip")) {
        dvOpenCreated(new (std::nothrow) dvBookClip, this);
        return 1;
    }
    if (item.IsID("setting")) {
        dvOpenCreated(new (std::nothrow) dvSettings, this);
        return 1;
    }
    if (item.IsID("tts")) {
        OpenReadAloud();
        return 1;
    }
    if (item.IsID("sheetlist")) {
        dvOpenCreated(new (std::nothrow) dvSheetList_Popup, this);
        return 1;
    }
    if (item.IsID("editmode")) {
        ChangeEditMode();
        return 1;
    }
    if (item.IsID("find")) {
        PostCommand(kCommandFind);
        return 1;
    }
    if (item.IsID("reflowtext")) {
        PostCommand(kCommandReflow);
        return 1;
    }
    if (item.IsID("sendfile")) {
        const dvDocInfo* info = DocInfo();
        if (IsDocumentModified() != 0 || (info != nullptr && info->isNew != 0)) {
            OpenMsgbox(kDocMsgBoxSend, "SEND", "SEND_CONFIRM");
        } else {
            PostCommand(kCommandSend);
        }
        return 1;
    }
    return 0;
}

void dvViewer::OpenReadAloud()
{
    auto* bar = new (std::nothrow) dvTTS;
    if (bar == nullptr || bar->Create(this) != 1) {
        delete bar;
        return;
    }
    tts_ = bar;
    EnableMenuButton(0);
    bar->SetOnDismissListener(this);
    bar->ShowWindow(1, 0);
    OnAdjustLayout(kAdjustReadAloud, bar);
}

void dvViewer::ChangeEditMode()
{
    const dvDocInfo* info = DocInfo();
    if (info == nullptr || info->writable == 0) {
        OpenMsgbox(kDocMsgBoxEditMode, "EDIT_MODE", "CHANGE_CONFIRM");
        return;
    }
    ChangeMode(0);
}

int dvViewer::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (dvDocBase::OnCommand(command, value) != 0) {
        return 1;
    }
    switch (static_cast<uint8_t>(command)) {
        case kCommandBackground:
            if (tts_ != nullptr) {
                tts_->TTSStop(dvTTS::kTTSPause);
            }
            return 1;
        case kCommandSpoken:
            if (tts_ != nullptr) {
                tts_->OnTTSPlayResult(static_cast<unsigned char>(value & 0xff));
            }
            return 1;
        case kCommandReflow:
            if (evCompInterface* engine = Engine()) {
                engine->SetViewMode(kReflowViewMode);
            }
            return 1;
        case kCommandImport: ImportThis(); return 1;
        default: return 0;
    }
}

void dvViewer::ImportThis() { dvSelectFolder::open(this, dvFileUtils::LOCAL_ROOT_PATH, this); }

int dvViewer::OnFolderSelected(const char* folder)
{
    const dvDocInfo* info = DocInfo();
    dvFileOperator* files = dvFileOperator::instance();
    if (folder == nullptr || info == nullptr || files == nullptr || info->GetFilePath() == nullptr ||
        info->GetFileName() == nullptr) {
        return 0;
    }
    _tagDVA_COPYITEM item{};
    if (efIFileManager* platform = ui_files::Manager()) {
        PAL_FILE_INFO found{};
        if (ui_result::Succeeded(platform->GetInfo(info->GetFilePath(), &found))) {
            dvFileUtils::GetDvFileInfo(found, &item.info);
        }
    }
    std::strncpy(item.info.name, info->GetFileName(), sizeof item.info.name - 1);
    const char* dot = std::strrchr(info->GetFileName(), '.');
    std::strncpy(item.info.extension, dot != nullptr ? dot : "", sizeof item.info.extension - 1);
    item.source = dvUtil::strDuplicate(info->GetFilePath());
    tqVoidList items;
    items.AddTail(&item);
    // The operator copies the items; the list holds only the one here.
    const int started = item.source != nullptr ? files->StartCommand(dvFileOperator::kOperateImport,
                                                                     const_cast<char*>(folder), &items, this, this)
                                               : 0;
    if (started == 1) {
        OpenMsgbox(kDocMsgBoxProgress, "COPYING_FILES");
    }
    common_IHeapInl_Free(item.source);
    return started;
}

int dvViewer::OnFileOperateFinished(int operation, int result, tqVoidList* list)
{
    if (dvDocBase::OnFileOperateFinished(operation, result, list) != 0) {
        return 1;
    }
    if (operation != dvFileOperator::kOperateImport) {
        return 0;
    }
    if (GetMsgBoxType() == kDocMsgBoxProgress) {
        CloseMsgBox();
    }
    const char* copy = list != nullptr && list->GetCount() > 0 ? static_cast<const char*>(list->ElementAt(0)) : nullptr;
    if (result == dvFileOperator::kResultSuccess && copy != nullptr) {
        OpenOther(copy);
    } else if (result != dvFileOperator::kResultSuccess) {
        // The copy to edit never came: the document stays as shown, and the user is told why.
        ui_strings::ToastOf(dvFileManager::ScreenOutcomeText(operation, result), 1);
    }
    if (list != nullptr) {
        dvFileUtils::ClearAllocatedListItems(*list);
    }
    return 1;
}

int dvViewer::OnPopupPositive(const dvWidget& button)
{
    switch (GetMsgBoxType()) {
        case kDocMsgBoxEditMode:
        case kDocMsgBoxSend:
        case kDocMsgBoxClose: break;
        default: return dvDocBase::OnPopupPositive(button);
    }
    switch (TakeAnswer(button, &dvPopupWindow::GetPositiveButton)) {
        case kDocMsgBoxEditMode: PostCommand(kCommandImport); return 1;
        case kDocMsgBoxSend:
            SetAutoAction(kDocAutoSend);
            PostCommand(kCommandSave);
            return 1;
        case kDocMsgBoxClose: PostCommand(kCommandSaveAndClose); return 1;
        default: return 0;
    }
}

int dvViewer::OnPopupNegative(const dvWidget& button)
{
    if (GetMsgBoxType() != kDocMsgBoxClose) {
        return dvDocBase::OnPopupNegative(button);
    }
    if (TakeAnswer(button, &dvPopupWindow::GetNegativeButton) != kDocMsgBoxClose) {
        return 0;
    }
    Close();
    return 1;
}

int dvViewer::OnWidgetClicked(const dvWidget& widget)
{
    if (&widget != GetBackButton()) {
        return dvDocBase::OnWidgetClicked(widget);
    }
    if (GetDockedUnit() != nullptr) {
        GetDockedUnit()->Close();
        return 1;
    }
    dvWndManager* manager = dvWndManager::instance();
    if (dvPopupWindow* popup = manager != nullptr ? manager->GetActivePopup() : nullptr) {
        popup->Close();
        return 1;
    }
    if (IsDocumentModified() != 0) {
        OpenMsgbox(kDocMsgBoxClose, "VANTOR_OFFICE_NAME", "CLOSE_CONFIRM");
        return 1;
    }
    return dvDocBase::OnWidgetClicked(widget);
}

void dvViewer::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == tts_) {
        EnableMenuButton(1);
        tts_ = nullptr;
    }
    dvDocBase::OnViewGroupDismiss(group);
}

int dvViewer::LinkAt(int x, int y, char* target)
{
    evCompInterface* engine = Engine();
    if (engine == nullptr) {
        return 0;
    }
    int kind = 0;
    char text[kLinkTextBytes] = {};
    uint8_t flag = 0;
    target[0] = '\0';
    return engine->GetHyperLinkInfo(x, y, &kind, text, target, &flag) != 0 && kind == kLinkKind ? 1 : 0;
}

int dvViewer::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != GetMainWidget()) {
        return dvDocBase::OnWidgetTouchDown(widget, info);
    }
    char target[kLinkTextBytes];
    hyperlinkPending_ = static_cast<uint8_t>(LinkAt(info.GetX(0), info.GetY(0), target));
    if (!ScrollsByFinger()) {
        return dvDocBase::OnWidgetTouchDown(widget, info);
    }
    if (evCompInterface* engine = Engine()) {
        engine->SetScroll(kFingerScroll, -1, 0, 0, kScrollMoving);
    }
    lastX_ = info.GetX(0);
    lastY_ = info.GetY(0);
    UpdateWindow();
    GetMainWidget()->CaptureTouchEvent(1);
    return 1;
}

int dvViewer::OnWidgetTouchMove(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != GetMainWidget() || !ScrollsByFinger()) {
        return dvDocBase::OnWidgetTouchMove(widget, info);
    }
    const int x = info.GetX(0), y = info.GetY(0);
    if (lastX_ < 0 || (x == lastX_ && y == lastY_)) {
        return kWindowSeesFinger;
    }
    if (evCompInterface* engine = Engine()) {
        engine->SetScroll(kFingerScroll, -1, lastX_ - x, lastY_ - y, kScrollMoving);
    }
    lastX_ = x;
    lastY_ = y;
    ShowScrollBars(1);
    UpdateWindow();
    return kWindowSeesFinger;
}

int dvViewer::OnWidgetTouchUp(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != GetMainWidget()) {
        return dvDocBase::OnWidgetTouchUp(widget, info);
    }
    int handled = kWindowSeesFinger;
    if (!ScrollsByFinger()) {
        handled = dvDocBase::OnWidgetTouchUp(widget, info);
    } else if (lastX_ >= 0) {
        if (evCompInterface* engine = Engine()) {
            engine->SetScroll(kFingerScroll, -1, lastX_ - info.GetX(0), lastY_ - info.GetY(0), kScrollDone);
        }
        lastX_ = lastY_ = -1;
        ShowScrollBars(0);
        UpdateWindow();
        GetMainWidget()->CaptureTouchEvent(0);
    }
    if (hyperlinkPending_ != 0) {
        char target[kLinkTextBytes];
        if (LinkAt(info.GetX(0), info.GetY(0), target) != 0) {
            dvDocManager::PostToPlatform(kLinkEvent, 0, target);
        }
        hyperlinkPending_ = 0;
    }
    return handled;
}

int dvViewer::DoubleTapZoom(const _tagEV_CONFIG_INFO& config, int type, bool landscape)
{
    const int zoom = config.zoom;
    const int fitWidth = config.fitZoom1;
    const bool wide = IsWideText(type, landscape);
    if (zoom == config.minZoom) {
        return wide ? fitWidth : type == 11 ? config.maxZoom : kFullZoom;
    }
    if (!wide) {
        return config.minZoom;
    }
    if (zoom != fitWidth) {
        return fitWidth;
    }
    return zoom < kFullZoom ? kFullZoom : zoom;
}

int dvViewer::OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info)
{
    evCompInterface* engine = Engine();
    if (&widget != GetMainWidget() || engine == nullptr) {
        return dvDocBase::OnWidgetDoubleTouch(widget, info);
    }
    _tagEV_CONFIG_INFO config{};
    engine->GetViewConfig(&config);
    const int target = DoubleTapZoom(config, FileType(), dvCommon::GetScreenStatus() == 1);
    if (target == config.zoom) {
        return 1;
    }
    ActivePageInfo(2);
    engine->SetZoom(0, static_cast<uint16_t>(target), 0, 0, 0, 0, 0, 1, 1, static_cast<uint32_t>(info.GetX(0)),
                    static_cast<uint32_t>(info.GetY(0)));
    return 1;
}

#include "ui/dvMainFrame.h"

#include <cstdio>
#include <new>

#include "common/component_heap.h"
#include "common/plx.h"
#include "framework/palCFile.h"
#include "middleware.h"
#include "porting/held_records.h"
#include "ui/dvConfig.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileManager.h"
#include "ui/dvIME.h"
#include "ui/dvPopupWindow.h"
#include "ui/dvUtil.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "ui/mfFile.h"

namespace {

constexpr int kPathBytes = 1024;
constexpr uint32_t kUIEventNotice = 0x1003;
constexpr uint32_t kUIEventKeypad = 0x7113;

bool ForInputMethod(uint32_t code)
{
    switch (code) {
        case dvIME::kShowKeypad:
        case dvIME::kHideKeypad:
        case dvIME::kEndComposition:
        case 0x20100B:
        case dvIME::kFocusWidget:
        case dvIME::kKeypadState:
        case 0x7120:
        case dvIME::kKeypadAction: return true;
        default: return code >= dvIME::kKeypadCompose && code <= 0x711C;
    }
}

}  // namespace

dvMainFrame::~dvMainFrame() { Finalize(); }

int dvMainFrame::Create(dvViewGroup* parent, const char* layoutId, const char* startPath)
{
    if (dvForm::Create(parent, layoutId) == 0) {
        return 0;
    }
    tq_tagRECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left + 1;
    const int height = client.bottom - client.top + 1;
    dvDocManager* documents = dvDocManager::instance();
    if (documents == nullptr || documents->CreateImageBuffer(width, height) == 0) {
        return 0;
    }
    if (dvConfig* settings = dvConfig::instance()) {
        settings->Initialize();
    }
    engine_ = new (std::nothrow) evCompInterface;
    if (engine_ == nullptr || engine_->Initialize(documents, width, height) == 0) {
        return 0;
    }
    if (dvIME* ime = dvIME::instance()) {
        ime->SetDocumentTextInput(engine_);
    }
    auto* files = new (std::nothrow) dvFileManager;
    if (files == nullptr || files->Create(this) == 0) {
        delete files;
        return 0;
    }
    files->ShowWindow(1, 1);
    if (startPath != nullptr) {
        OnOpenExternal(startPath);
    }
    return 1;
}

void dvMainFrame::Finalize()
{
    evCompInterface* engine = engine_;
    engine_ = nullptr;
    dvIME* ime = engine != nullptr ? dvIME::instance() : nullptr;
    if (ime != nullptr) {
        ime->SetDocumentTextInput(nullptr);
    }
    delete engine;
}

char* dvMainFrame::TakePath(uint32_t handle)
{
    return handle != 0 ? static_cast<char*>(porting::ReleaseRecord(porting::RecordKind::Text, handle)) : nullptr;
}

int dvMainFrame::CloseViewGroup(unsigned int sequence)
{
    dvWndManager* manager = dvWndManager::instance();
    dvViewGroup* group = manager != nullptr ? manager->FindBySequence(static_cast<int>(sequence)) : nullptr;
    if (group == nullptr || group == this) {
        return 0;
    }
    const bool form = dynamic_cast<dvForm*>(group) != nullptr;
    delete group;
    // The last screen over the main frame gone, the application ends; a popup's end is not.
    if (form && manager->GetActiveForm() == this) {
        PostMessage(kCommandMessage, kCommandCloseApp, 0);
    }
    return 1;
}

int dvMainFrame::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (dvForm::OnCommand(command, value) != 0) {
        return 1;
    }
    dvDocManager* documents = dvDocManager::instance();
    switch (static_cast<int>(command)) {
        case kCommandCloseApp: OnCloseApp(); return 1;
        case kDvCommandClose: return CloseViewGroup(value);
        case kCommandOpen:
        case kCommandOpenForEditing: {
            char* path = TakePath(value);
            if (documents != nullptr) {
                documents->Open(path, command == kCommandOpenForEditing ? 1 : 0);
            }
            common_IHeapInl_Free(path);
            return 1;
        }
        case kCommandNew:
            if (documents != nullptr) {
                documents->New();
            }
            return 1;
        case kCommandNewTemplate:
            if (documents != nullptr) {
                documents->NewTemplate();
            }
            return 1;
        case kCommandChangeMode:
            if (documents != nullptr) {
                documents->ChangeMode(static_cast<int>(value & 0xff));
            }
            return 1;
        default: return 0;
    }
}

void dvMainFrame::OnCloseApp()
{
    // The names are gathered first: removing while the folder is walked would skip entries.
    tqVoidList names;
    PAL_FILE_INFO info{};
    for (int got = mfFile::GetFirstEnum(kTempFolder, &info); got == 1; got = mfFile::GetNextEnum(kTempFolder, &info)) {
        if ((info.attributes & 2) == 0) {
            char* path = static_cast<char*>(common_IHeapInl_Alloc(kPathBytes));
            if (path != nullptr && std::snprintf(path, kPathBytes, "%s/%s", kTempFolder, info.name) < kPathBytes) {
                names.AddTail(path);
            } else {
                common_IHeapInl_Free(path);
            }
        }
    }
    for (void* path = names.MoveFirst(); path != nullptr; path = names.MoveNext()) {
        mfFile::Delete(static_cast<char*>(path));
        common_IHeapInl_Free(path);
    }
    if (efIMiddleware* middleware = ui_middleware::Table()) {
        middleware->ExitApplication(kAppName, "0x00000000", 0, 0);
    }
}

void dvMainFrame::OnOpenExternal(const char* path)
{
    char multiByte[kPathBytes];
    char platformPath[kPathBytes];
    if (dvUtil::convertUTF8ToMultiByte(path, multiByte, sizeof multiByte) == 0 ||
        (plx_IResource_ConvertProtocolPath(multiByte, sizeof platformPath, platformPath) & 0x40000000u) == 0) {
        return;
    }
    if (dvDocManager* documents = dvDocManager::instance()) {
        documents->OpenExternal(platformPath);
    }
}

tqResult dvMainFrame::ProcessEventMap(uint32_t code, unsigned long window, uint32_t param1, uint32_t param2)
{
    if ((code == kUIEventNotice || code == kUIEventKeypad) && window == reinterpret_cast<unsigned long>(this)) {
        return OnUIEventHandler(code);
    }
    return dvForm::ProcessEventMap(code, window, param1, param2);
}

tqResult dvMainFrame::OnUIEventHandler(uint32_t code)
{
    return code == kUIEventKeypad ? kMessageHandled : mfwin::kNotHandled;
}

tqResult dvMainFrame::OnSystemMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
    if (dvIME* ime = ForInputMethod(code) ? dvIME::instance() : nullptr) {
        return ime->OnUserMessage(code, param1, param2);
    }
    dvDocManager* documents = dvDocManager::instance();
    switch (code) {
        case 0x1006:
            if (dvWndManager* manager = dvWndManager::instance()) {
                if (dvPopupWindow* menu = manager->GetActiveContextMenu()) {
                    delete menu;
                }
            }
            [[fallthrough]];
        case 0x1007:
        case 0x7124:
        case 0x7125:
        case 0x7126:
        case 0x7127:
        case 0x7128:
            if (documents != nullptr) {
                documents->OnPlatformMsgProcess(code, param1, param2);
            }
            return kMessageHandled;
        case 0x7113: return kMessageHandled;
        default: return dvForm::OnSystemMessage(code, param1, param2);
    }
}

tqResult dvMainFrame::OnUserMessage(uint32_t code, uint32_t param1, uint32_t param2)
{
    if (dvIME* ime = ForInputMethod(code) ? dvIME::instance() : nullptr) {
        return ime->OnUserMessage(code, param1, param2);
    }
    switch (code) {
        case kIgnoredNotice: return kMessageHandled;
        case kOpenFromOutside:
            // The applet holds the text only while it hands the event over: read, not taken.
            if (const auto* path = static_cast<const char*>(porting::HeldRecord(porting::RecordKind::Text, param2))) {
                OnOpenExternal(path);
            }
            return kMessageHandled;
        case kRotationEffectEnded: {
            dvWndManager* manager = dvWndManager::instance();
            if (dvForm* form = manager != nullptr ? manager->GetActiveForm() : nullptr) {
                // What was drawn while the effect held the screen never reached it.
                form->InvalidateRect(nullptr, 0);
                form->UpdateWindow();
            }
            return mfwin::kHandledDone;
        }
        default: return dvForm::OnUserMessage(code, param1, param2);
    }
}

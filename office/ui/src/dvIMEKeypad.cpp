#include "ui/dvIMEKeypad.h"

#include <new>

#include "porting_kwd/pl_services.h"
#include "result_words.h"
#include "ui/dvCommon.h"
#include "ui/dvDummyKeypad.h"
#include "ui/dvLayout.h"
#include "ui/dvResManager.h"
#include "ui/mfMMIFramework.h"

dvIMEKeypad::~dvIMEKeypad()
{
    delete dummy_;
    dummy_ = nullptr;
}

int32_t dvIMEKeypad::StyleOf(const tagUI_VKInfo* request)
{
    if (request == nullptr) {
        return kNoRequestStyle;
    }
    return request->editMode | (request->inputMode == 1 ? kSingleLineStyle : kMultiLineStyle);
}

unsigned int dvIMEKeypad::GetKeypadTypeFromEdit(int editMode)
{
    switch (editMode) {
        case 1: return 2;
        case 4: return 1;
        case 8:
        case 16: return 4;
        default: return 0;
    }
}

int dvIMEKeypad::ShowKeypad(unsigned char show, tagUI_VKInfo* request)
{
    if (show == 0) {
        return CloseKeypad();
    }
    if (show != 1) {
        return 0;
    }
    const bool made = dummy_ == nullptr;
    if (made) {
        auto* frame = dynamic_cast<dvViewGroup*>(mfMMIFramework::ActiveMainFrame());
        dummy_ = new (std::nothrow) dvDummyKeypad;
        if (dummy_ == nullptr || frame == nullptr || dummy_->Create(frame) != 1) {
            delete dummy_;
            dummy_ = nullptr;
            return 0;
        }
    }
    // Shown also when the platform's report of a closed keypad hid it: it stands for the keypad.
    dummy_->ShowWindow(1, 0);
    dummy_->SetKeypadType(static_cast<unsigned int>(StyleOf(request)));
    if (ui_result::Succeeded(pl_IVirtualKeypad_Show(1))) {
        return 1;
    }
    // The keypad is open exactly while its placeholder is: one the platform did not open goes.
    if (made) {
        delete dummy_;
        dummy_ = nullptr;
    }
    return 0;
}

int dvIMEKeypad::CloseKeypad()
{
    if (!ui_result::Succeeded(pl_IVirtualKeypad_Show(0))) {
        return 0;
    }
    if (dummy_ != nullptr) {
        dummy_->ShowWindow(0, 0);
        delete dummy_;
        dummy_ = nullptr;
    }
    return 1;
}

int dvIMEKeypad::IsShowKeypad() const
{
    return dummy_ != nullptr && dummy_->GetWindowState() == kMfWindowShown ? 1 : 0;
}

int dvIMEKeypad::GetKeypadRect(dvRect& rect) const
{
    if (IsShowKeypad() == 0) {
        return 0;
    }
    dummy_->GetRect(rect);
    return 1;
}

int dvIMEKeypad::GetKeypadSupposeRect(dvRect& rect) const
{
    dvResManager* resources = dvResManager::instance();
    const dvViewGroupData* record = resources != nullptr ? resources->GetLayoutDataByID(kSupposedLayout) : nullptr;
    if (record == nullptr) {
        return 0;
    }
    dvRect screen;
    dvCommon::GetLCDRect(screen);
    dvLayout box;
    box.SetBoxData(*record, screen);
    box.GetRect(rect);
    return 1;
}

void dvIMEKeypad::ClearComposing(unsigned char)
{
    if (dummy_ != nullptr) {
        dummy_->ClearAutomata();
    }
}

void dvIMEKeypad::ShowDummyKeypad(unsigned char show)
{
    if (dummy_ != nullptr) {
        dummy_->ShowWindow(show, 0);
    }
}

void dvIMEKeypad::Pivot()
{
    if (dummy_ != nullptr) {
        dummy_->Pivot();
    }
}

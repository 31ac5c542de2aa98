#include "ui/dvToast.h"

#include <new>

#include "framework/palCTimer.h"
#include "timer_handle.h"
#include "ui/dvForm.h"
#include "ui/dvTextWidget.h"
#include "ui/dvWndManager.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr tqResult kTimerAnswer = 0x40100000u;
constexpr unsigned int kTimerClass = 1;
constexpr const char* kText = "text";

}  // namespace

dvToast* dvToast::m_pToast = nullptr;

dvToast::~dvToast()
{
    if (timer_) {
        ui_timer::AsTimer(timer_)->KillTimer();
        timer_ = nullptr;
    }
    if (m_pToast == this) {
        m_pToast = nullptr;
    }
}

int dvToast::Create(dvViewGroup* parent, const char* layoutId, const uint16_t* text, unsigned char wrap,
                    unsigned long milliseconds)
{
    if (dvPopupWindow::Create(parent, layoutId, 0, 0) != 1) {
        return 0;
    }
    wrap_ = wrap;
    if (auto* shown = dynamic_cast<dvTextWidget*>(GetView()->FindWidgetById(kText))) {
        shown->SetText(text);
        WrapText();
    }
    if (!timer_.CreateInstance(kTimerClassId)) {
        return 0;
    }
    ui_timer::AsTimer(timer_)->SetTimer(static_cast<unsigned>(milliseconds), &onTimer, this, kTimerClass, 0);
    m_pToast = this;
    SetOnDismissListener(this);
    return 1;
}

void dvToast::WrapText()
{
    auto* shown = GetView() != nullptr ? dynamic_cast<dvTextWidget*>(GetView()->FindWidgetById(kText)) : nullptr;
    if (shown == nullptr || wrap_ == 0) {
        return;
    }
    shown->SetTextWrap(wrap_);
    RequestLayout(1);
}

unsigned int dvToast::onTimer(void* user)
{
    if (auto* toast = static_cast<dvToast*>(user)) {
        toast->OnTimer();
    }
    return kTimerAnswer;
}

void dvToast::OnTimer()
{
    // Once: the deferred close deletes the toast on a later turn.
    ui_timer::AsTimer(timer_)->KillTimer();
    Close();
}

void dvToast::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == m_pToast) {
        m_pToast = nullptr;
    }
}

void dvToast::Pivot()
{
    dvPopupWindow::Pivot();
    WrapText();
}

dvToast* dvToast::open(const uint16_t* text, unsigned char wrap, unsigned long milliseconds)
{
    return open(kLayout, text, wrap, milliseconds);
}

dvToast* dvToast::open(const char* layoutId, const uint16_t* text, unsigned char wrap, unsigned long milliseconds)
{
    // No queue: the new notice replaces the one shown.
    delete m_pToast;
    m_pToast = nullptr;
    dvWndManager* manager = dvWndManager::instance();
    dvViewGroup* parent = manager != nullptr ? manager->GetActiveForm() : nullptr;
    if (parent == nullptr) {
        parent = dynamic_cast<dvViewGroup*>(mfMMIFramework::ActiveMainFrame());
    }
    auto* toast = new (std::nothrow) dvToast;
    if (toast == nullptr || toast->Create(parent, layoutId, text, wrap, milliseconds) != 1) {
        delete toast;
        return nullptr;
    }
    toast->ShowWindow(1, 1);
    return toast;
}

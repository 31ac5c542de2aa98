#include "ui/dvEditorToolbar.h"

#include "framework/palCTimer.h"
#include "timer_handle.h"
#include "ui/dvEditor.h"
#include "ui/dvStatusChecker.h"
#include "ui/dvWidget.h"

dvEditorToolbar::Strip dvEditorToolbar::Measure(dvViewGroup& content)
{
    Strip strip;
    int ignored = 0;
    content.GetCanvasSize(&strip.canvas, &ignored);
    content.GetViewPort(&strip.x, &strip.y);
    tq_tagRECT client{};
    content.GetClientRect(&client);
    strip.client = client.right - client.left + 1;
    return strip;
}

dvEditorToolbar::~dvEditorToolbar() { StopSnapping(); }

void dvEditorToolbar::Destroy() { StopSnapping(); }

dvViewGroup* dvEditorToolbar::GetContent()
{
    if (!contentLooked_ && toolbar_ != nullptr) {
        content_ = toolbar_->FindViewGroupById("content");
        contentLooked_ = true;
    }
    return content_;
}

int dvEditorToolbar::Create(dvEditor* editor)
{
    editor_ = editor;
    dvViewGroup* content = GetContent();
    if (content == nullptr) {
        return 0;
    }
    for (dvWidget* w = content->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->IsFocusable()) {
            w->SetOnClickListener(editor);
        }
    }
    content->SetOnScrollListner(this);
    FitCanvas();
    Update();
    return 1;
}

void dvEditorToolbar::FitCanvas()
{
    // The strip's buttons reach past the screen: its canvas holds them all, so that it scrolls.
    if (dvViewGroup* content = GetContent()) {
        for (dvWidget* w = content->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
            dvRect box;
            w->GetRect(box);
            content->UpdateCanvasSize(box);
        }
    }
}

void dvEditorToolbar::Update()
{
    if (dvViewGroup* content = GetContent()) {
        OnUpdateToolbar(*content);
    }
    UpdateToolbarArrow();
}

void dvEditorToolbar::OnUpdateToolbar(const dvViewGroup& content)
{
    for (dvWidget* w = content.GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        if (w->IsFocusable()) {
            OnUpdateToolbarItem(*w);
        }
    }
}

void dvEditorToolbar::OnUpdateToolbarItem(dvWidget& item)
{
    const dvStatusChecker can(editor_->GetZADInfo(), editor_->GetObjectType());
    int enabled = 0;
    if (item.IsID("save") || item.IsID("insert")) {
        enabled = 1;
    } else if (item.IsID("undo")) {
        enabled = can.CanUndo() != 0 || can.CanRedo() != 0;
    } else if (item.IsID("edit")) {
        enabled =
            can.CanCopy() != 0 || can.CanCut() != 0 || can.CanPaste() != 0 || dvStatusChecker::CanClipboard() != 0;
    } else if (item.IsID("font")) {
        enabled = can.CanFont();
    } else if (item.IsID("paragraph")) {
        enabled = can.CanParagraph();
    } else if (item.IsID("bullet_number")) {
        enabled = can.CanBulletNumber();
    } else if (item.IsID("fill_border")) {
        enabled = can.CanCellAttribute() != 0 || can.CanShape() != 0;
    } else if (item.IsID("table")) {
        enabled = can.CanCellAttribute();
    }
    item.SetEnable(enabled != 0 ? 1 : 0);
}

void dvEditorToolbar::UnselectAll()
{
    if (dvViewGroup* content = GetContent()) {
        for (dvWidget* w = content->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
            w->SetSelect(0);
        }
    }
}

void dvEditorToolbar::UpdateToolbarArrow()
{
    dvViewGroup* content = GetContent();
    if (content == nullptr || toolbar_ == nullptr) {
        return;
    }
    const Strip strip = Measure(*content);
    const int canvas = strip.canvas, width = strip.client, x = strip.x;
    const bool wider = canvas > width;
    if (dvWidget* right = toolbar_->FindWidgetById("right-arrow")) {
        right->SetVisible(wider && x + width < canvas ? 1 : 0);
    }
    if (dvWidget* left = toolbar_->FindWidgetById("left-arrow")) {
        left->SetVisible(wider && x > 0 ? 1 : 0);
    }
}

void dvEditorToolbar::Pivot()
{
    FitCanvas();
    UpdateToolbarArrow();
}

void dvEditorToolbar::OnViewGroupScroll(const dvViewGroup&, int, int)
{
    UpdateToolbarArrow();
    if (!timer_ && timer_.CreateInstance(palCTimer::kClassId)) {
        ui_timer::AsTimer(timer_)->SetTimer(kSnapMs, &OnSnapTimer, this, 0, 0);
    }
}

int dvEditorToolbar::SnapStep(int canvas, int client, int x)
{
    if (canvas <= client || x == 0 || canvas - x == client) {
        return -1;
    }
    const int step = client / kSnapDivisor;
    // Unsigned as the strip measures: a strip scrolled past its end counts as far from it.
    const bool towardsLeft = static_cast<unsigned>(x) < static_cast<unsigned>(canvas - x - client);
    int next = towardsLeft ? x - step : x + step;
    if (next < 0) {
        next = 0;
    }
    if (next > canvas - client) {
        next = canvas - client;
    }
    return next;
}

void dvEditorToolbar::OnSnapTick()
{
    dvViewGroup* content = GetContent();
    if (content == nullptr) {
        StopSnapping();
        return;
    }
    const Strip strip = Measure(*content);
    const int next = SnapStep(strip.canvas, strip.client, strip.x);
    if (next < 0) {
        StopSnapping();
        return;
    }
    if (content->GetTouchStatus() != 0 || content->GetPanningStatus() != 0) {
        return;
    }
    content->SetViewPort(next, strip.y);
    UpdateToolbarArrow();
}

unsigned int dvEditorToolbar::OnSnapTimer(void* user)
{
    static_cast<dvEditorToolbar*>(user)->OnSnapTick();
    return ui_timer::kAnswer;
}

void dvEditorToolbar::StopSnapping()
{
    if (timer_) {
        ui_timer::AsTimer(timer_)->KillTimer();
        timer_ = nullptr;
    }
}

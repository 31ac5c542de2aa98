#include "ui/dvFindOption.h"

#include "engine/ev_comp_obj.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvFindBar.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvWidget.h"
#include "ui/evCompInterface.h"

int dvFindOption::IsProtectedSheet()
{
    const dvDocInfo* info = dvDocManager::instance() != nullptr ? dvDocManager::instance()->GetDocInfo() : nullptr;
    evCompInterface* engine = dvFindBar::GetEngine();
    if (dvFindBar::IsSheet(info) == 0 || engine == nullptr) {
        return 0;
    }
    int index = 0;
    engine->GetCurrentSheetIndex(&index);
    _tagEV_SHEET_INFO sheet{};
    return engine->GetSheetInfo(&sheet, index) != 0 && dvSheetInfoFields::From(sheet).isProtected != 0 ? 1 : 0;
}

int dvFindOption::Create(dvViewGroup* parent, int x, unsigned char matchCase, unsigned char wholeWord,
                         unsigned char replaceAllowed, unsigned char replaceOn)
{
    const bool offersReplace = replaceAllowed != 0 && IsProtectedSheet() == 0;
    if (dvPopupWindow::Create(parent, offersReplace ? kReplaceLayout : kLayout, 1, 0) != 1) {
        return 0;
    }
    SetArrow(kArrowTop, x, 0, kArrowDrawable);
    SetOutsideTouchable(1);
    if (GetView() != nullptr) {
        ListenToFocusable(GetView(), this);
    }
    SetToggle("case", matchCase);
    SetToggle("word", wholeWord);
    SetToggle("replace", replaceOn);
    return 1;
}

void dvFindOption::SetToggle(const char* id, unsigned char on) const
{
    if (dvWidget* toggle = GetView() != nullptr ? GetView()->FindWidgetById(id) : nullptr) {
        toggle->SetSelect(on != 0 ? 1 : 0);
    }
}

void dvFindOption::TellOwner(int command, unsigned int value) const
{
    if (owner_ != nullptr) {
        owner_->PostMessage(kCommandMessage, static_cast<uint32_t>(command), value);
    }
}

int dvFindOption::OnWidgetClicked(const dvWidget& widget)
{
    if (dvPopupWindow::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    auto& toggle = const_cast<dvWidget&>(widget);
    if (widget.IsID("case") || widget.IsID("word")) {
        // The click is taken here, so the toggle does not flip itself as well.
        toggle.SetSelect(widget.IsSelected() ? 0 : 1);
        TellOwner(widget.IsID("case") ? dvFindBar::kCommandMatchCase : dvFindBar::kCommandWholeWord,
                  widget.IsSelected() ? 1 : 0);
        return 1;
    }
    if (widget.IsID("replace")) {
        TellOwner(dvFindBar::kCommandSwitchBar, widget.IsSelected() ? 0 : 1);
        Close();
        return 1;
    }
    return 0;
}

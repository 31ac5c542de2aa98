// A panel built into another group's layout, optionally over a void window; a touch outside
// it or its "back" closes it.
#pragma once

#include "ui/dvViewGroup.h"

// Why a screen lays its content out again around a view unit: none docked, or docked above the
// content as a find bar (the file screens' search bar too) or a find-and-replace bar (3, the
// read-aloud bar, is the viewer's).
enum E_DOC_ADJUST_REASON : int { kDocAdjustNone = 0, kDocAdjustFind = 1, kDocAdjustFindReplace = 2 };

class dvViewUnit : public dvViewGroup {
public:
    dvViewUnit() = default;
    ~dvViewUnit() override;

    void Destroy() override;
    // The void window first, then the panel, neither taking the focus.
    int ShowWindow(unsigned char show, unsigned char focus) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    // The panel and its void window take the new orientation's layouts.
    virtual void Pivot();

    using dvViewGroup::Create;
    // Built from `layoutId` as a window inside `parent` and added to the parent's groups; 0,
    // attached to nothing, when the build fails.
    int Create(dvViewGroup* parent, const char* layoutId, unsigned char withVoid, unsigned char dim);
    int CreateVoidWindow(unsigned char dim);
    int SetOutsideTouchable(unsigned char on);
    dvViewGroup* GetVoidWindow() const { return void_; }

private:
    dvViewGroup* void_ = nullptr;
    uint8_t outsideTouchable_ = 0;
};

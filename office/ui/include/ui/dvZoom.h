// The zoom form of the viewer and the editors: a list of fit modes and fixed steps, each
// handed to the engine as the form closes.
#pragma once

#include "ui/dvForm.h"
#include "ui/dvListView.h"

class dvZoom final : public dvForm, public dvIListEventListener {
public:
    dvZoom() = default;
    ~dvZoom() override = default;

    using dvForm::Create;
    // The form from `layoutId` ("dvZoom", "dvSheetZoom" or "dvZoomSlide"), its content list
    // telling this form; 1, or 0 when the form could not be made.
    int Create(dvViewGroup* parent, const char* layoutId);
    // A fit mode or a step by the item's id: sent, and the form closes; any other id leaves
    // it open. 1 when the item was one of them.
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
};

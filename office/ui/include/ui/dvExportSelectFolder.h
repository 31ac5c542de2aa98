// The export's folder chooser: two tabs, the phone's internal memory and the memory card,
// each with its own folder list and path stack; its select button hands the folder of the
// tab shown to the listener and closes.
#pragma once

#include "ui/dvFolderPane.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"
#include "ui/dvSelectFolder.h"
#include "ui/dvTabView.h"

class dvExportSelectFolder final : public dvForm, public dvIListEventListener, public dvITabEventListener {
public:
    static constexpr const char* kLayout = "dvExportSelectFolder";
    enum eTab : int { kInternalTab = 0, kExternalTab = 1 };

    dvExportSelectFolder();
    ~dvExportSelectFolder() override;

    // A chooser made, created over `parent` and shown (its first tab chosen), telling
    // `listener`; null when it could not be created.
    static dvExportSelectFolder* open(dvViewGroup* parent, dvIFolderSelectedEventListener* listener);

    using dvForm::Create;
    // The layout, its tab view's two lists and its two buttons; 0 without content or button
    // group. No list is filled until its tab is chosen.
    int Create(dvViewGroup* parent);
    void Destroy() override;
    int SetListItems();

    int OnTabChanged(const dvWidget& tab) override;
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    // "bottom_select_button" hands the current tab's folder to the listener and closes
    // whatever it answers; "bottom_back_button" closes.
    int OnWidgetClicked(const dvWidget& widget) override;

    void SetFolderSelectedListener(dvIFolderSelectedEventListener* listener) { listener_ = listener; }
    const char* GetCurrentPath() const { return current_->GetCurrentPath(); }
    const char* GetSelectedPath() const { return chosen_[0] != '\0' ? chosen_ : nullptr; }
    const dvFolderPane& GetPane(eTab tab) const { return panes_[tab]; }
    int GetCurrentTab() const { return current_ == &panes_[kInternalTab] ? kInternalTab : kExternalTab; }

private:
    dvFolderPane panes_[2];
    dvFolderPane* current_ = &panes_[kInternalTab];
    char chosen_[dvFolderPane::kPathBytes] = {};
    dvIFolderSelectedEventListener* listener_ = nullptr;
};

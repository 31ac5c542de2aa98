// The export's folder chooser: two tabs, the phone's internal memory and the memory card,
// each with its own folder list and path stack; its select button hands the folder of the
// tab shown to the listener and closes.
#pragma once

#include "ui/dvFolderChooser.h"
#include "ui/dvTabView.h"

class dvExportSelectFolder final : public dvFolderChooser, public dvITabEventListener {
public:
    static constexpr const char* kLayout = "dvExportSelectFolder";
    enum eTab : int { kInternalTab = 0, kExternalTab = 1 };

    dvExportSelectFolder();
    ~dvExportSelectFolder() override;

    // Shown, its first tab is chosen.
    static dvExportSelectFolder* open(dvViewGroup* parent, dvIFolderSelectedEventListener* listener)
    {
        return OpenWith(new (std::nothrow) dvExportSelectFolder, parent, listener);
    }

    using dvForm::Create;
    // The layout, its tab view's two lists and its two buttons; 0 without content or button
    // group. No list is filled until its tab is chosen.
    int Create(dvViewGroup* parent);
    void Destroy() override;

    // "tabitem_internal" or "tabitem_external" shows its pane, listed the first time.
    int OnTabChanged(const dvWidget& tab) override;

    const dvFolderPane& GetPane(eTab tab) const { return panes_[tab]; }
    int GetCurrentTab() const { return current_ == &panes_[kInternalTab] ? kInternalTab : kExternalTab; }

protected:
    dvFolderPane& Shown() override { return *current_; }
    const dvFolderPane& Shown() const override { return *current_; }
    // The select button closes the chooser whatever the listener answers.
    bool StaysWhenRefused() const override { return false; }

private:
    dvFolderPane panes_[2];
    dvFolderPane* current_ = &panes_[kInternalTab];
};

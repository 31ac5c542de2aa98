// The new-document form of the file manager's options menu: an empty document of one of six
// types under the default name, the template chooser, or a new folder.
#pragma once

#include "ui/dvForm.h"
#include "ui/dvListView.h"

class dvCreate final : public dvForm, public dvIListEventListener {
public:
    static constexpr const char* kLayout = "dvCreate";
    static constexpr const char* kDefaultName = "Untitled";

    dvCreate() = default;
    ~dvCreate() override = default;

    using dvForm::Create;
    // The form over `parent` (the file manager, whose create-folder popup "new_folder"
    // opens), "new_folder" disabled where folders cannot be made; 1, or 0 when the form could
    // not be made.
    int Create(dvViewGroup* parent);
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    // The extension of a new-document entry, null for the other entries.
    static const char* ExtensionOf(const dvWidget& entry);

private:
    // The navigator asked for "Untitled" with `extension` in its folder.
    static void NewDocument(const char* extension);

    dvViewGroup* parent_ = nullptr;
    char name_[1024] = {};
};

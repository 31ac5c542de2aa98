#pragma once

#include "music/form/pick_list_form.h"

// The user albums, newest first, with check marks and a select-all row (form 44): the ticked
// albums are deleted, the play lists written, and back to the my-music tab.
class DeleteMyAlbumForm : public PickListForm {
public:
    enum Action { ACTION_DELETE = 101, ACTION_CANCEL = 102 };
    static constexpr int kDescriptionLimit = 300;

    DeleteMyAlbumForm();

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

private:
    void DeleteChecked();
};

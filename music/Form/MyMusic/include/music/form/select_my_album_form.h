#pragma once

#include "music/form/library_list_form.h"

// The user album a catalogue form adds its picks to (form 41), in creation order below a row
// that creates a new one: a row chooses its album and goes back; the first row opens the name
// form in this screen's place, so that the name form goes back to the catalogue form itself.
class SelectMyAlbumForm : public LibraryListForm {
public:
    enum Action { ACTION_CANCEL = 201 };
    enum Element { ELEMENT_ART = 400, ELEMENT_NAME = 401, ELEMENT_CREATE = 402 };

    SelectMyAlbumForm();

    Kwd::result OnInitializing() override;
    Kwd::result OnDraw() override { return Kwd::E_SUCCESS; }
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
};

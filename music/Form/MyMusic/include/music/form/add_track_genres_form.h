#pragma once

#include "music/form/library_list_form.h"

// The store's 18 genres (form 51), the first step of filling a user album from the store: a
// genre opens its albums; another genre than last time empties the albums kept for the old one.
class AddTrackGenresForm : public LibraryListForm {
public:
    enum Element { ELEMENT_IMAGE = 100, ELEMENT_NAME = 101 };
    static constexpr int kGenreCount = 18;

    AddTrackGenresForm();

    Kwd::result OnInitializing() override;
    Kwd::result OnDraw() override;
    int GetItemCount() override { return kGenreCount; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}
};

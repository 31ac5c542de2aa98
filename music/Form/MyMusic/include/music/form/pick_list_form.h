#pragma once

#include <memory>
#include <span>
#include <vector>

#include "music/form/all_tracks_renderers.h"
#include "music/form/library_list_form.h"
#include "music/form/pick_list.h"
#include "music/form/store_form_parts.h"

// What the library screens that tick rows share: the header's title, the footer's action and
// cancel (the action enabled while a row is ticked), the list with its select-all row, and the
// count of ticked rows on the bar below it.
class PickListForm : public LibraryListForm {
public:
    Kwd::result OnInitializing() override;
    Kwd::result OnDraw() override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;

    void SetAllItemCheckedList(bool checked);
    int GetCheckedCount() const;

protected:
    struct PickScreen {
        const wchar_t* title;
        StoreFormParts::FooterEntry pick;
        StoreFormParts::FooterEntry cancel;
        PickList::CountTexts counts;
    };

    PickListForm(const char* logTag, std::span<const RequestType> requests, const PickScreen& screen);

    // The header's title and the footer's two items, the first disabled.
    void InitializePickScreen();
    // What the count bar tells after the count.
    virtual Kwd::Base::String CountSuffix() const { return Kwd::Base::String(); }

private:
    PickScreen m_screen;
};

// A pick screen over the selected user album's tracks: row n shows track n - 1 with its art,
// which is put in when it arrives.
class AlbumTrackPickForm : public PickListForm {
public:
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;

protected:
    using PickListForm::PickListForm;

    // Track `track`'s art is not cached: asked for now, or (by default) asked for already.
    virtual void OnArtMissing(int) {}
    void RequestArt(int track);
    void ForgetRows() override { m_imageRenderers.clear(); }

    std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>> m_imageRenderers;
};

#pragma once

#include <memory>
#include <vector>

#include "kwd/base/string.h"
#include "music/form/all_tracks_renderers.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/list_view.h"

// What the flat lists with check marks and a select-all row (row 0) share: the album's pick and
// delete forms tick rows, keep row 0 in step and tell the count on the bar below the list.
namespace PickList {

enum Element {
    ELEMENT_SELECT_ALL_TEXT = 200,
    ELEMENT_ART = 201,
    ELEMENT_TITLE = 202,
    ELEMENT_DETAIL = 203,
    ELEMENT_SELECT_ALL_BG = 204,
};

// The texts of the bar for no, one and more ticked rows (the last one takes the count).
struct CountTexts {
    const wchar_t* none;
    const wchar_t* one;
    const wchar_t* many;
};

// Rows 1 to the end ticked or not.
void SetAllItemCheckedList(Kwd::Ui::Controls::ListView& list, bool checked);
int CheckedCount(const Kwd::Ui::Controls::ListView& list);
// A row's tick event applied: row 0 sets every row, a row keeps row 0 ticked exactly while all are.
void FollowCheck(Kwd::Ui::Controls::ListView& list, int row, Kwd::Ui::Controls::ListItemStatus status);
// The same, then the footer's first item enabled while any row is ticked, and the form redrawn.
void FollowCheckInForm(Kwd::Ui::Controls::Form& form, Kwd::Ui::Controls::ListView& list, int row,
                       Kwd::Ui::Controls::ListItemStatus status);
// The select-all row; null when its background picture cannot be had, and then no row is made.
Kwd::Ui::Controls::CustomItem* NewItem(int width);
void AddSelectAll(Kwd::Ui::Controls::CustomItem& item);
// A row's picture element (a bitmap or a custom element is the caller's), then its two lines.
void AddLines(Kwd::Ui::Controls::CustomItem& item, const Kwd::Base::String& title, const Kwd::Base::String& detail);
// A track row (n >= 1) of a pick list: its art by the renderer kept at the track's place (the
// loading picture while `art` is null) and its two lines.
struct TrackLines {
    const Kwd::Base::String& title;
    const Kwd::Base::String& detail;
    Kwd::Graphics::Bitmap* art;
};
Kwd::Ui::Controls::CustomItem* NewTrackRow(int row, int width,
                                           std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>>& renderers,
                                           const TrackLines& lines);
// A row of the selected user album's list: row 0 selects all, row n shows track n - 1 with its art
// (by a renderer kept at the track's place) and two lines; `missingArt` is set when its art is
// not cached yet. Null when the select-all picture cannot be had.
Kwd::Ui::Controls::CustomItem* NewAlbumTrackRow(int row, int width,
                                                std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>>& renderers,
                                                bool& missingArt);
// The bar below the list with the count of ticked rows, then `suffix`.
void DrawCountBar(Kwd::Ui::Controls::Form& form, int checked, const CountTexts& texts,
                  const Kwd::Base::String& suffix = Kwd::Base::String());

}  // namespace PickList

#include "music/form/pick_list.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/form/all_tracks_form.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/string/string_table.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::ListItemStatus;

namespace PickList {

namespace {

const Color kWhite(255, 255, 255);
const Color kGrey(187, 187, 187);
const Color kBlue(119, 147, 210);

bool AllRowsChecked(const Kwd::Ui::Controls::ListView& list) { return CheckedCount(list) == list.GetItemCount() - 1; }

}  // namespace

void SetAllItemCheckedList(Kwd::Ui::Controls::ListView& list, bool checked)
{
    for (int row = 1; row < list.GetItemCount(); ++row) {
        list.SetItemChecked(row, checked);
    }
}

int CheckedCount(const Kwd::Ui::Controls::ListView& list)
{
    int count = 0;
    for (int row = 1; row < list.GetItemCount(); ++row) {
        count += list.IsItemChecked(row) ? 1 : 0;
    }
    return count;
}

void FollowCheck(Kwd::Ui::Controls::ListView& list, int row, ListItemStatus status)
{
    const bool selectAll = row == 0;
    switch (status) {
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED:
            if (selectAll) {
                SetAllItemCheckedList(list, list.IsItemChecked(0));
            } else {
                list.SetItemChecked(0, list.IsItemChecked(row) && AllRowsChecked(list));
            }
            break;
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED:
            if (selectAll) {
                SetAllItemCheckedList(list, true);
            } else if (AllRowsChecked(list)) {
                list.SetItemChecked(0, true);
            }
            break;
        case Kwd::Ui::Controls::LIST_ITEM_STATUS_UNCHECKED:
            if (selectAll) {
                SetAllItemCheckedList(list, false);
            } else {
                list.SetItemChecked(0, false);
            }
            break;
        default: break;
    }
}

Kwd::Ui::Controls::CustomItem* NewItem(int width)
{
    if (StoreFormParts::Picture(L"RES_COMMON_IMAGE_SELECT_ALL_BG") == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(width, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_MARK);
    return item.release();
}

void AddSelectAll(Kwd::Ui::Controls::CustomItem& item)
{
    item.AddElement(Rectangle(0, 0, 480, 100), ELEMENT_SELECT_ALL_BG,
                    *StoreFormParts::Picture(L"RES_COMMON_IMAGE_SELECT_ALL_BG"));
    item.AddElement(Rectangle(12, 0, 394, 100), ELEMENT_SELECT_ALL_TEXT, StringTable::Text(L"STR_SELECT_ALL"), 38,
                    kBlue, kBlue, kWhite, true);
}

void AddLines(Kwd::Ui::Controls::CustomItem& item, const String& title, const String& detail)
{
    item.AddElement(Rectangle(114, 8, 292, 44), ELEMENT_TITLE, title, 38, kWhite, kWhite, kWhite, true);
    item.AddElement(Rectangle(114, 52, 292, 30), ELEMENT_DETAIL, detail, 30, kGrey, kWhite, kGrey, true);
}

void FollowCheckInForm(Kwd::Ui::Controls::Form& form, Kwd::Ui::Controls::ListView& list, int row, ListItemStatus status)
{
    FollowCheck(list, row, status);
    // The footer follows the ticks here, not while drawing: enabling an item redraws the footer.
    if (Kwd::Ui::Controls::Footer* footer = form.GetFooter()) {
        footer->SetItemEnabled(0, CheckedCount(list) > 0);
        footer->Invalidate(false);
    }
    form.Invalidate(true);
}

Kwd::Ui::Controls::CustomItem* NewTrackRow(int row, int width,
                                           std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>>& renderers,
                                           const TrackLines& lines)
{
    std::unique_ptr<Kwd::Ui::Controls::CustomItem> item(NewItem(width));
    if (!item || row < 1) {
        return item.release();
    }
    // One renderer per track at the track's place, whichever row the list makes first.
    while (static_cast<int>(renderers.size()) < row) {
        renderers.push_back(std::make_unique<MyAlbumTracksImageRenderer>());
    }
    MyAlbumTracksImageRenderer& renderer = *renderers[static_cast<std::size_t>(row - 1)];
    renderer.SetAlbumBitmap(lines.art != nullptr ? lines.art
                                                 : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL"));
    item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_ART, renderer);
    AddLines(*item, lines.title, lines.detail);
    return item.release();
}

Kwd::Ui::Controls::CustomItem* NewAlbumTrackRow(int row, int width,
                                                std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>>& renderers,
                                                bool& missingArt)
{
    missingArt = false;
    const MP3Info* track = row >= 1 ? LibraryForm::SelectedAlbumTrack(row - 1) : nullptr;
    if (track == nullptr) {
        std::unique_ptr<Kwd::Ui::Controls::CustomItem> item(NewItem(width));
        if (item && row == 0) {
            AddSelectAll(*item);
        }
        return item.release();
    }
    Bitmap* art = LibraryForm::CachedArt(*track);
    missingArt = art == nullptr;
    return NewTrackRow(row, width, renderers, {track->title, track->artistName, art});
}

void DrawCountBar(Kwd::Ui::Controls::Form& form, int checked, const CountTexts& texts, const String& suffix)
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(form.GetCanvasN());
    if (!canvas) {
        return;
    }
    const int top = form.GetClientAreaBounds().y + 576;
    if (const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_SELECT_POPUP_BG")) {
        canvas->DrawBitmap(Rectangle(0, top, 480, 38), *bar);
    }
    const String text = checked == 0 ? StringTable::Text(texts.none)
                        : checked == 1
                            ? StringTable::Text(texts.one)
                            : StoreText::Fill(StringTable::Text(texts.many), {StoreText::Number(checked)}, 256);
    const String line = text + suffix;
    Kwd::Graphics::Dimension extent;
    Util::GetTextExtent(32, line, extent);
    Util::DrawText(canvas.get(), 240 - extent.width / 2, top, line, 32, kWhite, extent.width, 38,
                   Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Kwd::Graphics::TEXT_WRAP_NONE, true);
}

}  // namespace PickList

#include "music/form/album_row.h"

#include "kwd/ui/controls/system_colors.h"
#include "music/form/store_form_parts.h"
#include "music/resource/res_manager.h"

using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

void AddAlbumRowElements(Kwd::Ui::Controls::CustomItem& item, const Album& album, int coverElement, int titleElement,
                         int artistElement)
{
    const Color grey(187, 187, 187, 255);
    const Color pressed(255, 255, 255, 255);
    Kwd::Graphics::Bitmap* cover = ResManager::ms_this != nullptr && !album.strBitmapIdSmall.IsEmpty()
                                       ? ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall)
                                       : nullptr;
    if (cover == nullptr) {
        cover = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
    }
    if (cover != nullptr) {
        item.AddElement(Rectangle(8, 2, 96, 96), coverElement, *cover);
    }
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item.AddElement(Rectangle(114, 8, 354, 44), titleElement, album.strTitle, 38, text, text, text, true);
    item.AddElement(Rectangle(114, 52, 354, 30), artistElement, album.strArtistName, 30, grey, pressed, grey, true);
}

#include "music/form/add_track_genre_albums_form.h"

#include "kwd/graphics/canvas.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/string/string_table.h"
#include "music/util/text_util.h"

using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

const Color kAddTrackAlbumsBackground(9, 18, 29);
const Color kAddTrackAlbumsWhite(255, 255, 255);

}  // namespace

bool AddTrackGenreAlbumsForm::InitializeBars()
{
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (m_pHeader == nullptr || m_pFooter == nullptr) {
        return false;
    }
    m_pHeader->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
    m_pHeader->SetTitleText(StringTable::Text(L"STR_MUSIC_ALBUM_ADD_TRACKS"));
    m_pFooter->RemoveAllButtons();
    m_pFooter->RemoveAllItems();
    m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);
    return true;
}

Kwd::result AddTrackGenreAlbumsForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    canvas->FillRectangle(kAddTrackAlbumsBackground, Rectangle(0, 0, 480, 800));
    if (const Bitmap* title = StoreFormParts::Picture(L"RES_COMMON_IMAGE_TITLE_BG")) {
        const struct {
            int y;
            const wchar_t* text;
        } titles[] = {{110, L"STR_MOST_POPULAR"}, {302, L"STR_NEW_RELEASES"}};
        for (const auto& line : titles) {
            canvas->DrawBitmap(Rectangle(0, line.y, 480, 32), *title);
            Util::DrawText(canvas.get(), 36, line.y, StringTable::Text(line.text), 32, kAddTrackAlbumsWhite, 480, 32,
                           Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                           Kwd::Graphics::TEXT_WRAP_NONE, true);
        }
    }
    if (const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG")) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

void AddTrackGenreAlbumsForm::OpenAlbum(const Kwd::Base::String& albumId)
{
    DataManager::ms_this->SetCurrentAlbumID(albumId);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_ADD_TRACK_TO_MY_ALBUM, true, false);
}

void AddTrackGenreAlbumsForm::OnListFailed(RequestError error)
{
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
}

#pragma once

#include <memory>

#include "kwd/ui/controls/popup.h"
#include "music/form/track_list_form.h"

// One user album (form 46), the one the player holds as selected: a row plays the album from
// its track, its basket button adds the track; the playing row shows its progress, the bottom
// bar the album's summed price. The footer and the menu lead to the album's other forms.
class MyAlbumForm : public TrackListForm {
public:
    enum Action {
        ACTION_PLAYER = 100,
        ACTION_BASKET = 101,
        ACTION_TO_BASKET = 201,
        ACTION_ADD_TRACKS = 202,
        ACTION_MORE = 203,
        ACTION_EDIT = 204,
        ACTION_MENU_EDIT = 600,
        ACTION_MENU_DELETE = 601,
    };

    MyAlbumForm();

    Kwd::result OnInitializing() override;
    Kwd::result OnDraw() override;
    int GetItemCount() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    void RequestMyAlbumTrackImage() { RequestMissingArt(); }
    void RequestMyAlbumTrackPrice() { RequestMissingPrices(); }

    Kwd::Ui::Controls::ContextMenu* GetContextMenu() const { return m_pContextMenu.get(); }
    const MyAlbumBasketRenderer* GetBasketRenderer(int row) const { return TrackListForm::GetBasketRenderer(row); }
    const MyAlbumTracksRenderer* GetTrackRenderer(int row) const;

protected:
    void PlayFrom(int row) override;
    std::unique_ptr<AllTracksRenderer> NewTrackRenderer() const override;
    void ForgetRows() override;

private:
    void InitializeFooter(bool empty);

    std::unique_ptr<Kwd::Ui::Controls::ContextMenu> m_pContextMenu;
};

#pragma once

#include "music/form/genre_album_lists_form.h"

// A genre's albums (form 52) on the way to filling a user album: an album opens its tracks.
class AddTrackGenreAlbumsForm : public GenreAlbumListsForm {
public:
    static constexpr int kMostNewAlbums = 998;

    AddTrackGenreAlbumsForm() : GenreAlbumListsForm("AddTrackGenreAlbumsForm", 350, kMostNewAlbums + 1) {}

    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}

protected:
    bool InitializeBars() override;
    void OpenAlbum(const Kwd::Base::String& albumId) override;
    void OnListFailed(RequestError error) override;
};

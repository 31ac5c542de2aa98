#pragma once

#include "music/form/album_chart_pick_forms.h"

// The album screen's pick forms: the album's loaded tracks, then its loaded similar albums, as the
// album screen left them in the data manager. A ticked track goes as that track; a ticked similar
// album as the whole album to the basket, or as its tracks, fetched, to a user album after the
// ticked tracks.

// Form 26.
class AlbumDetailToMyAlbumForm : public AlbumsToMyAlbumForm {
public:
    AlbumDetailToMyAlbumForm();
    // The history record also names the album.
    HistoryFormData* CreateFormData() const override;
    void RequestImage() override;
    void AddTracksNSimilarAlbumToSelectedMyAlbum(int index);

protected:
    void AddToSelectedMyAlbum(int index) override { AddTracksNSimilarAlbumToSelectedMyAlbum(index); }
    void OnCoverArrived(int index) override;
};

// Form 27: the ticked rows count against the basket's 400 before anything is sent.
class AlbumDetailToBasketForm : public PickToBasketForm {
public:
    AlbumDetailToBasketForm();
    void RequestImage() override;

protected:
    BasketBatch::Item ItemOf(const Kwd::Base::String& trackId) const override;
    BasketBatch::Item ItemOfEntry(const PickedEntry& entry) const override;
    void OnCoverArrived(int index) override;
};

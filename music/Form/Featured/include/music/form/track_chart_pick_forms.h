#pragma once

#include "music/form/catalogue_pick_form.h"

// The track lists' pick forms: the ticked tracks go to the basket one request each, or straight
// into a user album (their records are held; nothing is fetched).

// What a track pick row shows, and the bar's texts for tracks.
bool TrackPickEntry(const Kwd::Base::String& id, PickEntry& entry);
extern const PickList::CountTexts kTrackPickCounts;
constexpr ImageType kTrackPickCover = static_cast<ImageType>(4);

class TracksToBasketForm : public PickToBasketForm {
protected:
    using PickToBasketForm::PickToBasketForm;
    BasketBatch::Item ItemOf(const Kwd::Base::String& id) const override;
};

class TracksToMyAlbumForm : public PickToMyAlbumForm {
public:
    void AddTracksToSelectedMyAlbum(int index);

protected:
    TracksToMyAlbumForm(const char* logTag, const PickFamily& family);
    void AddToSelectedMyAlbum(int index) override { AddTracksToSelectedMyAlbum(index); }
};

// Form 9.
class TopTracksToMyAlbumForm : public TracksToMyAlbumForm {
public:
    TopTracksToMyAlbumForm();
};
// Form 10.
class TopTracksToBasketForm : public TracksToBasketForm {
public:
    TopTracksToBasketForm();
};
// Form 32: its history record also names the artist.
class ArtistTopTracksToMyAlbumForm : public TracksToMyAlbumForm {
public:
    ArtistTopTracksToMyAlbumForm();
    HistoryFormData* CreateFormData() const override;
};
// Form 33: the ticked tracks count against the basket's 400 before anything is sent.
class ArtistTopTracksToBasketForm : public TracksToBasketForm {
public:
    ArtistTopTracksToBasketForm();
};

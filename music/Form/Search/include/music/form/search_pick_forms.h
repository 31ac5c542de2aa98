#pragma once

#include "music/form/album_chart_pick_forms.h"
#include "music/form/track_chart_pick_forms.h"

// The search results ticked (forms 18 to 21): the top results, then the similar ones, as the data
// manager held them for the stored keyword when the form was made; they never search themselves.

// Form 18: the ticked tracks straight into a user album.
class SearchTrackToMyAlbumForm : public TracksToMyAlbumForm {
public:
    SearchTrackToMyAlbumForm();
};
// Form 19: the ticked tracks whose records are held count against the basket's 400 first.
class SearchTrackToBasketForm : public TracksToBasketForm {
public:
    SearchTrackToBasketForm();
};
// Form 20: the ticked albums' tracks fetched into a user album.
class SearchAlbumToMyAlbumForm : public AlbumsToMyAlbumForm {
public:
    SearchAlbumToMyAlbumForm();
};
// Form 21: the ticked albums count against the basket's 400 first.
class SearchAlbumToBasketForm : public AlbumsToBasketForm {
public:
    SearchAlbumToBasketForm();
};

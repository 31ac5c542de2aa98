#pragma once

#include "music/form/album_chart_pick_forms.h"

// The current genre's albums ticked (form 23 to a user album, 24 to the basket): the popular
// albums, then the new releases, as the genre's albums screen left them in the data manager.
class GenreAlbumsToMyAlbumForm : public AlbumsToMyAlbumForm {
public:
    GenreAlbumsToMyAlbumForm();
};

class GenreAlbumsToBasketForm : public AlbumsToBasketForm {
public:
    GenreAlbumsToBasketForm();
};

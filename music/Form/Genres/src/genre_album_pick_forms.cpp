#include "music/form/genre_album_pick_forms.h"

#include "music/data/data_manager.h"

using Kwd::Base::String;

namespace {

int GenreTopCount() { return DataManager::ms_this->GetGenreTopAlbumCount(); }
String GenreTopIdAt(int i) { return DataManager::ms_this->GetGenreTopAlbumID(i); }
int GenreNewCount() { return DataManager::ms_this->GetGenreNewAlbumCount(); }
String GenreNewIdAt(int i) { return DataManager::ms_this->GetGenreNewAlbumID(i); }

const PickFamily kGenreAlbums = {&GenreTopCount,   &GenreTopIdAt,  &AlbumPickEntry, kAlbumPickCover,
                                 kAlbumPickCounts, &GenreNewCount, &GenreNewIdAt};

}  // namespace

GenreAlbumsToMyAlbumForm::GenreAlbumsToMyAlbumForm() : AlbumsToMyAlbumForm("GenreAlbumsToMyAlbumForm", kGenreAlbums) {}

// The ticked albums count against the basket's 400 before any is sent.
GenreAlbumsToBasketForm::GenreAlbumsToBasketForm() : AlbumsToBasketForm("GenreAlbumsToBasketForm", kGenreAlbums, true)
{}

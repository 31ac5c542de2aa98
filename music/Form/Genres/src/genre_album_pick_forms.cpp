#include "music/form/genre_album_pick_forms.h"

#include "music/data/data_manager.h"

using Kwd::Base::String;
using List = DataManager::List;

namespace {

int GenreTopCount() { return DataManager::ms_this->GetListCount(List::GenreTopAlbum); }
String GenreTopIdAt(int i) { return DataManager::ms_this->GetListID(List::GenreTopAlbum, i); }
int GenreNewCount() { return DataManager::ms_this->GetListCount(List::GenreNewAlbum); }
String GenreNewIdAt(int i) { return DataManager::ms_this->GetListID(List::GenreNewAlbum, i); }

const PickFamily kGenreAlbums = {&GenreTopCount,   &GenreTopIdAt,  &AlbumPickEntry, kAlbumPickCover,
                                 kAlbumPickCounts, &GenreNewCount, &GenreNewIdAt};

}  // namespace

GenreAlbumsToMyAlbumForm::GenreAlbumsToMyAlbumForm() : AlbumsToMyAlbumForm("GenreAlbumsToMyAlbumForm", kGenreAlbums) {}

// The ticked albums count against the basket's 400 before any is sent.
GenreAlbumsToBasketForm::GenreAlbumsToBasketForm() : AlbumsToBasketForm("GenreAlbumsToBasketForm", kGenreAlbums, true)
{}

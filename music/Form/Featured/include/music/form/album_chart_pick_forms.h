#pragma once

#include "music/form/catalogue_pick_form.h"
#include "music/form/my_album_batch.h"

// The album lists' pick forms: the ticked albums go to the basket whole, or their tracks, fetched
// first, to a user album.

// What an album pick row shows, and the bar's texts for albums.
bool AlbumPickEntry(const Kwd::Base::String& id, PickEntry& entry);
extern const PickList::CountTexts kAlbumPickCounts;
constexpr ImageType kAlbumPickCover = static_cast<ImageType>(1);

class AlbumsToBasketForm : public PickToBasketForm {
protected:
    // `countTicked`: the ticked albums count against the basket's 400 before anything is sent.
    AlbumsToBasketForm(const char* logTag, const PickFamily& family, bool countTicked = false);
    BasketBatch::Item ItemOf(const Kwd::Base::String& id) const override { return {id, Kwd::Base::String()}; }
};

class AlbumsToMyAlbumForm : public PickToMyAlbumForm {
public:
    Kwd::result OnTerminating() override;
    void AddAlbumsToSelectedMyAlbum(int index);
    const MyAlbumBatch& GetBatch() const { return m_batch; }

protected:
    AlbumsToMyAlbumForm(const char* logTag, const PickFamily& family);
    MyAlbumBatch& Batch() { return m_batch; }
    void AddToSelectedMyAlbum(int index) override { AddAlbumsToSelectedMyAlbum(index); }
    bool Adding() const override { return m_batch.GetPendingCount() > 0; }
    bool OnOwnCompleted(RequestType type, RequestData* data) override;
    bool OnOwnError(RequestType type, RequestError error) override;

private:
    MyAlbumBatch m_batch{kLoadingPopup};
};

// Form 6.
class TopAlbumsToMyAlbumForm : public AlbumsToMyAlbumForm {
public:
    TopAlbumsToMyAlbumForm();
};
// Form 7.
class TopAlbumsToBasketForm : public AlbumsToBasketForm {
public:
    TopAlbumsToBasketForm();
};
// Form 12.
class NewReleasesToMyAlbumForm : public AlbumsToMyAlbumForm {
public:
    NewReleasesToMyAlbumForm();
};
// Form 13.
class NewReleasesToBasketForm : public AlbumsToBasketForm {
public:
    NewReleasesToBasketForm();
};
// Form 15.
class FeaturedAlbumsToMyAlbumForm : public AlbumsToMyAlbumForm {
public:
    FeaturedAlbumsToMyAlbumForm();
};
// Form 16.
class FeaturedAlbumsToBasketForm : public AlbumsToBasketForm {
public:
    FeaturedAlbumsToBasketForm();
};

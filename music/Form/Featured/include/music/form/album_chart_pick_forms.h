#pragma once

#include <vector>

#include "music/form/basket_batch.h"
#include "music/form/my_album_batch.h"
#include "music/form/pick_list_form.h"

// The album list a pick form ticks, as its browse form left it in the data manager.
struct AlbumPickFamily {
    int (*count)();
    Kwd::Base::String (*albumIdAt)(int index);
};

// What the album chart pick forms share: row 0 selects all, row n stands for album n - 1 of the
// family's list with its cover (asked when missing), title and artist; the bar counts albums.
class AlbumPickForm : public PickListForm {
public:
    enum Action { ACTION_ADD = 100, ACTION_CANCEL = 110 };
    enum Element { ELEMENT_SELECT_ALL_TEXT = 300, ELEMENT_ARTIST = 310, ELEMENT_COVER = 320, ELEMENT_TITLE = 300 };
    static constexpr int kLoadingPopup = 1000;

    Kwd::result OnInitializing() override;
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    // Covers not yet downloaded, asked for their rows.
    void RequestImage();

protected:
    AlbumPickForm(const char* logTag, std::span<const RequestType> requests, const wchar_t* titleId,
                  const AlbumPickFamily& family);

    // The album ids of the ticked rows, in the list's order.
    std::vector<Kwd::Base::String> CheckedAlbumIds() const;
    // The own replies of a variant; false leaves them to the covers' handling.
    virtual bool OnOwnCompleted(RequestType, RequestData*) { return false; }
    virtual bool OnOwnError(RequestType, RequestError) { return false; }

private:
    static PickScreen Screen(const wchar_t* titleId);

    AlbumPickFamily m_family;
};

// The ticked albums added to the basket, one request each (the basket takes up to 400 items).
class AlbumsToBasketForm : public AlbumPickForm {
public:
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    int GetPendingCount() const { return m_batch.GetPendingCount(); }

protected:
    AlbumsToBasketForm(const char* logTag, const AlbumPickFamily& family);
    bool OnOwnCompleted(RequestType type, RequestData* data) override;
    bool OnOwnError(RequestType type, RequestError error) override;

private:
    BasketBatch m_batch{kLoadingPopup, L"STR_ALBUMS_NOT_ADDED_TO_BASKET"};
};

// The ticked albums' tracks added to a user album chosen on form 41; the ticks ride in the
// history record meanwhile.
class AlbumsToMyAlbumForm : public AlbumPickForm {
public:
    Kwd::result OnTerminating() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* data) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    void AddAlbumsToSelectedMyAlbum(int index);
    const MyAlbumBatch& GetBatch() const { return m_batch; }

protected:
    AlbumsToMyAlbumForm(const char* logTag, const AlbumPickFamily& family);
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

#pragma once

#include <functional>
#include <vector>

#include "music/form/basket_batch.h"
#include "music/form/pick_list_form.h"

// What a pick row shows of its entry.
struct PickEntry {
    Kwd::Base::String title, artist, coverKey, coverUrl;
};

// The list a pick form ticks, as its browse form left it in the data manager; the functions may
// also read what the form took of it when it was made (the search results' groups).
struct PickFamily {
    std::function<int()> count;
    std::function<Kwd::Base::String(int index)> idAt;
    // False when the data manager holds no record of the id.
    bool (*entry)(const Kwd::Base::String& id, PickEntry& entry);
    ImageType coverType;
    PickList::CountTexts counts;
    // A second group of entries after the first (a genre's new releases after its popular
    // albums, an album's similar albums after its tracks); none when empty.
    std::function<int()> count2 = nullptr;
    std::function<Kwd::Base::String(int index)> idAt2 = nullptr;
    // The second group's rows when its entries are of another kind (an album's similar albums
    // after its tracks); the first group's `entry` when null.
    bool (*entry2)(const Kwd::Base::String& id, PickEntry& entry) = nullptr;

    // Both groups, one after the other: entry i of the whole is in the first group below count().
    int Total() const { return count() + (count2 != nullptr ? count2() : 0); }
    Kwd::Base::String IdAt(int index) const
    {
        const int first = count();
        return index < first ? idAt(index) : idAt2 != nullptr ? idAt2(index - first) : Kwd::Base::String();
    }
    bool InSecondGroup(int index) const { return index >= count(); }
    // What row `index` of the whole shows; false without a record.
    bool EntryAt(int index, PickEntry& shown) const
    {
        const auto read = InSecondGroup(index) && entry2 != nullptr ? entry2 : entry;
        return read(IdAt(index), shown);
    }
};

// A ticked entry and the group it is in.
struct PickedEntry {
    Kwd::Base::String id;
    bool second;
};

// What the catalogue pick forms share: row 0 selects all, row n stands for entry n - 1 of the
// family's list (its first group, then its second) with its cover (asked when missing), title and
// artist; the bar counts the ticks of both groups.
class CataloguePickForm : public PickListForm {
public:
    enum Action { ACTION_ADD = 100, ACTION_CANCEL = 110 };
    enum Element { ELEMENT_TEXT = 300, ELEMENT_ARTIST = 310, ELEMENT_COVER = 320 };
    static constexpr int kLoadingPopup = 1000;

    Kwd::result OnInitializing() override;
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    // Covers not yet downloaded, asked for their rows.
    virtual void RequestImage();

protected:
    CataloguePickForm(const char* logTag, std::span<const RequestType> requests, const wchar_t* titleId,
                      const PickFamily& family);

    // The ids of the ticked rows, in the list's order.
    std::vector<Kwd::Base::String> CheckedIds() const;
    // The same with the group of each.
    std::vector<PickedEntry> CheckedEntries() const;
    // A cover came for the image index the form asked with; by default the index is the entry's.
    virtual void OnCoverArrived(int index) { RefreshRow(index + 1); }
    const PickFamily& Family() const { return m_family; }
    // The own replies of a variant; false leaves them to the covers' handling.
    virtual bool OnOwnCompleted(RequestType, RequestData*) { return false; }
    virtual bool OnOwnError(RequestType, RequestError) { return false; }

private:
    static PickScreen Screen(const wchar_t* titleId, const PickList::CountTexts& counts);

    PickFamily m_family;
};

// The ticked entries added to the basket, one request each.
class PickToBasketForm : public CataloguePickForm {
public:
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    int GetPendingCount() const { return m_batch.GetPendingCount(); }

protected:
    // `countTicked`: the ticked entries count against the basket's 400 before anything is sent;
    // otherwise only a basket over its 400 refuses.
    PickToBasketForm(const char* logTag, const PickFamily& family, const wchar_t* refusedTextId, bool countTicked);
    // The add of an entry: the whole album, or one track of its release.
    virtual BasketBatch::Item ItemOf(const Kwd::Base::String& id) const = 0;
    // The same where the group tells the kind; an item without a release is not sent.
    virtual BasketBatch::Item ItemOfEntry(const PickedEntry& entry) const { return ItemOf(entry.id); }
    bool OnOwnCompleted(RequestType type, RequestData* data) override;
    bool OnOwnError(RequestType type, RequestError error) override;

private:
    BasketBatch m_batch;
    bool m_bCountTicked;
};

// The ticked entries' tracks added to a user album chosen on form 41; the ticks ride in the
// history record meanwhile.
class PickToMyAlbumForm : public CataloguePickForm {
public:
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* data) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

protected:
    using CataloguePickForm::CataloguePickForm;
    // The user album at `index` was chosen: the ticked entries' tracks go to it.
    virtual void AddToSelectedMyAlbum(int index) = 0;
    // Whether an add is under way (the choice is not offered again meanwhile).
    virtual bool Adding() const { return false; }
};

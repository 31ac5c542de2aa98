#pragma once

#include <vector>

#include "kwd/base/string.h"
#include "music/request/request_data.h"

class BaseForm;

// The adds of a pick form's ticked rows, sent to the basket at once under the loading popup. Each
// answer is counted, the refused ones apart; the last closes the popup, leaves the tooltip for the
// form below (added, or how many were not) and goes back to it.
class BasketBatch {
public:
    // One add: a whole album when the track id is empty.
    struct Item {
        Kwd::Base::String albumId;
        Kwd::Base::String trackId;
    };

    // `refusedTextId` formats the number of refused adds.
    BasketBatch(int popupId, const wchar_t* refusedTextId) : m_iPopupId(popupId), m_refusedTextId(refusedTextId) {}

    // Sends every item under the popup; false, with nothing shown or sent, when there is none or
    // a batch is still answered.
    bool Start(BaseForm& form, const std::vector<Item>& items);
    // A reply of an add (request type 17); the last one finishes the batch. Replies outside a
    // batch are not this form's.
    void OnAnswer(bool failed);
    bool Running() const { return m_iPendingCount > 0; }
    int GetPendingCount() const { return m_iPendingCount; }

private:
    int m_iPopupId;
    const wchar_t* m_refusedTextId;
    int m_iPendingCount = 0;
    int m_iFailedCount = 0;
};

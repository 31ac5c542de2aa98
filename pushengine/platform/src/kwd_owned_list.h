// A platform list handed to us with its elements ("...N" calls): freed, elements and all, when
// the holder goes.
#pragma once

#include "kwd/base/collection/interfaces.h"

class KwdOwnedList {
public:
    explicit KwdOwnedList(Kwd::Base::Collection::IList* list = nullptr) : list_(list) {}
    ~KwdOwnedList() { reset(nullptr); }
    KwdOwnedList(const KwdOwnedList&) = delete;
    KwdOwnedList& operator=(const KwdOwnedList&) = delete;

    void reset(Kwd::Base::Collection::IList* list)
    {
        if (list_) {
            list_->RemoveAll(true);
            delete list_;
        }
        list_ = list;
    }
    Kwd::Base::Collection::IList* release()
    {
        Kwd::Base::Collection::IList* list = list_;
        list_ = nullptr;
        return list;
    }
    Kwd::Base::Collection::IList* get() const { return list_; }
    int count() const { return list_ ? list_->GetCount() : 0; }

private:
    Kwd::Base::Collection::IList* list_;
};

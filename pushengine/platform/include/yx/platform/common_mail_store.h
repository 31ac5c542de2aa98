// The mail store of the phone: message, folder, keyword and conversation databases. Until
// their own item, it opens nothing and holds only what it was asked to keep.
#pragma once

#include "yx/base/result.h"

class YxClientContext;

class YxCommonClientMailStore {
public:
    YxCommonClientMailStore(YxClientContext* context, bool keywordIndex, bool conversations)
        : context_(context), keywordIndex_(keywordIndex), conversations_(conversations)
    {}
    virtual ~YxCommonClientMailStore() = default;
    YxCommonClientMailStore(const YxCommonClientMailStore&) = delete;
    YxCommonClientMailStore& operator=(const YxCommonClientMailStore&) = delete;

    virtual YxResult initialize() { return yx::kOk; }
    YxClientContext* getContext() const { return context_; }
    bool hasKeywordIndex() const { return keywordIndex_; }
    bool hasConversations() const { return conversations_; }

private:
    YxClientContext* context_;
    bool keywordIndex_;
    bool conversations_;
};

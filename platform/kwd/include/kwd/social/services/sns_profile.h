#pragma once

#include <vector>

#include "kwd/base/string.h"

namespace Kwd::Social::Services {

// One person on an SNS provider as the gateway reports them.
class SnsProfile : public Base::Object {
public:
    SnsProfile(const Base::String& serviceProvider, const Base::String& userId, const Base::String& name)
        : provider_(serviceProvider), userId_(userId), name_(name)
    {}
    Base::String GetServiceProvider() const { return provider_; }
    Base::String GetSnsUserId() const { return userId_; }
    Base::String GetDisplayName() const { return name_; }
    const std::vector<Base::String>& GetEmailAddresses() const { return emails_; }
    const std::vector<Base::String>& GetPhoneNumbers() const { return phones_; }
    const std::vector<Base::String>& GetPhotoUrls() const { return photoUrls_; }
    void AddEmailAddress(const Base::String& email) { emails_.push_back(email); }
    void AddPhoneNumber(const Base::String& number) { phones_.push_back(number); }
    void AddPhotoUrl(const Base::String& url) { photoUrls_.push_back(url); }

private:
    Base::String provider_;
    Base::String userId_;
    Base::String name_;
    std::vector<Base::String> emails_;
    std::vector<Base::String> phones_;
    std::vector<Base::String> photoUrls_;
};

// Which page of a long answer to ask for: pages count from 1.
class SnsPagingParam : public Base::Object {
public:
    SnsPagingParam() = default;
    // E_INVALID_ARG for fewer than one item per page.
    result Construct(int itemsPerPage);
    int GetItemsPerPage() const { return itemsPerPage_; }
    int GetPageNo() const { return page_; }
    // Moves to the next page: E_INVALID_STATE before Construct, E_OUT_OF_RANGE when no page
    // follows the one the last answer came from.
    result Next();
    // The gateway's note of whether a page follows this one.
    void SetHasNextPage(bool hasNext) { hasNext_ = hasNext; }

private:
    int itemsPerPage_ = 0;
    int page_ = 1;
    bool hasNext_ = false;
};

// A post for a wall: the message, and optionally a title, summary, link and attachments.
class SnsPostInfo : public Base::Object {
public:
    void SetTarget(const Base::String& userId) { target_ = userId; }
    void SetMessage(const Base::String& message) { message_ = message; }
    void SetTitle(const Base::String& text, const Base::String& url)
    {
        title_ = text;
        titleUrl_ = url;
    }
    void SetSummary(const Base::String& summary) { summary_ = summary; }
    void SetLink(const Base::String& text, const Base::String& url)
    {
        linkText_ = text;
        linkUrl_ = url;
    }
    void AttachImage(const Base::String& url) { images_.push_back(url); }
    void AttachFlash(const Base::String& pageUrl, const Base::String& sourceUrl)
    {
        flashes_.push_back(pageUrl);
        flashes_.push_back(sourceUrl);
    }

    // Empty: the user's own wall.
    Base::String GetTarget() const { return target_; }
    Base::String GetMessage() const { return message_; }
    Base::String GetTitle() const { return title_; }
    Base::String GetTitleUrl() const { return titleUrl_; }
    Base::String GetSummary() const { return summary_; }
    Base::String GetLinkText() const { return linkText_; }
    Base::String GetLinkUrl() const { return linkUrl_; }
    const std::vector<Base::String>& GetImages() const { return images_; }
    // Page and source URL of each flash attachment, in turn.
    const std::vector<Base::String>& GetFlashes() const { return flashes_; }

private:
    Base::String target_;
    Base::String message_;
    Base::String title_;
    Base::String titleUrl_;
    Base::String summary_;
    Base::String linkText_;
    Base::String linkUrl_;
    std::vector<Base::String> images_;
    std::vector<Base::String> flashes_;
};

}  // namespace Kwd::Social::Services

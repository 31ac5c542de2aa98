#include "app/user_info.h"

#include <vector>

namespace Vexel {

namespace {
Kwd::Base::String Joined(const std::vector<Kwd::Base::String>& entries)
{
    Kwd::Base::String text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            text.Append(L'^');
        }
        text.Append(entries[i]);
    }
    return text;
}
}  // namespace

UserInfo::UserInfo(const Kwd::Base::String& emails, const Kwd::Base::String& phones, UserSource source)
    : emails_(emails), phones_(phones), source_(source)
{}

UserInfo::UserInfo(const Kwd::Base::String& emails, const Kwd::Base::String& phones, UserSource source,
                   const Kwd::Base::String& photoUrl)
    : emails_(emails), phones_(phones), source_(source), photoUrl_(photoUrl)
{}

std::unique_ptr<UserInfo> UserInfo::FromSnsProfileN(const Kwd::Social::Services::SnsProfile& profile)
{
    if (profile.GetEmailAddresses().empty() || profile.GetPhoneNumbers().empty()) {
        return nullptr;
    }
    const auto& photos = profile.GetPhotoUrls();
    return std::make_unique<UserInfo>(Joined(profile.GetEmailAddresses()), Joined(profile.GetPhoneNumbers()),
                                      USER_SOURCE_FACEBOOK, photos.empty() ? Kwd::Base::String() : photos.front());
}

}  // namespace Vexel

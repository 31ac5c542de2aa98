#pragma once

#include <string>
#include <vector>

#include "kwd/result.h"

// The device's social services as a host scripts them. Apps' calls are answered from this
// state on a later turn of their loop; each service can be made to answer with an error
// instead (E_SNS_NETWORK_ERROR, E_SNS_SERVER_ERROR, ...). The state is forgotten when another
// device opens.
namespace Kwd::Host {

enum class SocialService { SnsGateway, Buddy, Profile, Privacy, SnsAuthenticator };

// Answers of `service` after this call carry `r` (E_SUCCESS: they come from the state again).
void FailSocialCalls(SocialService service, result r);

struct SocialPerson {
    std::string userId;
    std::string name;
    std::string phoneNumber;  // empty: none
    std::string email;        // empty: none
    std::string photoUrl;     // empty: none
};

// The user's friends on an SNS provider ("facebook", ...), in the order pages give them;
// the user is then signed in to that provider.
void SetSnsBuddies(const std::string& serviceProvider, const std::vector<SocialPerson>& friends);
// Whether the device keeps a sign-in to the provider (its stored authentication result, in
// the device's sns.ini; at first those the profile's [sns] section names with "provider=1").
void SetSnsSignedIn(const std::string& serviceProvider, bool signedIn);
bool SnsSignedIn(const std::string& serviceProvider);
// The one account the provider lets the gateway's SignIn in with.
void SetSnsAccount(const std::string& serviceProvider, const std::string& loginId, const std::string& password);
// The user's buddies who use the app, and the members the profile service knows besides.
void SetBuddies(const std::vector<SocialPerson>& buddies);
void SetSocialMembers(const std::vector<SocialPerson>& members);
// The user's own profile (its userId is the account's) and profile exposure level.
void SetMyProfile(const SocialPerson& me);
SocialPerson MyProfile();
void SetProfileExposureLevel(int level);
int ProfileExposureLevel();
// The buddy requests others sent the user, oldest first.
void SetReceivedBuddyRequests(const std::vector<SocialPerson>& requesters);
// Ids to whom the user sent buddy requests, oldest first.
std::vector<std::string> SentBuddyRequests();

}  // namespace Kwd::Host

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/per_device.h"
#include "kwd/base/string.h"
#include "kwd/host/social.h"
#include "runtime/answer_queue.h"

namespace Kwd::Internal {

// What the host scripted for the device's social services, and what apps changed in it.
struct SocialState {
    result failures[5] = {E_SUCCESS, E_SUCCESS, E_SUCCESS, E_SUCCESS, E_SUCCESS};
    std::map<std::string, std::vector<Host::SocialPerson>> snsFriends;
    std::map<std::string, std::pair<std::string, std::string>> snsAccounts;  // login id, password
    std::vector<Host::SocialPerson> buddies;
    std::vector<Host::SocialPerson> members;
    Host::SocialPerson me;
    int exposureLevel = 1;
    std::vector<std::string> sentRequests;
    std::vector<Host::SocialPerson> receivedRequests;
    unsigned long posts = 0;

    result& FailureOf(Host::SocialService service) { return failures[static_cast<int>(service)]; }
};

PerDevice<SocialState>& TheSocialState();

// Whether the user is signed in to the provider: as the device keeps it (sns.ini, which
// every process of the device shares and which outlives runs), else as the profile's [sns]
// section says ("facebook=1").
bool SnsSignedInNow(const std::string& provider);
// Keeps the sign-in (or its absence) for the device; a failed write (E_STORAGE_FULL, ...)
// changes nothing.
result StoreSnsSignIn(const std::string& provider, bool signedIn);

// The injected failure of `service`, E_SUCCESS when none.
result SocialFailure(Host::SocialService service);

// Which of `count` items page `pageNo` (from 1) of `perPage` items holds.
struct Page {
    std::size_t first;
    std::size_t end;
    int totalPages;
    bool hasNext;
};
Page PageOf(std::size_t count, int pageNo, int perPage);

// The texts an answer carries with its result: empty on success.
Base::String ErrorCodeOf(result r);
Base::String ErrorMessageOf(result r);

}  // namespace Kwd::Internal

#pragma once

#include "engine/gostra_eng_interface.h"
#include "kwd/base/string.h"
#include "protocol/gostra_req.h"
#include "protocol/gostra_resp.h"

// The store's login as both the forms and the automatic sign-in make it: the request built
// from the platform account, and what its answer leaves in the configuration.
namespace GostraLoginExchange {

inline constexpr int kLoginIdProperty = 1;
inline constexpr int kBirthDateProperty = 2;
inline constexpr int kPasswordProperty = 3;

// A value of the platform account; empty when it has none.
Kwd::Base::String Identity(int property);
// The login of the platform account (password escaped once, no card information asked);
// false, with `login` untouched, when the account has no id or no password.
bool MakeLoginRequest(CGostraReqSpecLogin& login);
// The membership registration of the platform account for this user id: its id, the
// password escaped once (twice over, as password and repeat), the birth date (eight digits)
// split as year, month and day, the e-mail check on.
void MakeJoinRegisterRequest(CGostraReqSpecJoinRegister& join, const Kwd::Base::String& userId);
// Tells the store server this device takes web downloads under the push registration id;
// false (logged), with `request` untouched, without configuration or registration id.
bool MakeRegisterWebOTAServiceRequest(CGostraReqSpecRegisterWebOTAService& request);
// Keeps a successful login answer: signed in, user id, age, name check, auto sign-in on;
// with a known age and the smart flag, the user's recommendation values go to `engine`.
result StoreLoginAnswer(const CGostraRespSpecBase& response, CGostraEngInterface* engine);

}  // namespace GostraLoginExchange

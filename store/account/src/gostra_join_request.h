#pragma once

#include "protocol/gostra_req.h"
#include "protocol/gostra_resp.h"
#include "shell/gostra_view_param.h"

// One number in a format of at most 255 characters ("%d", "%02d").
Kwd::Base::String GostraFormatted(const wchar_t* format, int value);

// The account half of a joinRegister from the join forms' parameters: the user id when
// present, e-mail id, password twice, the birth date as "%02d" day and month and "%d" year,
// the e-mail consent. False (logged, `join` partly set) on the first key missing.
bool GostraMakeJoinFromParams(const GostraViewParam& params, CGostraReqSpecJoinRegister& join);

// What a joinRegister answer leaves in the configuration: signed in with its user id and
// the Shetab page's address, automatic sign-in on (saved), card information needed or not.
result GostraStoreJoinAnswer(const CGostraRespSpecBase* response, bool cardStillNeeded);

#pragma once

#include "protocol/gostra_req.h"
#include "shell/gostra_view_param.h"

// The card of a card form's parameters as creditCardRegister and the card-asking login send
// it: type, number, expiry year and month as stored (decimal, no leading zero), code.
// Failed (logged, `request` untouched) on the first key that cannot be read.
result GostraSetStoredCard(const GostraViewParam& params, CGostraReqSpecCreditCardRegister& request);

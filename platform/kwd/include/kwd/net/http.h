#pragma once

// Kwd::Net::Http: sessions and transactions over the host's network.
#include "kwd/net/http/http_header.h"
#include "kwd/net/http/http_request.h"
#include "kwd/net/http/http_response.h"
#include "kwd/net/http/http_session.h"
#include "kwd/net/http/http_transaction.h"
#include "kwd/net/http/http_types.h"

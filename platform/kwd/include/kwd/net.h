#pragma once

// Kwd::Net: addresses, network accounts and connections, sockets, HTTP.
#include "kwd/net/bluetooth/bluetooth.h"
#include "kwd/net/dns.h"
#include "kwd/net/end_point.h"
#include "kwd/net/http.h"
#include "kwd/net/net_connection.h"
#include "kwd/net/socket.h"
#include "kwd/net/wifi_manager.h"

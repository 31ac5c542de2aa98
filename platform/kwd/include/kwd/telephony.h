#pragma once

// Kwd::Telephony: the cellular network's status and its events, the SIM card, the current call.
#include "kwd/telephony/call_manager.h"
#include "kwd/telephony/network_manager.h"
#include "kwd/telephony/sim_info.h"

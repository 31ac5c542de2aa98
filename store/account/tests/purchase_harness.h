#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account_harness.h"

// A signed-in phone whose SIM reports a number, an IMSI and an operator, for the purchase
// helpers and the billing form; its packet-data accounts are "internet" and "OPERATOR.APN".
ShellSetup PurchaseSetup(const std::string& operatorName = "Tarvine", const std::string& msisdn = "+821055501234");

// What a helper's observer heard, in order: "agree:TEXT", "confirm:TEXT", "key:TEXT" and the
// final "status:STATE:ERRORCODE".
struct HelperRecord {
    std::vector<std::string> events;
    int finalState = -1;
    int errorCode = 0;
    // The final response's download address (purchases) or "".
    std::string downloadUri;
    bool successYn = false;
    int reports = 0;
};

// Waits until the store's engine has no document in flight, the loops are idle and the SMS
// reports are out.
void SettlePurchase(AccountShell& account);

// One scripted document answer with these values and this error code.
nlohmann::json AnswerWithError(const std::vector<std::pair<std::string, std::string>>& values, int errorCode);
// `count` answers that close the connection unanswered.
nlohmann::json Drops(int count);
// The parameters of a decoded request as "name=value" lines.
std::vector<std::string> ParamLines(const nlohmann::json& request);

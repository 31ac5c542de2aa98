#include "purchase_harness.h"

ShellSetup PurchaseSetup(const std::string& operatorName, const std::string& msisdn)
{
    ShellSetup setup = AccountSetup();
    setup.sim = false;
    setup.profile += "[sim]\nmcc=450\nmnc=5\nmsisdn=" + msisdn + "\nimsi=450051234567890\noperator=" + operatorName +
                     "\n[accounts]\ninternet=1:1\nOPERATOR.APN=2:1\n";
    return setup;
}

nlohmann::json AnswerWithError(const std::vector<std::pair<std::string, std::string>>& values, int errorCode)
{
    nlohmann::json answer = OneAnswer(values);
    answer[0]["errorCode"] = errorCode;
    return answer;
}

nlohmann::json Drops(int count)
{
    nlohmann::json answers = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        answers.push_back({{"kind", "drop"}});
    }
    return answers;
}

std::vector<std::string> ParamLines(const nlohmann::json& request)
{
    std::vector<std::string> lines;
    for (const auto& pair : request["document"]["params"]) {
        lines.push_back(pair[0].get<std::string>() + "=" + pair[1].get<std::string>());
    }
    return lines;
}

void SettlePurchase(AccountShell& account)
{
    for (int round = 0; round < 2; ++round) {
        account.shell.WaitFor([&] {
            bool busy = true;
            account.shell.OnApp([&] { busy = GostraViewManager::Existing()->EngInterface()->HasDocumentRequests(); });
            return !busy;
        });
        account.shell.Settle();
    }
}

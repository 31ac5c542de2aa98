#include "kwdhost/ini_judge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kwdhost/lent_server.h"
#include "kwdhost/server_process.h"

namespace kwdhost {

IniJudgement JudgeIni(const std::string& path, const std::string& code, bool interpolation,
                      const std::vector<std::string>& args, std::chrono::milliseconds wait)
{
    const LentServer judge({KWDHOST_PYTHON, KWDHOST_INI_JUDGE});
    const nlohmann::json told = nlohmann::json::parse(judge.Info(), nullptr, false);
    const int port = told.is_object() ? told.value("control", 0) : 0;
    const nlohmann::json request{
        {"cmd", "run"}, {"file", path}, {"interpolation", interpolation}, {"code", code}, {"args", args}};
    const auto asked = std::chrono::steady_clock::now();
    const nlohmann::json answer = nlohmann::json::parse(ExchangeLine(port, request.dump(), wait), nullptr, false);
    IniJudgement judged;
    if (!answer.is_object()) {
        // A wait that ran out ends within a millisecond of it (the poll counts whole ones).
        judged.error = std::chrono::steady_clock::now() - asked < wait * 9 / 10
                           ? "the judge ended without answering"
                           : "the judge gave no answer in " + std::to_string(wait.count()) + " ms";
        ADD_FAILURE() << "configparser's judge of " << path << ": " << judged.error;
        return judged;
    }
    judged.ok = answer.value("ok", false);
    judged.out = answer.value("out", "");
    judged.error = answer.value("error", "");
    return judged;
}

}  // namespace kwdhost

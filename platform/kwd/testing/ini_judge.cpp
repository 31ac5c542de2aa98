#include "kwdhost/ini_judge.h"

#include <nlohmann/json.hpp>

#include "kwdhost/lent_server.h"
#include "kwdhost/server_process.h"

namespace kwdhost {

IniJudgement JudgeIni(const std::string& path, const std::string& code, bool interpolation,
                      const std::vector<std::string>& args)
{
    const LentServer judge({KWDHOST_PYTHON, KWDHOST_INI_JUDGE});
    const nlohmann::json told = nlohmann::json::parse(judge.Info(), nullptr, false);
    const int port = told.is_object() ? told.value("control", 0) : 0;
    const nlohmann::json request{
        {"cmd", "run"}, {"file", path}, {"interpolation", interpolation}, {"code", code}, {"args", args}};
    const nlohmann::json answer = nlohmann::json::parse(ExchangeLine(port, request.dump()), nullptr, false);
    IniJudgement judged;
    if (!answer.is_object()) {
        judged.error = "the judge did not answer";
        return judged;
    }
    judged.ok = answer.value("ok", false);
    judged.out = answer.value("out", "");
    judged.error = answer.value("error", "");
    return judged;
}

}  // namespace kwdhost

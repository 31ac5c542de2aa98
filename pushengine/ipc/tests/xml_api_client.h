// The small asyncio client of the XML API server (judges/xml_api_client.py): one run of it
// against a port, with what each of its connections read and which ones the server closed.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "yx/testing/judge_host.h"

namespace yx::test {

inline nlohmann::json runXmlApiClient(uint16_t port, nlohmann::json question)
{
    question["port"] = port;
    const JudgeRun judged = runJudge(std::string(YX_IPC_JUDGES_DIR) + "/xml_api_client.py", {}, question.dump());
    EXPECT_EQ(judged.exitStatus, 0) << judged.out;
    nlohmann::json answer = nlohmann::json::parse(judged.out, nullptr, false);
    EXPECT_EQ(answer.value("bad", nlohmann::json::array()), nlohmann::json::array())
        << "documents the judge could not read";
    return answer;
}

}  // namespace yx::test

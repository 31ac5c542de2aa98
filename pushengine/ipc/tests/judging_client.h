// The judging client (tools/yxipc's `client --control`, one process a test program) that
// speaks to the engine's IPC servers in either framing and judges every packet they write,
// the typed values its orders are written in, and a command adapter for the tests' rows.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kwdhost/host.h"
#include "kwdhost/server_process.h"
#include "yx/ipc/server_adapter.h"

namespace yx::test {

using nlohmann::json;

// Commands that show the dispatcher's and the pending answers' rows.
class TestAdapter : public YxDeviceIPCServerAdapter {
public:
    static constexpr YxIPCFunctionDesc kFunctions[] = {
        yx::ipc::describe(u"Pair", YxIPCParamDesc{YX_TYPE_SHORT, 0}, YxIPCParamDesc{YX_TYPE_STRING, 0}),
        yx::ipc::describe(u"Any", YxIPCParamDesc{Yx_IPC_TYPE_ANY, 0}),
        yx::ipc::describe(u"Queue", YxIPCParamDesc{YX_TYPE_INTEGER, 0}),
        yx::ipc::describe(u"Group", YxIPCParamDesc{YX_TYPE_INT_ARRAY_MAP, 0}),
        yx::ipc::describe(u"Ungroup", YxIPCParamDesc{YX_TYPE_INT_ARRAY_MAP, 0}),
        yx::ipc::describe(u"AddAccount", YxIPCParamDesc{Yx_IPC_TYPE_ANY, 0}),
    };
    TestAdapter(YxClientContext* context, const char16_t* name) : YxDeviceIPCServerAdapter(context, name)
    {
        setFunctionTable(kFunctions, sizeof kFunctions / sizeof kFunctions[0]);
    }

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override
    {
        const std::u16string name(function.c_str());
        if (name == u"Pair" || name == u"Any" || name == u"AddAccount") {
            result = params;
        } else if (name == u"Queue") {
            return createPendingTaskResponse(static_cast<uint32_t>(params.getIntAt(0, 0)), YxObject(), result);
        } else {
            YxObject map = YxIntArrayMap(params.getAt(0)).deepClone();
            applyGroupToKeys(map, 0x420, name == u"Ungroup", 1, 1023);
            result = map;
        }
        return YxError::ok();
    }
};

class JudgingClient {
public:
    JudgingClient()
        : process_({"/usr/bin/env", "PYTHONPATH=" YX_IPC_DIR, VORN_SYSTEM_PYTHON, "-m", "yxipc", "client", "--control",
                    "--lifetime", "900"})
    {
        control_ = json::parse(process_.FirstLine(), nullptr, false).value("control", 0);
    }
    json order(const json& request)
    {
        const std::string line = kwdhost::ExchangeLine(control_, request.dump());
        json answer = json::parse(line, nullptr, false);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << request.dump() << " -> " << line;
        return answer;
    }

    int connect(uint16_t port, const std::string& framing, const std::string& host)
    {
        return order({{"op", "connect"}, {"port", port}, {"framing", framing}, {"host", host}}).value("conn", 0);
    }
    // Sends a request and waits for its answer (or anything else that matches). Every request
    // is answered, so the wait is bounded only against a hang: a loaded machine once took
    // over five seconds to answer a packet-sized list that takes a fifth of one alone.
    json ask(int conn, const std::string& cmd, const json& data, const json& extra = json::object())
    {
        json request = {{"op", "send"}, {"conn", conn}, {"cmd", cmd}, {"data", data}, {"id", ++lastId_}, {"token", 7}};
        request.update(extra);
        const int since = order(request)["sent"];
        return waitFor(conn, {{"id", lastId_}}, since, static_cast<int>(kwdhost::kDefaultCap.count()));
    }
    json waitFor(int conn, const json& match, int since = 0, int timeoutMillis = 5000)
    {
        return order(
            {{"op", "wait"}, {"conn", conn}, {"match", match}, {"since", since}, {"timeout", timeoutMillis}})["packet"];
    }
    json packets(int conn) { return order({{"op", "packets"}, {"conn", conn}})["packets"]; }
    bool closedByEngine(int conn, int timeoutMillis = 5000)
    {
        return order({{"op", "closed"}, {"conn", conn}, {"timeout", timeoutMillis}})["closed"];
    }
    void close(int conn) { order({{"op", "close"}, {"conn", conn}}); }
    json violations() { return order({{"op", "violations"}})["violations"]; }

private:
    kwdhost::ServerProcess process_;
    int control_ = 0;
    // Above the ids the tests write out themselves.
    int lastId_ = 1000;
};

// One judging client for every test of a suite built on `Base`, started before its first.
template <typename Base>
class WithJudgingClient : public Base {
protected:
    using Base::Base;
    static void SetUpTestSuite() { client_ = new JudgingClient; }
    static void TearDownTestSuite()
    {
        delete client_;
        client_ = nullptr;
    }
    static JudgingClient& client() { return *client_; }

private:
    static inline JudgingClient* client_ = nullptr;
};

// The typed values of the client's orders.
inline json list(const std::vector<json>& items = {}) { return {{"t", "list"}, {"v", items}}; }
inline json str(const std::string& text) { return {{"t", "string"}, {"v", text}}; }
inline json num(const std::string& type, long long v) { return {{"t", type}, {"v", v}}; }
inline json null() { return {{"t", "null"}}; }
inline json shortOf(int v) { return num("short", v); }
inline json intMap(const std::vector<std::pair<long long, json>>& entries)
{
    json items = json::array();
    for (const auto& [key, value] : entries)
        items.push_back({{"key", key}, {"v", value}});
    return {{"t", "int-map"}, {"v", items}};
}
inline json strings(const std::vector<std::string>& texts)
{
    std::vector<json> items;
    for (const std::string& text : texts)
        items.push_back(str(text));
    return list(items);
}
// The value under the key of a typed int map, or null json when it has none.
inline json valueAt(const json& map, long long key)
{
    for (const json& entry : map.value("v", json::array()))
        if (entry.value("key", -1LL) == key)
            return entry["v"];
    return json();
}

inline json resultOf(const json& packet) { return packet.value("result", json::object()); }

// Bytes in Base64, as a directory's contact ids travel in the requests.
inline std::string base64Of(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

}  // namespace yx::test

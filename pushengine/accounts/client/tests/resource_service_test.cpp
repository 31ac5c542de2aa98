// The resource service of an account logged in at the test relay, whose resource server
// (tools/yxrelay/yxrelay/yxresource.py) holds the resources and answers as the test switches
// it: the stored image is read back by Pillow, every failure ends the task with its error, and
// a stored file is only ever replaced whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "account_road.h"
#include "kwd/host/write_faults.h"
#include "yx/api/resource_api.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/resource_service.h"
#include "yx/stores/replaced_file.h"

namespace yx::test {
namespace {

using Resources = YxClientResourceService;
constexpr uint32_t kServerNoc = 15, kServerHost = 7;

// The end of each watched task: its state, the path it answered and its error.
struct TaskEnd {
    uint8_t state = 0;
    std::string path;
    int32_t code = 0;
    uint32_t result = 0;
};

class TaskEnds : public YxClientObserver {
public:
    void handleTaskCompletion(YxClientTask* task) override
    {
        if (task->type != Resources::kGetInfoTask && task->type != Resources::kGetDataTask)
            return;
        TaskEnd end;
        end.state = task->state;
        const YxObject response = task->getTaskResponseData();
        end.path = response.getType() == YX_TYPE_STRING ? utf8(YxString(response)) : "<none>";
        const YxError error = task->getError();
        if (!error.isNull()) {
            end.code = error.getCode();
            end.result = static_cast<uint32_t>(error.getResult());
        }
        ends[task->id] = end;
    }
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    std::map<uint32_t, TaskEnd> ends;
};

std::string readHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string bytesOfHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

class ResourceRoad : public AccountRoad {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(hostPath("/Home/acct"));
        AccountRoad::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            ctx().dataFolder = u"/Home/acct/";
            context->addClientObserver(&ends);
        });
        // The resource server's traffic runs under the relay's key, as the relay's own does.
        std::string key;
        ui([&] {
            YxResult r = yx::kOk;
            if (YxEndpointInfo* relayEndpoint = transport().getTransportSettings()->getEndpointInfo(0, nullptr, &r)) {
                key = hex(relayEndpoint->getKey());
                relayEndpoint->release();
            }
        });
        ASSERT_TRUE(relay
                        .require({{"op", "endpoint"},
                                  {"peer", relayAddress(kServerNoc, kServerHost, 0)},
                                  {"instance", id},
                                  {"key", key},
                                  {"chain", {32, 64, 97}}})
                        .has_value());
        startService();
    }
    void TearDown() override
    {
        ui([&] { context->removeClientObserver(&ends); });
        AccountRoad::TearDown();
    }
    void startService()
    {
        ui([&] { ASSERT_EQ(account().setServiceState(Resources::kServiceId, 1), yx::kOk); });
        settle();
        settle();
        ui([&] { service = dynamic_cast<Resources*>(account().getActiveServiceById(Resources::kServiceId)); });
        ASSERT_NE(service, nullptr);
    }
    // The relay holds the resource and answers the next requests as `mode` says.
    void serve(const std::string& mode, const std::string& baseId = "42", const std::string& type = "image/png",
               const std::string& data = "")
    {
        nlohmann::json resource{{"base_id", baseId}, {"data", hexOfText(data)}};
        if (!type.empty())
            resource["type"] = type;
        ASSERT_TRUE(relay.require({{"op", "resource"}, {"mode", mode}, {"resources", {resource}}}).has_value());
    }
    uint32_t ask(const char16_t* baseId, std::initializer_list<const char16_t*> types = {u"image/png"})
    {
        uint32_t task = 0;
        ui([&] {
            YxObjectList accepted;
            for (const char16_t* type : types)
                accepted.add(YxString(type));
            task = YxResourceGetInfo(service, YxString(baseId), YxString(u"prov-1"), YxString(u"en_GB"), accepted);
        });
        EXPECT_NE(task, YxClientTaskProcessor::kNoTask);
        return task;
    }
    TaskEnd awaitEnd(uint32_t task)
    {
        TaskEnd end;
        bool done = false;
        waitUntil([&] {
            ui([&] {
                const auto found = ends.ends.find(task);
                done = found != ends.ends.end();
                if (done)
                    end = found->second;
            });
            return done;
        });
        EXPECT_TRUE(done) << "task " << task << " never ended";
        return end;
    }
    std::string dataFile(const std::string& name) { return hostPath("/Home/acct/" + name); }

    TaskEnds ends;
    Resources* service = nullptr;
};

TEST_F(ResourceRoad, APngIsStoredUnderItsBaseIdAsTheServerSentItAndPillowOpensIt)
{
    const std::vector<std::string> made = runPython("resource_image_judge.py make 5 3");
    ASSERT_EQ(made.size(), 1u);
    const std::string png = bytesOfHex(made[0]);
    serve("found", "42", "image/png", png);
    const TaskEnd end = awaitEnd(ask(u"42"));
    EXPECT_EQ(end.state, Yx_TASK_STATE_COMPLETED);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.path, "/Home/acct/DID_IMAGE_42.png");
    EXPECT_EQ(readHostFile(dataFile("DID_IMAGE_42.png")), png);
    EXPECT_EQ(askPython("resource_image_judge.py", {dataFile("DID_IMAGE_42.png")}),
              (std::vector<std::string>{"PNG 5x3 RGB"}));
    // Nothing of the write is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath("/Home/acct")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"DID_IMAGE_42.png"}));

    const auto asked = relay.require({{"op", "resource"}});
    ASSERT_TRUE(asked.has_value());
    const nlohmann::json request = (*asked)["asked"].back();
    EXPECT_EQ(request["base_id"], "42");
    EXPECT_EQ(request["types"], nlohmann::json::array({"image/png"}));
    EXPECT_EQ(request["max_size"], Resources::kMaxResponseDataSize) << "the request asks for a bound";
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// How each answer of the server ends the task: its state, path and error.
TEST_F(ResourceRoad, EachAnswerEndsTheTaskWithItsFileOrItsError)
{
    const std::string big(static_cast<std::size_t>(Resources::kMaxResponseDataSize) + 1, 'x');
    const struct Row {
        const char* mode;
        const char* baseId;
        const char* type;
        std::string data;
        uint8_t state;
        const char* path;
        int32_t code;
        uint32_t result;
        const char* why;
    } rows[] = {
        {"found", "7", "image/tiff", std::string("II*\0", 4), Yx_TASK_STATE_COMPLETED, "/Home/acct/DID_IMAGE_7", 0, 0,
         "a type without an extension gives a name without one"},
        {"found", "8", "image/jpeg", "jpeg", Yx_TASK_STATE_COMPLETED, "/Home/acct/DID_IMAGE_8.jpg", 0, 0, "jpeg"},
        {"no-type", "9", "image/png", "png", Yx_TASK_STATE_COMPLETED, "", 101, 0xC0080003, "no content type: no file"},
        {"empty", "10", "image/png", "png", Yx_TASK_STATE_COMPLETED, "", 100, 0xC0010004, "empty data"},
        {"error", "11", "image/png", "png", Yx_TASK_STATE_COMPLETED, "", 404, 0xC0010005, "the server's error"},
        {"found", "12", "image/png", big, Yx_TASK_STATE_COMPLETED, "", 100, 0xC0010002,
         "data past the bound asked for is refused"},
        {"found", "../13", "image/png", "png", Yx_TASK_STATE_COMPLETED, "", 101, 0xC0080003,
         "a base id that is no number names no file"},
        {"undecodable", "14", "image/png", "png", Yx_TASK_STATE_FAILED, "<none>", 100, 0,
         "an answer that does not decode ends the task at once"},
        {"nack", "15", "image/png", "png", Yx_TASK_STATE_FAILED, "<none>", 0, 0,
         "a request the link refuses fails its task"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        serve(row.mode, row.baseId, row.type, row.data);
        std::u16string baseId;
        for (const char* c = row.baseId; *c; ++c)
            baseId += static_cast<char16_t>(*c);
        const TaskEnd end = awaitEnd(ask(baseId.c_str()));
        EXPECT_EQ(int{end.state}, int{row.state});
        EXPECT_EQ(end.path, row.path);
        EXPECT_EQ(end.code, row.code);
        if (row.result)
            EXPECT_EQ(end.result, row.result) << std::hex << end.result;
    }
    EXPECT_EQ(readHostFile(dataFile("DID_IMAGE_7")), std::string("II*\0", 4));
    EXPECT_FALSE(std::filesystem::exists(dataFile("DID_IMAGE_12.png")));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The undecodable answer's task ends at the answer, not when its 60 s monitor expires; and a
// silent server's task waits for the monitor.
TEST_F(ResourceRoad, ASilentServersTaskEndsWithItsMonitorAndGetDataAtOnce)
{
    serve("never");
    const uint32_t silent = ask(u"42");
    for (int i = 0; i < 5; ++i)
        settle();
    EXPECT_EQ(int{taskState(silent)}, int{Yx_TASK_STATE_IN_PROGRESS});
    advance(Resources::kResponseTimeoutMillis);
    settle();
    EXPECT_NE(awaitEnd(silent).state, Yx_TASK_STATE_COMPLETED);

    uint32_t data = 0;
    ui([&] { data = YxResourceGetData(service); });
    const TaskEnd end = awaitEnd(data);
    EXPECT_EQ(end.path, "<none>");
    ui([&] { EXPECT_EQ(YxResourceGetData(nullptr), YxClientTaskProcessor::kNoTask); });
}

// Initialising the service deletes its old downloads, and what a cut left of a write beside
// them, but no other file, whatever its letters.
TEST_F(ResourceRoad, InitialisationDeletesTheOldDownloadsOnly)
{
    for (const char* name : {"DID_IMAGE_7.jpg", "did_image_7.jpg", "DID_IMAGE_8.png.part", "Other.png"})
        std::ofstream(dataFile(name)) << "old";
    restartAccount();
    startService();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath("/Home/acct")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Other.png", "did_image_7.jpg"}));
}

// A write that fails at any step (removals counted) leaves the old image whole, or the new one
// whole once the next start settles what the failure left: never a file in between.
TEST_F(ResourceRoad, AFailedWriteAtAnyStepLeavesTheOldImageOrTheNewOne)
{
    const std::string before(5000, 'o');
    const std::string after(7000, 'n');
    const YxBlob data(reinterpret_cast<const unsigned char*>(after.data()), static_cast<uint32_t>(after.size()));
    const YxString path(u"/Home/acct/DID_IMAGE_42.png");
    // Saves over the old image with the step'th step failing (0: none); the steps it took.
    const auto save = [&](long step, YxResult* saved) {
        std::ofstream(dataFile("DID_IMAGE_42.png"), std::ios::binary | std::ios::trunc) << before;
        long steps = 0;
        ui([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::CountRemovals(true);
            Kwd::Host::WriteFaults::FailAt(step);
            *saved = service->saveResrouceData(data, path);
            steps = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::CountRemovals(false);
            yx::stores::settleReplacedFile(path);
        });
        return steps;
    };
    YxResult saved = yx::kFailed;
    const long total = save(0, &saved);
    ASSERT_EQ(saved, yx::kOk);
    ASSERT_EQ(readHostFile(dataFile("DID_IMAGE_42.png")), after);
    ASSERT_GT(total, 0);
    int failures = 0;
    for (long step = 1; step <= total; ++step) {
        SCOPED_TRACE(step);
        save(step, &saved);
        failures += yx::failed(saved);
        const std::string now = readHostFile(dataFile("DID_IMAGE_42.png"));
        EXPECT_TRUE(now == before || now == after) << now.size() << " bytes";
        if (yx::succeeded(saved))
            EXPECT_EQ(now, after);
    }
    EXPECT_GT(failures, 0) << "the sweep reaches the steps that can fail";
}

// A link planted at the image's name, or at the name its new version is written under, is
// never written through: whether it dangles, names another file of the root or leads out of
// it, the save replaces the link itself, the store holds the new bytes and what the link
// named stays as it was (or missing).
TEST_F(ResourceRoad, ALinkPlantedBesideTheImageIsNeverWrittenThrough)
{
    const std::string after(3000, 'n');
    const YxBlob data(reinterpret_cast<const unsigned char*>(after.data()), static_cast<uint32_t>(after.size()));
    const YxString path(u"/Home/acct/DID_IMAGE_42.png");
    const std::filesystem::path outsideRoot = std::filesystem::path(hostPath("/Home")).parent_path() / "beyond.txt";
    struct Row {
        const char* plant;  // the name beside the image the link is planted at
        std::string target;
        bool targetThere;
    } rows[] = {
        {"DID_IMAGE_42.png.part", hostPath("/Home/elsewhere.txt"), false},
        {"DID_IMAGE_42.png.part", hostPath("/Home/elsewhere.txt"), true},
        {"DID_IMAGE_42.png.part", "../elsewhere.txt", false},
        {"DID_IMAGE_42.png.part", outsideRoot.string(), false},
        {"DID_IMAGE_42.png.part", outsideRoot.string(), true},
        {"DID_IMAGE_42.png", hostPath("/Home/elsewhere.txt"), false},
        {"DID_IMAGE_42.png", hostPath("/Home/elsewhere.txt"), true},
        {"DID_IMAGE_42.png", outsideRoot.string(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.plant) + " -> " + row.target + (row.targetThere ? "" : " (dangling)"));
        const std::filesystem::path named = std::filesystem::path(dataFile("")) / row.target;
        for (const char* name : {"DID_IMAGE_42.png", "DID_IMAGE_42.png.part", "DID_IMAGE_42.png.new"})
            std::filesystem::remove(dataFile(name));
        std::filesystem::remove(named);
        if (row.targetThere)
            std::ofstream(named, std::ios::binary) << "theirs";
        std::filesystem::create_symlink(row.target, dataFile(row.plant));
        YxResult saved = yx::kFailed;
        ui([&] { saved = service->saveResrouceData(data, path); });
        EXPECT_EQ(saved, yx::kOk);
        EXPECT_FALSE(std::filesystem::is_symlink(dataFile("DID_IMAGE_42.png")));
        EXPECT_EQ(readHostFile(dataFile("DID_IMAGE_42.png")), after);
        EXPECT_EQ(std::filesystem::exists(named), row.targetThere);
        if (row.targetThere)
            EXPECT_EQ(readHostFile(named.string()), "theirs");
        std::filesystem::remove(named);
    }
}

}  // namespace
}  // namespace yx::test

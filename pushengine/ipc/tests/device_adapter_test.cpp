// The adapter "Device" over real sockets, judged by the IPC client, on a kwdhost's files: a
// folder read in pages (and never in one answer past the bound), descriptors of files and
// folders, paths kept within the engine's folders, features and phone actions.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ipc_fixture.h"
#include "yx/platform/qxv_device_information.h"

namespace yx::test::device {

constexpr long long kInvalidParameter = 0xC0010002;
constexpr long long kUnsupported = 0xC0010003;
constexpr long long kFileNotFound = 0xC0080003;
constexpr int kPathKey = 0x107046, kIsFolderKey = 0x107047, kSizeKey = 0x107048, kModDateKey = 0x107049;

json boolean(bool v) { return {{"t", "bool"}, {"v", v}}; }
json integer(long long v) { return num("int", v); }

class DeviceAdapter : public IPCTest {
protected:
    explicit DeviceAdapter(const std::string& profile = kIPCProfile) : IPCTest(profile) {}
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    json call(const std::string& cmd, const std::vector<json>& args = {})
    {
        return ask(conn, "Device." + cmd, list(args));
    }
    // The text without the " [Err = ...]" that formatted errors append.
    static std::string description(const json& answer)
    {
        const std::string text = resultOf(answer).value("desc", "");
        return text.substr(0, text.find(" [Err = "));
    }
    static long long code(const json& answer) { return resultOf(answer).value("code", -1LL); }
    static long long result(const json& answer) { return resultOf(answer).value("result", -1LL); }
    // A folder of /Home holding `count` small files.
    std::string folderOf(const std::string& name, int count)
    {
        const std::string path = "/Home/" + name;
        std::filesystem::create_directories(host.HostPath(path));
        for (int i = 0; i < count; ++i)
            std::ofstream(host.HostPath(path + "/f" + std::to_string(i))) << "x";
        return path;
    }
    // The paths one GetFileList answers.
    std::vector<std::string> page(const std::string& path, const json& fromStart, const json& count)
    {
        const json answer = call("GetFileList", {str(path), fromStart, count});
        EXPECT_EQ(code(answer), 0) << answer.dump();
        std::vector<std::string> paths;
        for (const json& entry : answer["data"].value("v", json::array()))
            paths.push_back(valueAt(entry, kPathKey).value("v", ""));
        return paths;
    }
    int conn = 0;
};

TEST_F(DeviceAdapter, AFolderIsReadInPagesThatContinueWhereTheLastEnded)
{
    const std::string folder = folderOf("Many", 120);
    std::set<std::string> seen;
    const size_t expected[] = {50, 50, 20, 0};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> paths = page(folder, boolean(i == 0), integer(50));
        EXPECT_EQ(paths.size(), expected[i]);
        seen.insert(paths.begin(), paths.end());
    }
    EXPECT_EQ(seen.size(), 120u) << "no entry twice, none left out";
    for (const std::string& path : seen)
        EXPECT_EQ(path.rfind(folder + "/f", 0), 0u) << path;

    EXPECT_EQ(page(folder, null(), null()).size(), 120u) << "no count: the whole folder";
    EXPECT_EQ(page(folder, boolean(true), integer(70)).size(), 70u);
    EXPECT_EQ(page("/Home/MANY", boolean(false), integer(70)).size(), 50u)
        << "the same folder in other letter case goes on from where it was";
}

// One answer holds at most the adapter's bound, whatever the client asks for; the rest
// follows page by page.
TEST_F(DeviceAdapter, NoAnswerListsMoreThanTheBoundAndTheRestIsPaged)
{
    constexpr int kBound = YxDeviceIPCDeviceAdapter::kMaxFileListEntries;
    const std::string folder = folderOf("Huge", kBound + 20);
    for (const json& count : {null(), integer(0), integer(kBound * 4)}) {
        SCOPED_TRACE(count.dump());
        std::set<std::string> seen;
        const std::vector<std::string> first = page(folder, boolean(true), count);
        EXPECT_EQ(first.size(), static_cast<size_t>(kBound));
        seen.insert(first.begin(), first.end());
        const std::vector<std::string> rest = page(folder, boolean(false), count);
        EXPECT_EQ(rest.size(), 20u);
        seen.insert(rest.begin(), rest.end());
        EXPECT_EQ(seen.size(), static_cast<size_t>(kBound + 20));
    }
}

TEST_F(DeviceAdapter, DescriptorsGiveAFilesSizeAndNoneForAFolder)
{
    folderOf("Docs", 0);
    std::ofstream(host.HostPath("/Home/Docs/note.txt")) << "seven b";
    const json file = call("GetFile", {str("/Home/Docs/note.txt")})["data"];
    EXPECT_EQ(valueAt(file, kPathKey), str("/Home/Docs/note.txt"));
    EXPECT_EQ(valueAt(file, kIsFolderKey), boolean(false));
    EXPECT_EQ(valueAt(file, kSizeKey), num("long", 7));
    EXPECT_EQ(valueAt(file, kModDateKey).value("t", ""), "date-time");
    const json folder = call("GetFile", {str("/Home/Docs")})["data"];
    EXPECT_EQ(valueAt(folder, kIsFolderKey), boolean(true));
    EXPECT_TRUE(valueAt(folder, kSizeKey).is_null());
    const std::vector<std::string> listed = page("/Home", boolean(true), null());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "/Home/Docs"), listed.end()) << "a root lists itself";

    EXPECT_EQ(code(call("DeleteFile", {str("/Home/Docs/note.txt")})), 0);
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/Docs/note.txt")));
}

TEST_F(DeviceAdapter, PathsOutsideTheEnginesFoldersAreRefusedByEveryFileCommand)
{
    folderOf("Docs", 1);
    const char* outside[] = {"/Home/../Res", "/Home/Docs/../../User", "/Homework",   "/Res", "Home/Docs",
                             "/Home//Docs",  "/Home/./Docs",          "/Home/Docs/", "",     "/"};
    for (const char* path : outside)
        for (const char* cmd : {"GetFile", "GetFileList", "DeleteFile"}) {
            SCOPED_TRACE(std::string(cmd) + " " + path);
            const json answer =
                cmd == std::string("GetFileList") ? call(cmd, {str(path), null(), null()}) : call(cmd, {str(path)});
            EXPECT_EQ(code(answer), 101);
            EXPECT_EQ(result(answer), kInvalidParameter);
            EXPECT_EQ(description(answer), "path is outside the engine's folders");
        }
    const json root = call("DeleteFile", {str("/Home")});
    EXPECT_EQ(description(root), "path is outside the engine's folders") << "a root is never deleted";
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/Docs/f0")));
}

TEST_F(DeviceAdapter, FileCommandsNameWhatIsMissing)
{
    struct Row {
        std::string cmd;
        std::vector<json> args;
        long long code, result;
        std::string text;
    };
    const Row rows[] = {
        {"GetFile", {null()}, 101, kFileNotFound, "path must be specified"},
        {"DeleteFile", {null()}, 101, kFileNotFound, "path must be specified"},
        {"GetFile", {str("/Home/none")}, 101, kFileNotFound, "the specified path does not exist"},
        {"GetFileList", {str("/Home/none"), null(), null()}, 101, kFileNotFound, "the specified path does not exist"},
        {"DeleteFile", {str("/Home/none")}, 101, kFileNotFound, "the specified file does not exist"},
        {"GetFile", {str("YX_FOLDER_PHOTO/a.jpg")}, 101, kUnsupported, "failed to obtain special file manager"},
        {"GetFileList",
         {str("YX_FOLDER_ROOT"), null(), null()},
         101,
         kUnsupported,
         "failed to obtain special file manager"},
        {"DeleteFile", {str("YX_FOLDER_RECENT/x")}, 101, kUnsupported, "failed to obtain special file manager"},
        {"HasFeature", {integer(1)}, 101, kInvalidParameter, "unknown feature id 1"},
        {"HasFeature", {integer(0x101)}, 101, kInvalidParameter, "unknown feature id 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cmd + " " + row.args[0].dump());
        const json answer = call(row.cmd, row.args);
        EXPECT_EQ(code(answer), row.code);
        EXPECT_EQ(result(answer), row.result);
        EXPECT_EQ(description(answer), row.text);
    }
}

TEST_F(DeviceAdapter, FeaturesCountByTheLowByteAndPhoneActionsAnswerOK)
{
    const json zero = call("HasFeature", {integer(0)});
    ASSERT_EQ(code(zero), 0);
    EXPECT_EQ(zero["data"].value("t", ""), "bool");
    EXPECT_EQ(call("HasFeature", {integer(256)})["data"], zero["data"]);
    for (const char* cmd : {"BrowseURL", "MakeVoiceCall", "SendSMS", "OpenFileInViewer"}) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(code(call(cmd, {str("")})), 0) << "an empty text too";
    }
}

// The engine beside the platform's device information, on a phone whose browser, call and
// messaging apps are the platform's stand-ins.
class DeviceAdapterOnThePhone : public DeviceAdapter {
protected:
    DeviceAdapterOnThePhone()
        : DeviceAdapter(std::string(kIPCProfile) +
                        "[appcontrol-standins]\nkwd.appcontrol.BROWSER=Succeeded\nkwd.appcontrol.CALL=Succeeded\n"
                        "kwd.appcontrol.MESSAGE=Succeeded\n")
    {
        ui([&] {
            phone.reset(new YxQXVDeviceInformation(nullptr, nullptr));
            context->connection()->phone = phone.get();
        });
    }
    ~DeviceAdapterOnThePhone() override
    {
        ui([&] {
            context->connection()->phone = nullptr;
            phone.reset();
        });
    }
    std::unique_ptr<YxQXVDeviceInformation> phone;
};

// What a client asks of the phone reaches its apps (the device's log of their starts): each
// answered OK, an SMS without a number opening the composer without a recipient.
TEST_F(DeviceAdapterOnThePhone, AUrlACallAndAnSmsReachThePhonesApps)
{
    EXPECT_EQ(code(call("BrowseURL", {str("http://example.com/news?id=7")})), 0);
    EXPECT_EQ(code(call("MakeVoiceCall", {str("+15551234567")})), 0);
    EXPECT_EQ(code(call("SendSMS", {str("5551234")})), 0);
    EXPECT_EQ(code(call("SendSMS", {str("")})), 0);
    EXPECT_EQ(code(call("OpenFileInViewer", {str("/Home/a.txt")})), 0) << "no viewer: OK all the same";
    EXPECT_EQ(host.DeviceLog("appcontrol"),
              (std::vector<std::string>{
                  "yxipc\tkwd.appcontrol.BROWSER\tkwd.appcontrol.operation.VIEW\turl:http://example.com/news?id=7",
                  "yxipc\tkwd.appcontrol.CALL\tkwd.appcontrol.operation.CALL\ttel:+15551234567\ttype:voice",
                  "yxipc\tkwd.appcontrol.MESSAGE\tkwd.appcontrol.operation.COMPOSE\ttype:SMS\tto:5551234",
                  "yxipc\tkwd.appcontrol.MESSAGE\tkwd.appcontrol.operation.COMPOSE\ttype:SMS",
              }));
}

}  // namespace yx::test::device

namespace yx::test::device {

// Links a host or a memory card may leave in the engine's folders never lead a file command
// out of them: what a link out names is neither described, listed nor deleted, and a folder
// removed with such a link inside loses the link only.
TEST_F(DeviceAdapter, NoLinkLeadsAFileCommandOutOfTheEnginesFolders)
{
    namespace fs = std::filesystem;
    const std::string outside = host.DeviceFolder() + ".outside";
    fs::remove_all(outside);
    fs::create_directories(outside + "/dir");
    std::ofstream(outside + "/secret.txt") << "secret";
    std::ofstream(outside + "/dir/inner.txt") << "inner";
    folderOf("Docs", 1);
    fs::create_symlink(outside + "/secret.txt", host.HostPath("/Home/Docs/secret"));
    fs::create_symlink(outside + "/dir", host.HostPath("/Home/Docs/dir"));
    fs::create_symlink("../../../..", host.HostPath("/Media/up"));
    fs::create_directories(host.HostPath("/Res"));
    fs::create_symlink(host.HostPath("/Res"), host.HostPath("/Home/Docs/res"));

    for (const char* path : {"/Home/Docs/secret", "/Home/Docs/dir/inner.txt", "/Media/up/etc", "/Home/Docs/res"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(code(call("GetFile", {str(path)})), 0);
        EXPECT_NE(code(call("GetFileList", {str(path), null(), null()})), 0);
        call("DeleteFile", {str(path)});
    }
    for (const std::string& listed : page("/Home/Docs", boolean(true), null()))
        EXPECT_EQ(listed, "/Home/Docs/f0") << "a link out is no entry of its folder";
    EXPECT_EQ(code(call("DeleteFile", {str("/Home/Docs")})), 0);
    EXPECT_TRUE(fs::exists(outside + "/secret.txt"));
    EXPECT_TRUE(fs::exists(outside + "/dir/inner.txt"));
    fs::remove_all(outside);
}

// Spellings that look like a way out stay names of the folder they are written in, or are
// refused; none reaches a file beside the engine's folders.
TEST_F(DeviceAdapter, NoSpellingOfAPathClimbsOutOfTheEnginesFolders)
{
    folderOf("Docs", 1);
    std::filesystem::create_directories(host.HostPath("/Res"));
    std::ofstream(host.HostPath("/Res/beside.txt")) << "beside";
    const std::string nul("/Home/Docs/f0\0/../../Res/beside.txt", 35);
    const std::string longName = "/Home/" + std::string(70000, 'a');
    const std::string deep = [] {
        std::string p = "/Home";
        for (int i = 0; i < 5000; ++i)
            p += "/d";
        return p;
    }();
    const json paths[] = {str("/Home/..\\Res\\beside.txt"),
                          str("\\Home\\..\\Res\\beside.txt"),
                          str("/Home/%2e%2e/Res/beside.txt"),
                          str("/Home/Docs/..%2f..%2fRes/beside.txt"),
                          str("/HOME/../Res/beside.txt"),
                          str("/Home/.../Res/beside.txt"),
                          str(longName),
                          str(deep),
                          str(nul)};
    for (const json& path : paths)
        for (const char* cmd : {"GetFile", "GetFileList", "DeleteFile"}) {
            SCOPED_TRACE(std::string(cmd) + " " + path.dump().substr(0, 80));
            const json answer =
                cmd == std::string("GetFileList") ? call(cmd, {path, null(), null()}) : call(cmd, {path});
            EXPECT_NE(code(answer), 0) << answer.dump().substr(0, 200);
        }
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Res/beside.txt")));
}

}  // namespace yx::test::device

// The agent link's datagrams, judged by an independent codec (tools/gostrafix/agentlink.py):
// every request the store writes is decoded there, every answer the agent sends is encoded
// there and read here; datagrams too short for what they announce are refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/gostra_bd_comm_param.h"
#include "store_testing/agent_link_peer.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;
using nlohmann::json;

namespace {

AgentLinkPeer* linkJudge = nullptr;

class AgentLinkCodec : public ::testing::Test {
protected:
    static void SetUpTestSuite() { linkJudge = new AgentLinkPeer(); }
    static void TearDownTestSuite()
    {
        delete linkJudge;
        linkJudge = nullptr;
    }
};

std::string Hex(const ByteBuffer& buffer)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < buffer.GetLimit(); ++i) {
        unsigned char b = buffer.GetPointer()[i];
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

ByteBuffer FromHex(const std::string& hex)
{
    ByteBuffer buffer;
    buffer.Construct(static_cast<int>(hex.size() / 2));
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        buffer.SetByte(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    buffer.Flip();
    return buffer;
}

std::string Serialized(BDCommReqParamBase& param)
{
    ByteBuffer buffer;
    EXPECT_EQ(param.Serialize(&buffer), E_SUCCESS);
    EXPECT_EQ(buffer.GetPosition(), 0);
    return Hex(buffer);
}

// A treble clef, outside the basic plane: two code units.
const String kClef(u"\U0001D11E");

struct RequestRow {
    const char* name;
    std::function<std::unique_ptr<BDCommReqParamBase>()> make;
    json expected;         // fields the judge must decode, "size" included
    const char* exactHex;  // when the bytes are fixed, or ""
};

std::unique_ptr<BDCommReqParamBase> FullDownload()
{
    auto p = std::make_unique<BDCommReqParamDownload>();
    p->SetAppId(String(L"com.example.app") + kClef);
    p->SetOrderId(L"O-7");
    p->SetUri(L"http://127.0.0.1/pkg/app.oap");
    p->SetFilePath(L"app.oap");
    p->SetProductID(L"P1");
    p->SetIconUrl(L"http://127.0.0.1/icon.png");
    p->SetIconPath(L"/Home/Share/Icons/icon.png");
    p->SetRiURL(L"");
    p->SetAppVersion(L"1.2.3");
    p->SetContentSize(10000000);
    p->SetInstallSize(-1);
    p->SetLoadType(2);
    p->SetPkgType(4);
    return p;
}

const RequestRow kRequests[] = {
    {"EmptyDownload",
     [] { return std::make_unique<BDCommReqParamDownload>(); },
     {{"class", "request"}, {"type", "download"}, {"AppId", ""}, {"ContentSize", 0}, {"PkgType", 0}, {"size", 48}},
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
    {"FullDownload",
     FullDownload,
     {{"class", "request"},
      {"type", "download"},
      {"AppId", "com.example.app\U0001D11E"},
      {"OrderId", "O-7"},
      {"Uri", "http://127.0.0.1/pkg/app.oap"},
      {"FilePath", "app.oap"},
      {"ProductID", "P1"},
      {"IconUrl", "http://127.0.0.1/icon.png"},
      {"IconPath", "/Home/Share/Icons/icon.png"},
      {"RiURL", ""},
      {"AppVersion", "1.2.3"},
      {"ContentSize", 10000000},
      {"InstallSize", -1},
      {"LoadType", 2},
      {"PkgType", 4},
      // 17 + 3 + 28 + 7 + 2 + 25 + 26 + 0 + 5 code units (the clef counts two)
      {"size", 48 + 2 * 113}},
     ""},
    {"CancelABC",
     [] {
         auto p = std::make_unique<BDCommReqParamCancelDownload>();
         p->SetProductID(L"ABC");
         return p;
     },
     {{"type", "cancel"}, {"ProductID", "ABC"}, {"size", 12}},
     "000203000000410042004300"},
    {"PauseSurrogates",
     [] {
         auto p = std::make_unique<BDCommReqParamCancelDownload>(BDCOMM_REQTYPE_PAUSE_DOWNLOAD);
         p->SetProductID(kClef);
         return p;
     },
     {{"type", "pause"}, {"ProductID", "\U0001D11E"}, {"size", 10}},
     "00030200000034d81edd"},
    {"TransferConfig",
     [] { return std::make_unique<BDCommReqParamTransferGostraConfig>(); },
     {{"type", "transferConfig"}, {"size", 2}},
     "0004"},
    {"StartQdv",
     [] { return std::make_unique<BDCommReqParamQdvSession>(QDV_STATE_START); },
     {{"type", "startQdv"}, {"QdvState", 1}, {"size", 3}},
     "000501"},
    {"StopQdv",
     [] { return std::make_unique<BDCommReqParamQdvSession>(QDV_STATE_STOP); },
     {{"type", "stopQdv"}, {"QdvState", 0}, {"size", 3}},
     "000600"},
    {"TempFileList",
     [] { return std::make_unique<BDCommReqParamManageTempFile>(); },
     {{"type", "tempFileList"}, {"size", 2}},
     "0007"},
    {"DelTempFile",
     [] {
         auto p = std::make_unique<BDCommReqParamManageTempFile>(BDCOMM_REQTYPE_DEL_TEMP_FILE);
         p->SetDelFileName(L"a.tmp");
         return p;
     },
     {{"type", "delTempFile"}, {"DelFileName", "a.tmp"}, {"size", 16}},
     ""},
    {"Image",
     [] { return std::make_unique<BDCommReqParamImage>(String(L"http://i/x.png"), String(L"P9")); },
     {{"type", "image"}, {"Uri", "http://i/x.png"}, {"Pid", "P9"}, {"size", 10 + 2 * 16}},
     ""},
    {"RecommendInfo",
     [] {
         auto p = std::make_unique<BDCommReqParamRegisterRecommendInfo>();
         p->SetGender(1);
         p->SetAgeGroup(30);
         p->SetUserId(L"u\u00e9");
         return p;
     },
     {{"type", "recommendInfo"}, {"Gender", 1}, {"AgeGroup", 30}, {"UserId", "u\u00e9"}, {"size", 18}},
     ""},
    {"EmptyUpgrade",
     [] { return std::make_unique<BDCommReqParamUpgrade>(); },
     {{"class", "upgrade"}, {"VODuvurDownUri", ""}, {"QdvDownUri", ""}, {"size", 17}},
     "0600000000000000000000000000000000"},
    {"Upgrade",
     [] {
         auto p = std::make_unique<BDCommReqParamUpgrade>();
         p->SetVODuvurDownUri(L"http://h/bd.oap");
         p->SetQdvDownUri(L"http://h/qdv.oap");
         p->SetVODuvurContentSize(2000);
         p->SetQdvContentSize(3000);
         return p;
     },
     {{"class", "upgrade"},
      {"VODuvurDownUri", "http://h/bd.oap"},
      {"QdvDownUri", "http://h/qdv.oap"},
      {"VODuvurContentSize", 2000},
      {"QdvContentSize", 3000},
      {"size", 17 + 2 * 31}},
     ""},
};

}  // namespace

TEST_F(AgentLinkCodec, EveryRequestDecodesAsWrittenByTheJudge)
{
    ASSERT_TRUE(linkJudge->Started());
    for (const RequestRow& row : kRequests) {
        SCOPED_TRACE(row.name);
        auto param = row.make();
        std::string hex = Serialized(*param);
        if (*row.exactHex) {
            EXPECT_EQ(hex, row.exactHex);
        }
        json decoded = linkJudge->Decode(hex);
        EXPECT_FALSE(decoded.contains("trailing")) << decoded.dump();
        for (const auto& [key, value] : row.expected.items()) {
            EXPECT_EQ(decoded[key], value) << key << " in " << decoded.dump();
        }
    }
}

TEST_F(AgentLinkCodec, AcknowledgementsAreThreeBytesAndOtherTypesWriteNothing)
{
    struct Row {
        int type;
        int result;
        const char* hex;
    };
    for (const Row& row : {Row{11, 0, "030b00"}, Row{12, 0, "030c00"}, Row{13, 0, "030d00"}, Row{14, 1, "030e01"},
                           Row{18, 0, "031200"}, Row{19, 0, "031300"}, Row{0, 0, ""}, Row{5, 0, ""}, Row{20, 0, ""}}) {
        SCOPED_TRACE(row.type);
        BDCommRespParamBase ack(row.type);
        ack.SetResult(static_cast<unsigned char>(row.result));
        ByteBuffer buffer;
        ASSERT_EQ(ack.Serialize(&buffer), E_SUCCESS);
        EXPECT_EQ(Hex(buffer), row.hex);
        if (*row.hex) {
            EXPECT_EQ(linkJudge->Decode(row.hex)["AckType"], row.type);
        }
    }
    std::unique_ptr<ByteBuffer> awake(BDCommAwakeParamBase::SerializeN());
    ASSERT_NE(awake, nullptr);
    EXPECT_EQ(Hex(*awake), "04");
}

TEST_F(AgentLinkCodec, AgentAnswersEncodedByTheJudgeReadBackField_by_field)
{
    // Download, install, cancel and pause answers: the class and type bytes are the caller's.
    struct Row {
        json msg;
        std::function<void(const BDCommRespParamBase&)> check;
    };
    const Row rows[] = {
        {{{"class", "response"},
          {"type", "download"},
          {"Result", 3},
          {"ProductID", "P\U0001D11E"},
          {"FilePath", "/Share/x.oap"}},
         [](const BDCommRespParamBase& r) {
             EXPECT_EQ(r.GetResult(), 3);
             EXPECT_EQ(r.GetProductID(), String(L"P") + kClef);
             EXPECT_EQ(r.GetFilePath(), String(L"/Share/x.oap"));
         }},
        {{{"class", "response"}, {"type", "install"}, {"Result", 0}, {"ProductID", "P1"}, {"InstalledAppID", "a1"}},
         [](const BDCommRespParamBase& r) { EXPECT_EQ(r.GetInstalledAppID(), String(L"a1")); }},
        {{{"class", "response"}, {"type", "cancel"}, {"Result", 0}, {"ProductID", "P1"}, {"DownloadedSize", 777}},
         [](const BDCommRespParamBase& r) { EXPECT_EQ(r.GetDownloadedSize(), 777); }},
        {{{"class", "response"}, {"type", "pause"}, {"Result", 1}, {"ProductID", "P2"}, {"DownloadedSize", -5}},
         [](const BDCommRespParamBase& r) {
             EXPECT_EQ(r.GetProductID(), String(L"P2"));
             EXPECT_EQ(r.GetDownloadedSize(), -5);
         }},
        {{{"class", "response"}, {"type", "delTempFile"}, {"Result", 0}, {"DelFileName", "t.tmp"}},
         [](const BDCommRespParamBase& r) { EXPECT_EQ(r.GetDelFileName(), String(L"t.tmp")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg.dump());
        ByteBuffer buffer = FromHex(linkJudge->Encode(row.msg));
        unsigned char kind = 0, type = 0;
        buffer.GetByte(kind);
        buffer.GetByte(type);
        ASSERT_EQ(kind, BDCOMM_MSGTYPE_RESP);
        BDCommRespParamBase resp(type);
        ASSERT_EQ(resp.Deserialize(&buffer), E_SUCCESS);
        row.check(resp);
    }

    ByteBuffer progress = FromHex(
        linkJudge->Encode({{"class", "progress"}, {"ReportType", 2}, {"ProductID", "70bzx26k3m"}, {"DownSize", 257}}));
    unsigned char kind = 0;
    progress.GetByte(kind);
    BDCommNotifyParamBase notify;
    ASSERT_EQ(notify.Deserialize(&progress), E_SUCCESS);
    EXPECT_EQ(notify.GetReportType(), 2);
    EXPECT_EQ(notify.GetProductID(), String(L"70bzx26k3m"));
    EXPECT_EQ(notify.GetDownSize(), 257);
}

TEST_F(AgentLinkCodec, AJobRecordIsReadAtItsOffsetsAndNeverPastItsFields)
{
    std::string longName(200, 'n');  // more than the 128 code units of its field
    ByteBuffer buffer = FromHex(linkJudge->Encode({{"class", "response"},
                                                   {"type", "startQdv"},
                                                   {"TotalListCount", 1},
                                                   {"currentListCount", 1},
                                                   {"Job",
                                                    {{"ReqStatus", 9},
                                                     {"AppUri", "http://h/a.oap"},
                                                     {"AppName", longName},
                                                     {"ProductId", "P1"},
                                                     {"AppId", "com.a"},
                                                     {"OrderId", "O1"},
                                                     {"IconUrl", "http://h/i.png"},
                                                     {"IconPath", "/Home/Share/Icons/i.png"},
                                                     {"ContentSize", 123456},
                                                     {"DownloadPercentage", 61},
                                                     {"InstallSize", 654321}}}}));
    ASSERT_EQ(buffer.GetLimit(), 10 + kBDCommJobRecordBytes);
    buffer.SetPosition(10);
    BDCommJobList jobs;
    BDCommRespParamQdvSession session(jobs);
    session.SetTotalListCount(1);
    session.SetcurrentListCount(1);
    ASSERT_EQ(session.Deserialize(&buffer), E_SUCCESS);
    ASSERT_EQ(jobs.size(), 1u);
    const CGostraReqAppBase& job = *jobs[0];
    EXPECT_EQ(job.GetReqStatus(), 9);
    EXPECT_EQ(job.GetAppUri(), String(L"http://h/a.oap"));
    EXPECT_EQ(job.GetAppName().GetLength(), 127);  // the field's 256 bytes, the last unit its end
    EXPECT_EQ(job.GetProductId(), String(L"P1"));
    EXPECT_EQ(job.GetAppId(), String(L"com.a"));
    EXPECT_EQ(job.GetOrderId(), String(L"O1"));
    EXPECT_EQ(job.GetIconUrl(), String(L"http://h/i.png"));
    EXPECT_EQ(job.GetIconPath(), String(L"/Home/Share/Icons/i.png"));
    EXPECT_EQ(job.GetContentSize(), 123456.0);
    EXPECT_EQ(job.GetDownloadPercentage(), 61);
    EXPECT_EQ(job.GetInstallSize(), 654321);
}

TEST_F(AgentLinkCodec, DatagramsShorterThanTheyAnnounceAreRefusedWhole)
{
    struct Row {
        const char* name;
        std::string hex;  // after the class and type bytes
        int type;
    };
    // A length that promises more than arrived, a missing trailing field, a huge count.
    const Row rows[] = {
        {"DownloadNameCut",
         "00"
         "05000000"
         "00000000"
         "4100",
         BDCOMM_RESPTYPE_DOWNLOAD},
        {"DownloadNoLengths", "00", BDCOMM_RESPTYPE_DOWNLOAD},
        {"CancelNoSize",
         "00"
         "01000000"
         "4100",
         BDCOMM_RESPTYPE_CANCEL},
        {"CancelHugeLength",
         "00"
         "ffffff7f"
         "4100",
         BDCOMM_RESPTYPE_CANCEL},
        {"CancelNegativeLength",
         "00"
         "ffffffff",
         BDCOMM_RESPTYPE_CANCEL},
        {"InstallEmpty", "", BDCOMM_RESPTYPE_INSTALL},
        {"DeleteCut",
         "00"
         "02000000"
         "41",
         BDCOMM_RESPTYPE_DEL_TEMP_FILE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ByteBuffer buffer = FromHex(row.hex);
        BDCommRespParamBase resp(row.type);
        EXPECT_EQ(resp.Deserialize(&buffer), Kwd::E_INVALID_FORMAT);
    }
    ByteBuffer shortProgress = FromHex(
        "00"
        "09000000"
        "41004200");
    BDCommNotifyParamBase notify;
    EXPECT_EQ(notify.Deserialize(&shortProgress), Kwd::E_INVALID_FORMAT);
    ByteBuffer halfAck = FromHex("0b");
    BDCommAckParamBase ack;
    EXPECT_EQ(ack.Deserialize(&halfAck), Kwd::E_INVALID_FORMAT);

    // A record cut short is no job: nothing is read beyond the datagram.
    ByteBuffer cut = FromHex(std::string(2 * (kBDCommJobRecordBytes - 1), '0'));
    BDCommJobList jobs;
    BDCommRespParamQdvSession session(jobs);
    session.SetTotalListCount(1);
    session.SetcurrentListCount(1);
    EXPECT_EQ(session.Deserialize(&cut), Kwd::E_INVALID_FORMAT);
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(session.Deserialize(nullptr), E_FAILURE);
}

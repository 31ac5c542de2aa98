// Chunked data transfer over the relay link: the simple provider as content 254's handler of
// a multiplexer on the test relay, whose transfer peer serves, keeps and refuses; the relay
// judges every unit the engine sends, and the data file is compared with the peer's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "relay_link.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/simple_data_transfer_service.h"

namespace yx::test {
namespace {

// The resource service's peer, which the relay answers as its own.
const YxTransportAddress kResourcePeer(15, 7, 0);

// A string identifier as the relay's typed-value JSON: UTF-16LE units in hex.
nlohmann::json stringValue(const std::string& ascii)
{
    std::string units;
    for (char c : ascii)
        units += std::string(1, c) + '\0';
    return {{"t", "str"}, {"v", hexOf(units)}};
}

std::string narrowPath(const YxString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out += static_cast<char>(text.c_str()[i]);
    return out;
}

class Finished : public YxDataTransferReceptionObserver, public YxDataTransferTransmissionObserver {
public:
    void receptionStarted(YxObject, YxObject, long, bool*) override {}
    void receptionProgressed(YxObject, YxObject, long, long) override {}
    void receptionCanceled(YxObject, YxObject) override {}
    void receptionFinished(YxObject, YxObject) override { ++received; }
    void receptionFailed(YxObject, YxObject, YxError) override { ++failed; }
    void receptionStalled(YxObject, YxObject, YxResult) override {}
    void transmissionStarted(YxObject, YxObject, long) override {}
    void transmissionProgressed(YxObject, YxObject, long, long) override {}
    void transmissionCanceled(YxObject, YxObject) override {}
    void transmissionFinished(YxObject, YxObject) override { ++sent; }
    void transmissionFailed(YxObject, YxObject, YxError) override { ++failed; }
    void transmissionStalled(YxObject, YxObject, YxResult) override {}
    int received = 0, sent = 0, failed = 0;
};

class Provider : public YxDataTransferDataProvider {
public:
    YxResult getObjectInfo(YxObject, long* total, YxObject* info) override
    {
        *total = static_cast<long>(bytes.size());
        *info = YxString(u"upload");
        return yx::kOk;
    }
    YxResult getObjectData(YxObject, long offset, long length, YxBlob* data, long* total, bool*) override
    {
        const std::string piece = bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
        *data = YxBlob(reinterpret_cast<const unsigned char*>(piece.data()), static_cast<uint32_t>(piece.size()));
        *total = static_cast<long>(bytes.size());
        return yx::kOk;
    }
    YxString getObjectIdString(YxObject) override { return YxString(); }
    YxResult releaseProviderResources(YxObject) override { return yx::kOk; }
    std::string bytes;
};

class TransferOverTheRelay : public RelayLink {
protected:
    void SetUp() override
    {
        RelayLink::SetUp();
        ui([&] {
            simple = std::make_unique<YxSimpleDataTransferServiceProvider>(mux.get(), 0, kResourcePeer);
            mux->setContentHandler(0, yx::transfer::kDataTransferContentId, simple.get());
            creator = std::make_unique<YxAutomatedDataTransferServiceTemporaryFileCreator>(YxString(u"/Home/adt"));
            automated = std::make_unique<YxAutomatedDataTransferServiceProvider>(simple.get(), creator.get());
            service = automated->getAutomatedDataTransferService(6, 0, &kResourcePeer);
            service->addReceptionObserver(&finished);
            service->addTransmissionObserver(&finished);
            service->addDataProvider(&provider);
            automated->setConnectionAvailable(true);
            automated->setEndpointAvailable(true);
        });
    }
    void TearDown() override
    {
        ui([&] {
            automated.reset();
            mux->setContentHandler(0, yx::transfer::kDataTransferContentId, nullptr);
        });
        ui([&] { simple.reset(); });
        creator.reset();
        RelayLink::TearDown();
    }
    int count(int Finished::*field)
    {
        int n = 0;
        ui([&] { n = finished.*field; });
        return n;
    }

    std::unique_ptr<YxSimpleDataTransferServiceProvider> simple;
    std::unique_ptr<YxAutomatedDataTransferServiceTemporaryFileCreator> creator;
    std::unique_ptr<YxAutomatedDataTransferServiceProvider> automated;
    YxAutomatedDataTransferServiceImpl* service = nullptr;
    Finished finished;
    Provider provider;
};

TEST_F(TransferOverTheRelay, ADownloadHoldsThePeersBytesAndAnUploadReachesThePeer)
{
    const std::string object = pattern(150000, 3);
    relay.require(
        {{"op", "transfer"},
         {"nack65_above", 16384},
         {"objects", {{{"id", stringValue("obj")}, {"info", stringValue("info")}, {"data", hexOf(object)}}}}});
    ui([&] { EXPECT_EQ(service->startDownload(YxString(u"obj"), YxObject()), yx::kOk); });
    ASSERT_TRUE(waitFor([&] { return count(&Finished::received) + count(&Finished::failed) > 0; }));
    ASSERT_EQ(count(&Finished::received), 1);
    std::string bytes;
    ui([&] {
        // Every refused chunk in flight halves it once.
        EXPECT_LE(service->getChunkSize(), 16384u);
        EXPECT_GE(service->getChunkSize(), 1024u);
        YxAbstractFile* file = nullptr;
        ASSERT_EQ(service->consumeReceivedObject(YxString(u"obj"), &file), yx::kOk);
        std::ifstream in(host.HostPath(narrowPath(file->getFullFileName())), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        file->deleteFile();
        file->release();
    });
    EXPECT_TRUE(bytes == object) << "byte for byte";

    provider.bytes = pattern(70000, 4);
    ui([&] { EXPECT_EQ(service->startUpload(YxString(u"up"), YxObject()), yx::kOk); });
    ASSERT_TRUE(waitFor([&] { return count(&Finished::sent) + count(&Finished::failed) > 0; }));
    ASSERT_EQ(count(&Finished::sent), 1);
    const auto report = relay.require({{"op", "transfer"}});
    ASSERT_TRUE(report);
    ASSERT_EQ((*report)["uploads"].size(), 1u);
    EXPECT_TRUE((*report)["uploads"][0]["complete"].get<bool>());
    EXPECT_EQ((*report)["uploads"][0]["data"], hexOf(provider.bytes));
}

}  // namespace
}  // namespace yx::test

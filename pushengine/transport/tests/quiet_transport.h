// A transport that sends nothing: the base of the test transports that record what they judge.
#pragma once

#include "yx/transport/transport.h"

namespace yx::test {

// A transport that sends nothing and answers every call with success: tests derive from it
// and record the calls they judge.
class QuietTransport : public YxTransport {
public:
    YxTransportContentHandler* setContentHandler(uint8_t, const YxTransportAddress*, uint16_t,
                                                 YxTransportContentHandler*) override
    {
        return nullptr;
    }
    YxTransportContentHandler* setDefaultContentHandler(uint8_t, const YxTransportAddress*,
                                                        YxTransportContentHandler*) override
    {
        return nullptr;
    }
    YxTransportContentHandler* setContentHandler(uint8_t, uint16_t, YxTransportContentHandler*) override
    {
        return nullptr;
    }
    YxTransportContentHandler* setDefaultContentHandler(YxTransportContentHandler*) override { return nullptr; }
    YxResult sendLinkKeepalive() override { return yx::kOk; }
    YxResult sendPing(uint8_t, YxTransportAddress*, YxTransportDeliveryObserver*, void*, bool, bool, bool,
                      bool) override
    {
        return yx::kOk;
    }
    YxResult sendData(uint8_t, const YxTransportAddress*, uint16_t, uint16_t, YxSerializable*,
                      YxTransportDeliveryObserver*, void*, bool, bool, uint8_t, bool, bool, YxEndpointInfo*) override
    {
        return yx::kOk;
    }
    YxResult sendRequest(uint8_t, const YxTransportAddress*, uint16_t, uint16_t, YxSerializable*,
                         YxTransportDeliveryObserver*, void*, bool, uint8_t, bool, YxEndpointInfo*) override
    {
        return yx::kOk;
    }
    YxResult sendResponse(uint8_t, const YxTransportAddress*, uint16_t, uint16_t, YxSerializable*, void*, bool, uint8_t,
                          bool, YxEndpointInfo*) override
    {
        return yx::kOk;
    }
    YxResult acknowledge(uint8_t, const YxTransportAddress*, void*, bool, uint8_t) override { return yx::kOk; }
    YxResult sendStatus(uint8_t, const YxTransportAddress*, YxTransportDeliveryObserver*, void*, bool, bool,
                        bool) override
    {
        return yx::kOk;
    }
    void abandonDeliveries(YxTransportDeliveryObserver*) override {}
    void nackReceivedPackets(uint8_t, uint8_t, uint16_t) override {}
    void timeoutDeliveries(YxTransportDeliveryObserver*) override {}
};

}  // namespace yx::test

// The account's data transfers: the simple provider that takes the connector's transfer
// packets (content 254 of the account), the automated one over it whose files live in the
// account's data folder, and what the account asks of them for its services.
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/client_accounts/client_service.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/simple_data_transfer_service.h"

namespace {

YxLogger* transfersLog() { return YxLogger::getLogger("sdapi"); }

constexpr uint16_t kTransferContent = 254;

}  // namespace

void YxClientAccountImpl::createDataTransferProviders(const YxTransportAddress& address)
{
    YxClientTransportManagerImpl* manager = transportManager();
    YxTransportMultiplexer* mux = manager ? manager->getMultiplexer() : nullptr;
    // Without a transport a provider would have nowhere to send its requests.
    if (!mux)
        return;
    if (!simpleTransfers_) {
        simpleTransfers_ = std::make_unique<YxSimpleDataTransferServiceProvider>(mux, getAccountId(), address);
        mux->setContentHandler(getAccountId(), kTransferContent, simpleTransfers_.get());
    }
    if (automatedTransfers_)
        return;
    if (!transferFileCreator_)
        transferFileCreator_.reset(context_->getAutomatedDataTransferTemporaryFileCreator(getAccountId()));
    if (!transferFileCreator_) {
        if (YxLogger* log = transfersLog())
            log->error("The transfer files of account %d have no folder", int{getAccountId()});
        return;
    }
    automatedTransfers_ =
        std::make_unique<YxAutomatedDataTransferServiceProvider>(simpleTransfers_.get(), transferFileCreator_.get());
    automatedTransfers_->setConnectionAvailable(true);
    automatedTransfers_->setEndpointAvailable(false);
}

void YxClientAccountImpl::releaseDataTransferProviders()
{
    // The mail service observes its transfer service, which goes with the providers.
    for (int32_t i = 0; i < services_.size(); ++i)
        if (auto* mail = dynamic_cast<YxClientMailService*>(services_.get(i)))
            mail->forgetDataTransferService();
    automatedTransfers_.reset();
    // The transport must not hand a later packet to a provider that is gone.
    if (simpleTransfers_)
        if (YxClientTransportManagerImpl* manager = transportManager())
            if (YxTransportMultiplexer* mux = manager->getMultiplexer())
                mux->setContentHandler(getAccountId(), kTransferContent, nullptr);
    simpleTransfers_.reset();
    transferFileCreator_.reset();
}

void YxClientAccountImpl::updateCompletePeerAddress(const YxTransportAddress& address)
{
    if (simpleTransfers_)
        simpleTransfers_->updateCompletePeerAddress(address);
}

YxAutomatedDataTransferServiceImpl* YxClientAccountImpl::getAutomatedDataTransferService(uint16_t serviceId)
{
    return automatedTransfers_ ? automatedTransfers_->getAutomatedDataTransferService(serviceId) : nullptr;
}

void YxClientAccountImpl::cancelAllDownloads()
{
    for (int32_t i = 0; i < services_.size(); ++i)
        if (YxAutomatedDataTransferServiceImpl* transfers =
                getAutomatedDataTransferService(services_.get(i)->getServiceId()))
            transfers->cancelAllDownloads();
}

void YxClientAccountImpl::cancelAllUploads()
{
    for (int32_t i = 0; i < services_.size(); ++i)
        if (YxAutomatedDataTransferServiceImpl* transfers =
                getAutomatedDataTransferService(services_.get(i)->getServiceId()))
            transfers->cancelAllUploads();
}

bool YxClientAccountImpl::hasPendingData(bool highPriority)
{
    for (int32_t i = 0; i < services_.size(); ++i) {
        YxClientService* service = services_.get(i);
        if (highPriority ? service->hasHighPriorityPendingData(false) : service->hasPendingData())
            return true;
        if (YxAutomatedDataTransferServiceImpl* transfers = getAutomatedDataTransferService(service->getServiceId()))
            if (transfers->hasPendingUploads() || transfers->hasPendingDownloads())
                return true;
    }
    return settingsMediator_ && !settingsMediator_->getOutgoingQueue().empty();
}

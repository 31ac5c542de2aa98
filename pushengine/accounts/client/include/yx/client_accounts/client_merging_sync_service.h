// What a synchronised content with its own merger (mail, calendar, contacts) holds: the
// transport's content handler made with the service, the delivery observer the client context
// keeps, the merger, the transaction log over the store and the content handler over both.
#pragma once

#include <memory>

#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/sync_transport_handlers.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

// The merger's type must be complete where a service derived from this is made and destroyed.
template <typename Merger, typename TransportHandler, typename DeliveryObserver>
class YxClientMergingSyncService : public YxClientSyncService {
public:
    YxClientMergingSyncService(YxClientAccountImpl* account, uint16_t serviceId)
        : YxClientSyncService(account, serviceId), transportHandler_(std::make_unique<TransportHandler>(this))
    {}

    // Frees the content handler, the log and the merger; the delivery observer is disabled.
    ~YxClientMergingSyncService() override
    {
        setSyncContentHandler(nullptr);
        handler_.reset();
        log_.reset();
        merger_.reset();
        if (deliveryObserver_)
            deliveryObserver_->disable();
    }

    // The base's, then the delivery observer, the merger, the log over the store and the
    // content handler; the first failure is the answer.
    YxResult initialize(const YxString& name, IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                        YxSyncServiceInfo* info, bool flag) override
    {
        return initializeSync(name, store, dataStore, info, flag, flag);
    }

    YxTransportContentHandler* getContentHandler() override { return transportHandler_.get(); }
    DeliveryObserver* getDeliveryObserver() const { return deliveryObserver_; }

protected:
    // `initialize`, the content handler's processing passes given apart from the base's flag.
    YxResult initializeSync(const YxString& name, IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                            YxSyncServiceInfo* info, bool flag, bool processingPasses)
    {
        const YxResult base = YxClientSyncService::initialize(name, store, dataStore, info, flag);
        if (yx::failed(base))
            return base;
        deliveryObserver_ = yxKeepDeliveryObserver(this, info, deliveryObserver_);
        merger_ = std::make_unique<Merger>();
        return makeContentHandler(name, processingPasses, store, dataStore, info);
    }

    Merger* merger() const { return merger_.get(); }
    YxSyncContentHandler* contentHandler() const { return handler_.get(); }

private:
    // The log over the store with the merger, and the content handler over the data store
    // and that log, attached to the service; the first failure is the answer.
    YxResult makeContentHandler(const YxString& name, bool processingPasses, IYxTransactionalStore* store,
                                YxClientSyncDataStore* dataStore, YxSyncServiceInfo* info)
    {
        YxResult made = yx::kOk;
        log_ = std::make_unique<YxSyncTxLog>(store, merger_.get(), &made);
        if (yx::failed(made))
            return made;
        handler_ = std::make_unique<YxSyncContentHandler>(kYxSyncClientHandler, dataStore, info, log_.get(), true);
        const YxResult initialized = handler_->initialize(name, processingPasses);
        if (yx::failed(initialized))
            return initialized;
        setSyncContentHandler(handler_.get());
        setSyncMap(handler_->getSyncMap());
        return initialized;
    }

    std::unique_ptr<TransportHandler> transportHandler_;
    std::unique_ptr<Merger> merger_;
    std::unique_ptr<YxSyncTxLog> log_;
    std::unique_ptr<YxSyncContentHandler> handler_;
    DeliveryObserver* deliveryObserver_ = nullptr;  // the context's
};

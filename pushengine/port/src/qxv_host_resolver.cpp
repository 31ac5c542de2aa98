#include "kwd/base/collection/interfaces.h"
#include "yx/base/allocator.h"
#include "yx/base/logger.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_host_resolver.h"
#include "yx/port/qxv_net_manager.h"
#include "qxv_log.h"

using namespace Kwd::Net;

using yx::port::platLog;

void* YxQXVHostResolver::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxQXVHostResolver::operator delete(void* block) noexcept { yx_free(block); }

YxQXVHostResolver::~YxQXVHostResolver() { delete dns_; }

YxResult YxQXVHostResolver::getByName(const YxString& host, YxHostAddress* out)
{
    YxLogger* log = platLog();
    if (log)
        log->info("resolving host '%ws'", host.c_str());
    cancelGetByName();  // one query at a time: a new one replaces the old
    NetConnection* connection = manager_ ? manager_->getNetConnection() : nullptr;
    if (log)
        log->debug("getByName tag bearer");
    if (connection)
        manager_->setPreviousFailedConnectBearer(connection->GetBearerType());
    out_ = out;
    YxResult result = yx::kInvalidState;
    if (connection) {
        dns_ = new Dns();
        Kwd::result r = dns_->Construct(*connection, *this);
        if (!IsFailed(r)) {
            queryActive_ = true;
            r = dns_->GetHostByName(yxStringToKwdString(host));
            queryActive_ = !IsFailed(r);
        }
        result = kwdResultToYxResult(r);
    }
    if (log)
        log->info("YxQXVHostResolver::getByName returns %d", result);
    return result;
}

void YxQXVHostResolver::cancelGetByName()
{
    // A platform lookup deleted before its answer tells no one.
    delete dns_;
    dns_ = nullptr;
    out_ = nullptr;
    queryActive_ = false;
}

void YxQXVHostResolver::OnDnsResolutionCompletedN(IpHostEntry* entry, Kwd::result r)
{
    YxLogger* log = platLog();
    if (log)
        log->info("YxQXVHostResolver::OnDnsResolutionCompletedN(%d)", r);
    queryActive_ = false;
    if (!IsFailed(r)) {
        const Kwd::Base::Collection::IList* addresses = entry ? entry->GetAddressList() : nullptr;
        const Kwd::Base::Object* first = addresses && addresses->GetCount() > 0 ? addresses->GetAt(0) : nullptr;
        if (!first) {
            r = Kwd::E_DNS;  // an answer without an address is no answer
        } else if (const auto* ip4 = dynamic_cast<const Ip4Address*>(first)) {
            if (out_)
                out_->setIPv4(static_cast<uint32_t>(ip4->GetAddress()));
            if (log)
                log->info("dns resolution complete. ip='%ws'", kwdStringToYxString(ip4->ToString()).c_str());
        } else {
            r = Kwd::E_NETWORK_FAILED;  // the engine speaks IPv4 only
        }
    }
    delete entry;
    if (listener_)
        listener_->hostNameResolved(this, kwdResultToYxResult(r));
}

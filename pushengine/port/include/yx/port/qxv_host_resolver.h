// Host names to IPv4 addresses through the platform's DNS on the net manager's connection.
#pragma once

#include "kwd/net/dns.h"
#include "yx/base/async_socket.h"

class YxQXVNetManager;

class YxQXVHostResolver : public YxHostResolver, public Kwd::Net::IDnsEventListener {
public:
    explicit YxQXVHostResolver(YxQXVNetManager* manager) : manager_(manager) {}
    ~YxQXVHostResolver() override;
    YxQXVHostResolver(const YxQXVHostResolver&) = delete;
    YxQXVHostResolver& operator=(const YxQXVHostResolver&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    YxResult getByName(const YxString& host, YxHostAddress* out) override;
    // The lookup's answer is dropped: `out` is not written and the listener not told.
    void cancelGetByName() override;
    bool isQueryActive() const { return queryActive_; }

    void OnDnsResolutionCompletedN(Kwd::Net::IpHostEntry* entry, Kwd::result r) override;

private:
    YxHostAddress* out_ = nullptr;
    Kwd::Net::Dns* dns_ = nullptr;  // owned
    YxQXVNetManager* manager_;      // not owned
    bool queryActive_ = false;
};

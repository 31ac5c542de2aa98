// What the engine knows of a peer endpoint: its profile, the codec chain to send through,
// the current key, its public key and the key before the last renewal. The five values are
// shared handles: a clone shares them, a setter replaces one.
#pragma once

#include "yx/base/blob.h"
#include "yx/base/object.h"
#include "yx/base/object_list.h"
#include "yx/transport/transport_profile.h"

class YxEndpointInfo : public YxReleasable {
public:
    YxEndpointInfo(const YxTransportProfile& profile, const YxObjectList& codecChain, const YxBlob& key,
                   const YxBlob& publicKey, const YxBlob& previousKey)
        : profile_(profile), codecChain_(codecChain), key_(key), publicKey_(publicKey), previousKey_(previousKey)
    {}

    // A new object sharing the five values; null when memory runs out.
    YxEndpointInfo* clone() const { return new YxEndpointInfo(profile_, codecChain_, key_, publicKey_, previousKey_); }

    void setKey(const YxBlob& key) { key_ = key; }
    void setPreviousKey(const YxBlob& key) { previousKey_ = key; }
    void setCodecChain(const YxObjectList& chain) { codecChain_ = chain; }

    const YxTransportProfile& getProfile() const { return profile_; }
    const YxObjectList& getCodecChain() const { return codecChain_; }
    const YxBlob& getKey() const { return key_; }
    const YxBlob& getPublicKey() const { return publicKey_; }
    const YxBlob& getPreviousKey() const { return previousKey_; }

private:
    YxTransportProfile profile_;
    YxObjectList codecChain_;
    YxBlob key_;
    YxBlob publicKey_;
    YxBlob previousKey_;
};

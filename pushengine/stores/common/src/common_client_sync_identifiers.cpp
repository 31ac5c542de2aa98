#include "yx/stores/common_client_sync_identifiers.h"

#include <typeinfo>

#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/sync/folder.h"

namespace {

// Identifiers of two kinds never name the same record, even with equal numbers.
template <typename Identifier, typename Other>
const Identifier* sameKind(const Identifier& self, const Other* other)
{
    return other && typeid(*other) == typeid(self) ? static_cast<const Identifier*>(other) : nullptr;
}

}  // namespace

template <typename Base>
uint32_t YxCommonClientSyncNumberIdentifier<Base>::getHashCode() const
{
    const auto bits = static_cast<uint64_t>(id_);
    unsigned char bytes[sizeof(bits)];
    for (size_t i = 0; i < sizeof(bits); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return YxsuperFastHash(bytes, static_cast<int>(sizeof(bytes)));
}

template <typename Base>
bool YxCommonClientSyncNumberIdentifier<Base>::equals(const YxSyncItemIdentifier* other) const
{
    const auto* same = sameKind(*this, other);
    return same && same->id_ == id_;
}

template <typename Base>
YxResult YxCommonClientSyncNumberIdentifier<Base>::serialize(YxOutputStream* out) const
{
    return out->writeLong(id_);
}

template <typename Base>
YxResult YxCommonClientSyncNumberIdentifier<Base>::deserialize(YxInputStream* in)
{
    return in->readLong(&id_);
}

template <typename Base>
YxResult YxCommonClientSyncNumberIdentifier<Base>::verifyIdStringLength(const YxString& text) const
{
    return !text.isNull() && text.length() == kTextLength ? yx::kOk : yx::kInvalidParameter;
}

template class YxCommonClientSyncNumberIdentifier<YxSyncItemIdentifier>;
template class YxCommonClientSyncNumberIdentifier<YxSyncFolderIdentifier>;

bool YxCommonClientSyncFolderIdentifier::isFolderPredefined() const
{
    return YxFolder::isPredefinedFolderId(static_cast<uint32_t>(getId()));
}

bool YxCommonClientSyncItemChangeKey::equals(const YxSyncItemChangeKey* other) const
{
    const auto* same = sameKind(*this, other);
    return same && same->value_ == value_;
}

YxResult YxCommonClientSyncItemChangeKey::serialize(YxOutputStream* out) const { return out->writeInt(value_); }

YxResult YxCommonClientSyncItemChangeKey::deserialize(YxInputStream* in) { return in->readInt(&value_); }

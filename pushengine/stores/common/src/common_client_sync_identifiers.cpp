#include "yx/stores/common_client_sync_identifiers.h"

#include <typeinfo>

#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/sync/folder.h"

namespace {

uint32_t hashOfId(int64_t id)
{
    const auto bits = static_cast<uint64_t>(id);
    unsigned char bytes[sizeof(bits)];
    for (size_t i = 0; i < sizeof(bits); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return YxsuperFastHash(bytes, static_cast<int>(sizeof(bytes)));
}

YxResult verifyTextLength(const YxString& text)
{
    return !text.isNull() && text.length() == YxCommonClientSyncItemIdentifier::kTextLength ? yx::kOk
                                                                                            : yx::kInvalidParameter;
}

// Identifiers of two kinds never name the same record, even with equal numbers.
template <typename Identifier, typename Other>
const Identifier* sameKind(const Other* other)
{
    return other && typeid(*other) == typeid(Identifier) ? static_cast<const Identifier*>(other) : nullptr;
}

}  // namespace

uint32_t YxCommonClientSyncItemIdentifier::getHashCode() const { return hashOfId(id_); }

bool YxCommonClientSyncItemIdentifier::equals(const YxSyncItemIdentifier* other) const
{
    const auto* same = sameKind<YxCommonClientSyncItemIdentifier>(other);
    return same && same->id_ == id_;
}

YxResult YxCommonClientSyncItemIdentifier::serialize(YxOutputStream* out) const { return out->writeLong(id_); }

YxResult YxCommonClientSyncItemIdentifier::deserialize(YxInputStream* in) { return in->readLong(&id_); }

YxResult YxCommonClientSyncItemIdentifier::verifyIdStringLength(const YxString& text) const
{
    return verifyTextLength(text);
}

uint32_t YxCommonClientSyncFolderIdentifier::getHashCode() const { return hashOfId(id_); }

bool YxCommonClientSyncFolderIdentifier::equals(const YxSyncItemIdentifier* other) const
{
    const auto* same = sameKind<YxCommonClientSyncFolderIdentifier>(other);
    return same && same->id_ == id_;
}

YxResult YxCommonClientSyncFolderIdentifier::serialize(YxOutputStream* out) const { return out->writeLong(id_); }

YxResult YxCommonClientSyncFolderIdentifier::deserialize(YxInputStream* in) { return in->readLong(&id_); }

YxResult YxCommonClientSyncFolderIdentifier::verifyIdStringLength(const YxString& text) const
{
    return verifyTextLength(text);
}

bool YxCommonClientSyncFolderIdentifier::isFolderPredefined() const
{
    return YxFolder::isPredefinedFolderId(static_cast<uint32_t>(id_));
}

bool YxCommonClientSyncItemChangeKey::equals(const YxSyncItemChangeKey* other) const
{
    const auto* same = sameKind<YxCommonClientSyncItemChangeKey>(other);
    return same && same->value_ == value_;
}

YxResult YxCommonClientSyncItemChangeKey::serialize(YxOutputStream* out) const { return out->writeInt(value_); }

YxResult YxCommonClientSyncItemChangeKey::deserialize(YxInputStream* in) { return in->readInt(&value_); }

// What the mail sync database's sources share: identifiers to numbers and back, results
// handed to out-parameters, log lines on "sdapi.mail", and bodies as UTF-16LE bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/blob.h"
#include "yx/base/logger.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"
#include "yx/stores/common_client_sync_identifiers.h"
#include "yx/sync/sync_item_identifier.h"

namespace yx::stores::mail {

inline constexpr const char* kMailLogger = "sdapi.mail";

// The record id of an identifier of this platform; 0 for none (the root folder).
inline int64_t recordIdOf(const YxSyncItemIdentifier* id) { return id ? yx::stores::numberOf(id) : 0; }

// The caller's reference when it asked for one; released otherwise.
template <typename T>
void handOut(T* made, T** out)
{
    if (out)
        *out = made;
    else if (made)
        made->release();
}

// Appends the identifier (made with one reference, which it takes over); false when it was
// not made or the list could not grow.
inline bool appendMade(YxSyncItemIdentifierList& list, YxSyncItemIdentifier* made)
{
    const bool added = made && list.add(made);
    if (made)
        made->release();
    return added;
}

template <typename... Args>
void logOn(const char* logger, const char* format, Args... args)
{
    if (YxLogger* log = YxLogger::getLogger(logger))
        log->error(format, args...);
}

// Little-endian 16-bit units; an odd last byte is dropped.
YxString utf16FromBytes(const YxBlob& bytes);
// The whole stream decoded from the encoding; empty for an empty stream, a failure for a
// null one, one that fails to read or one that is not text in that encoding.
YxResult readText(YxInputStream* in, YxStringEncoding::Type encoding, YxString& text);
// Up to length bytes of the text's UTF-16LE units from offset; fullSize is twice its length.
YxResult bodyRange(const YxString& body, int32_t offset, int32_t length, YxBlob& data, int32_t& fullSize);

}  // namespace yx::stores::mail

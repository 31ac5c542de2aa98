// A sync packet of the relay read as a package of the service's content handler and queued on
// the service: what every synchronised content's transport handler does with its packets.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxClientSyncService;
class YxInputStream;
class YxTransportPacketHeader;

// The package's reading failure is the answer (nothing queued); a queued package is the
// service's. "Invalid state" before the service has its content handler.
YxResult yxQueueReceivedSyncPackage(YxClientSyncService* service, void* context, const YxTransportPacketHeader* header,
                                    YxInputStream* in, uint8_t callType);

// Names of the transport's numbers for logs and error texts: content ids, command ids within
// a content, NACK reasons, and the one-line description of every packet sent or received.
// Each returns a new string and never fails.
#pragma once

#include <cstdint>

#include "yx/base/string.h"
#include "yx/transport/packet_header.h"

class YxTransportDeliveryObserver;

enum YxContentId : uint16_t {
    Yx_CONTENT_ID_NONE = 0,
    Yx_CONTENT_ID_MAIL = 256,
    Yx_CONTENT_ID_CALENDAR = 257,
    Yx_CONTENT_ID_CONTACTS = 258,
    Yx_CONTENT_ID_TASKS = 259,
    Yx_CONTENT_ID_TRIGGER = 260,
    Yx_CONTENT_ID_GAL = 261,
    Yx_CONTENT_ID_AUDIO = 272,
    Yx_CONTENT_ID_IMAGES = 273,
    Yx_CONTENT_ID_VIDEO = 274,
    Yx_CONTENT_ID_HTTP_PROXY = 275,
    Yx_CONTENT_ID_SMS = 276,
    Yx_CONTENT_ID_TUNNELING = 277,
    Yx_CONTENT_ID_SOCKS_PROXY = 280,
    Yx_CONTENT_ID_VOICEMAIL = 281,
    Yx_CONTENT_ID_INSTANT_MESSAGING = 283,
    Yx_CONTENT_ID_PING = 284,
    Yx_CONTENT_ID_DEVICE_MANAGEMENT = 285,
    Yx_CONTENT_ID_HTTP_PUSH_CACHE = 288,
};

YxString contentIdToString(uint16_t contentId);
YxString contentIdToString2(uint16_t contentId);
YxString commandIdToString(uint16_t commandId, uint16_t contentId);
YxString commandIdToString2(uint16_t commandId, uint16_t contentId);
YxString nackReasonCodeToString(uint8_t reason);
YxString nackReasonCodeToString2(uint8_t reason);

YxString transportMessageToString(const YxTransportPacketHeader* header, bool sending, uint16_t contentId,
                                  uint16_t commandId, YxTransportDeliveryObserver* observer, void* token,
                                  bool noEncryption, uint8_t priority, uint16_t flags, uint16_t packetId,
                                  uint8_t nackReason);

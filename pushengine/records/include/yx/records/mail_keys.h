// The key ids of the mail records: the format of mail on the relay wire, the IPC sockets and
// in the mail store, so they never change. The Yx_KEY_MAIL_ names are those that validation
// lines report.
#pragma once

#include <cstdint>

inline constexpr int32_t Yx_KEY_MAIL_SUBJECT = 0x101801;
inline constexpr int32_t Yx_KEY_MAIL_BODY = 0x101802;
inline constexpr int32_t Yx_KEY_MAIL_DELIVERY_TIME = 0x101803;
inline constexpr int32_t Yx_KEY_MAIL_UNREAD = 0x101804;
inline constexpr int32_t Yx_KEY_MAIL_SENDER = 0x101805;
inline constexpr int32_t Yx_KEY_MAIL_RECIPIENT_TO = 0x101806;
inline constexpr int32_t Yx_KEY_MAIL_RECIPIENT_CC = 0x101807;
inline constexpr int32_t Yx_KEY_MAIL_RECIPIENT_BCC = 0x101808;
inline constexpr int32_t Yx_KEY_MAIL_CONTENT_TYPE = 0x10180A;
inline constexpr int32_t Yx_KEY_MAIL_SENT_TIME = 0x10180B;
inline constexpr int32_t Yx_KEY_MAIL_IMPORTANCE = 0x10180C;
inline constexpr int32_t Yx_KEY_MAIL_ORIGINAL_MSG_ID = 0x10180D;
inline constexpr int32_t Yx_KEY_MAIL_RECIPIENT_INFO_TO = 0x10180E;
inline constexpr int32_t Yx_KEY_MAIL_RECIPIENT_INFO_CC = 0x10180F;
inline constexpr int32_t Yx_KEY_MAIL_RECIPIENT_INFO_BCC = 0x101810;
inline constexpr int32_t Yx_KEY_MAIL_BODY_INFO = 0x101811;
inline constexpr int32_t Yx_KEY_MAIL_ORIGINAL_MSG_ACTION = 0x101812;
inline constexpr int32_t Yx_KEY_MAIL_BODY_STREAM = 0x101813;
inline constexpr int32_t Yx_KEY_MAIL_ADDRESS = 0x101814;
inline constexpr int32_t Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME = 0x101815;
inline constexpr int32_t Yx_KEY_MAIL_ADDRESS_TYPE = 0x101816;
inline constexpr int32_t Yx_KEY_MAIL_ADDRESS_ID = 0x101817;
inline constexpr int32_t Yx_KEY_MAIL_MEETING_DATA = 0x101819;
inline constexpr int32_t Yx_KEY_MAIL_BODY_STREAM_ENCODING = 0x10181A;
inline constexpr int32_t Yx_KEY_MAIL_MESSAGE_TYPE = 0x10181B;
inline constexpr int32_t Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES = 0x10181C;
inline constexpr int32_t Yx_KEY_MAIL_RECIPIENT_INFO_ALL = 0x10181D;
inline constexpr int32_t Yx_KEY_MAIL_FOLLOW_UP_STATUS = 0x10181E;
inline constexpr int32_t Yx_KEY_MAIL_READ_RECEIPT_PENDING = 0x10181F;
inline constexpr int32_t Yx_KEY_MAIL_OMIT_READ_RECEIPT = 0x101820;
inline constexpr int32_t Yx_KEY_MAIL_REPLY_TO_LIST = 0x101821;
inline constexpr int32_t Yx_KEY_MAIL_SOURCE_MSG_ID = 0x101823;
inline constexpr int32_t Yx_KEY_MAIL_ORIGINAL_BODY_ACTION = 0x101827;
inline constexpr int32_t Yx_KEY_MAIL_SIZE = 0x101829;
inline constexpr int32_t Yx_KEY_MAIL_UNIQUE_MESSAGE_ID = 0x10182A;
inline constexpr int32_t Yx_KEY_MAIL_UNREAD_COUNT = 0x10182D;
inline constexpr int32_t Yx_KEY_MAIL_TOTAL_COUNT = 0x10182E;
inline constexpr int32_t Yx_KEY_MAIL_INTERNET_MESSAGE_ID = 0x10182F;
inline constexpr int32_t Yx_KEY_MAIL_IN_REPLY_TO = 0x101830;
inline constexpr int32_t Yx_KEY_MAIL_REFERENCES = 0x101831;
inline constexpr int32_t Yx_KEY_MAIL_CONVERSATION_ID = 0x101832;
// Written by the mail store's file cache.
inline constexpr int32_t Yx_KEY_MAIL_BODY_LOCAL_PATH = 0x107864;
inline constexpr int32_t Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH = 0x107865;

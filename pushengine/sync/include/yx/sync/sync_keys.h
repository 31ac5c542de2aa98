// The key ids of the sync records: the format on the relay wire, the IPC sockets and in the
// stores, so they never change. The Yx_KEY_SYNC_ names are those validation lines report.
#pragma once

#include <cstdint>

inline constexpr int32_t Yx_KEY_SYNC_ID = 0x100C01;
inline constexpr int32_t Yx_KEY_SYNC_LOCAL_CHANGE_COUNT = 0x100C02;
inline constexpr int32_t Yx_KEY_SYNC_REMOTE_CHANGE_COUNT = 0x100C03;
inline constexpr int32_t Yx_KEY_SYNC_UPDATE_TYPE = 0x100C04;
inline constexpr int32_t Yx_KEY_SYNC_ITEM_DATA = 0x100C05;
inline constexpr int32_t Yx_KEY_SYNC_DATA_FLAGS = 0x100C06;
inline constexpr int32_t Yx_KEY_SYNC_UPDATE_PRIORITY = 0x100C07;
inline constexpr int32_t Yx_KEY_SYNC_UPDATE_FLAGS = 0x100C08;
inline constexpr int32_t Yx_KEY_SYNC_UPDATED_AFTER_ERRORS = 0x100C10;
inline constexpr int32_t Yx_KEY_SYNC_FILENAME = 0x100C11;
inline constexpr int32_t Yx_KEY_SYNC_CONTENT_TYPE = 0x100C12;
inline constexpr int32_t Yx_KEY_SYNC_ATTACHMENT_LIST = 0x100C13;
inline constexpr int32_t Yx_KEY_SYNC_ATTACHMENT_DATA = 0x100C14;
inline constexpr int32_t Yx_KEY_SYNC_ATTACHMENT_DATA_INFO = 0x100C15;
inline constexpr int32_t Yx_KEY_SYNC_REQUEST_ID = 0x100C16;
inline constexpr int32_t Yx_KEY_SYNC_IS_RESPONSE_END = 0x100C17;
inline constexpr int32_t Yx_KEY_SYNC_DATA_TYPE = 0x100C18;
inline constexpr int32_t Yx_KEY_SYNC_PARENT_FOLDER_ID = 0x100C19;
inline constexpr int32_t Yx_KEY_SYNC_FOLDER_NAME = 0x100C1A;
inline constexpr int32_t Yx_KEY_SYNC_ATTACHMENT_DATA_STREAM = 0x100C1B;
inline constexpr int32_t Yx_KEY_SYNC_LOCAL_CHANGE_COUNT_START = 0x100C1D;
inline constexpr int32_t Yx_KEY_SYNC_ITEM_RESULT = 0x100C1E;
inline constexpr int32_t Yx_KEY_SYNC_REMOTE_ITEM = 0x100C1F;
inline constexpr int32_t Yx_KEY_SYNC_CONTENT_ID = 0x100C22;
inline constexpr int32_t Yx_KEY_SYNC_CONTENT_LOCATION = 0x100C23;
inline constexpr int32_t Yx_KEY_SYNC_CONTENT_CAN_DOWNLOAD = 0x100C24;
inline constexpr int32_t Yx_KEY_SYNC_IS_DOWNLOADED = 0x100C25;
inline constexpr int32_t Yx_KEY_SYNC_CONTENT_URI = 0x100C26;
inline constexpr int32_t Yx_KEY_SYNC_PARTIAL_DATA_FULL_SIZE = 0x100C32;
inline constexpr int32_t Yx_KEY_SYNC_PARTIAL_DATA_START_POS = 0x100C33;
inline constexpr int32_t Yx_KEY_SYNC_PARTIAL_REQUESTED_SIZE = 0x100C34;
inline constexpr int32_t Yx_KEY_SYNC_PARTIAL_DATA_FULL_COUNT = 0x100C35;
inline constexpr int32_t Yx_KEY_SYNC_PARTIAL_DATA_START_INDEX = 0x100C36;
inline constexpr int32_t Yx_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT = 0x100C37;
inline constexpr int32_t Yx_KEY_SYNC_PARTIAL_DATA_EST_SIZE = 0x100C38;
inline constexpr int32_t Yx_KEY_SYNC_LOCAL_DATA = 0x100C39;
inline constexpr int32_t Yx_KEY_SYNC_ATTACHMENT_DISPLAY_NAME = 0x100C3C;
inline constexpr int32_t Yx_KEY_SYNC_PLATFORM_LOCAL_DATA = 0x100C3D;
inline constexpr int32_t Yx_KEY_SYNC_COPY_TO_SENT_FLAG = 0x100C3E;
inline constexpr int32_t Yx_KEY_SYNC_ERROR = 0x100C3F;

// What an account asks of the stores behind one of its synchronising services: the database
// the service's content lives in and the data store over it (the stores library builds both),
// the sync map of server ids (sync_map.h), the content handler that exchanges packages
// (sync_content_handler.h), and the service's information for the sync engine. Each is made
// by the platform for the service.
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/stores/sync_data_store_service.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_service_info.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_tx_log.h"
#include "yx/sync/sync_content_handler.h"

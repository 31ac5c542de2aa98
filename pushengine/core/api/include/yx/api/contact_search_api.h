// The contact search device API: a directory search or a details fetch queued on an account's
// contact search service as a local task (800 or 801), whose completion the contacts IPC adapter
// reports with the response.
#pragma once

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/records/contact.h"

class YxClientContactSearchService;

// The task's result: queued or not, and when asked, the queued task's id (0 when none). An
// empty result-field map gets the formatted name, the phone numbers and the e-mail addresses
// (the caller's map too).
YxResult YxContactSearchFindContact(YxClientContactSearchService* service, const YxString& text,
                                    const YxContact& searchFields, YxIntArrayMap& resultFields,
                                    uint32_t* taskId = nullptr);
YxResult YxContactSearchGetDetails(YxClientContactSearchService* service, const YxObjectList& objectIds,
                                   uint32_t* taskId = nullptr);

// Values every IM record shares: the networks, the presence values they agree on, the
// application's one lock and the UI text lookup.
#pragma once

#include "kwd/base/string.h"
#include "kwd/runtime/mutex.h"

using Kwd::RequestId;
using Kwd::result;

enum _ENUM_MESSENGERTYPE {
    MSGTYPE_MSN = 0,
    MSGTYPE_YAHOO = 1,
    MSGTYPE_GTALK = 2,
    MSGTYPE_AIM = 3,
    MSGTYPE_ICQ = 4,
    MSGTYPE_MAX = 5,
    MSGTYPE_NONE = 10,
};

// A network number that indexes the five per-network tables.
inline bool IsMessengerType(int isp) { return isp >= MSGTYPE_MSN && isp < MSGTYPE_MAX; }

// Values 0 to 7 mean the same on every network; each network adds its own above 7.
enum IM_YX_PRESENCE {
    IM_YX_PRESENCE_UNKNOWN = 0,
    IM_YX_PRESENCE_AVAILABLE = 1,
    IM_YX_PRESENCE_AWAY = 2,
    IM_YX_PRESENCE_BUSY = 3,
    IM_YX_PRESENCE_BE_RIGHT_BACK = 4,
    IM_YX_PRESENCE_EXTENDED_AWAY = 5,
    IM_YX_PRESENCE_INVISIBLE = 6,
    IM_YX_PRESENCE_OFFLINE = 7,
};

// The application's one re-entrant lock, created by the controller before anything that
// takes it; null until then.
extern Kwd::Base::Runtime::Mutex* g_MUTEX;

// Holds g_MUTEX for a scope; `Held()` is false when it could not be acquired.
class GlobalLock {
public:
    GlobalLock();
    ~GlobalLock();
    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;
    bool Held() const { return held_; }

private:
    Kwd::Base::Runtime::Mutex* mutex_ = nullptr;
    bool held_ = false;
};

// The application's texts by resource id ("IDS_IM_..."); the empty text for an id the
// resources do not hold.
class IM_STMSResource {
public:
    virtual ~IM_STMSResource() = default;
    static Kwd::Base::String IMSTMS_GetResource(const char* res_idx);
};

// The text before the first "@" of a user id; the id whole when it has none before it.
Kwd::Base::String ShortUserName(const Kwd::Base::String& userId);

// The text's first `length` code units, one fewer where the cut would split a surrogate pair
// (half a pair reaches a reader as a replacement mark).
Kwd::Base::String PrefixOfWholeCharacters(const Kwd::Base::String& text, int length);

// A new NUL-terminated UTF-8 copy of the text; the caller deletes it with delete[].
char* StringToCharPointer(const Kwd::Base::String& sourceString);

#include "imstore/im_types.h"

#include <cstring>
#include <memory>

#include "kwd/app/app_resource.h"
#include "kwd/base/utility/string_util.h"

using Kwd::Base::String;

Kwd::Base::Runtime::Mutex* g_MUTEX = nullptr;

// The lock released is the one taken, whatever g_MUTEX names by then: the app swaps it
// at start-up and shut-down while other threads may hold it.
GlobalLock::GlobalLock() : mutex_(g_MUTEX), held_(mutex_ != nullptr && !IsFailed(mutex_->Acquire())) {}

GlobalLock::~GlobalLock()
{
    if (held_) {
        mutex_->Release();
    }
}

String IM_STMSResource::IMSTMS_GetResource(const char* res_idx)
{
    String text;
    Kwd::App::AppResource* resource = Kwd::App::AppResource::GetInstance();
    if (resource != nullptr && res_idx != nullptr) {
        resource->GetString(String(res_idx), text);
    }
    return text;
}

String ShortUserName(const String& userId)
{
    Kwd::Base::Utility::StringTokenizer tokens(userId, String("@"));
    String token;
    if (tokens.HasMoreTokens() && !IsFailed(tokens.GetNextToken(token))) {
        return token;
    }
    return userId;
}

char* StringToCharPointer(const String& sourceString)
{
    const std::string utf8 = sourceString.ToUtf8();
    char* copy = new char[utf8.size() + 1];
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

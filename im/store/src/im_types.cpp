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

String PrefixOfWholeCharacters(const String& text, int length)
{
    const std::u16string& units = text.GetUnits();
    if (length <= 0) {
        return String();
    }
    if (static_cast<std::size_t>(length) >= units.size()) {
        return text;
    }
    const char16_t last = units[static_cast<std::size_t>(length) - 1];
    const char16_t next = units[static_cast<std::size_t>(length)];
    const bool splitsPair = last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF;
    String out;
    text.SubString(0, splitsPair ? length - 1 : length, out);
    return out;
}

char* StringToCharPointer(const String& sourceString)
{
    const std::string utf8 = sourceString.ToUtf8();
    char* copy = new char[utf8.size() + 1];
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

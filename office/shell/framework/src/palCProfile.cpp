#include "framework/palCProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/pl_file.h"
#include "common/pl_heap.h"
#include "common/pl_results.h"
#include "common/pl_time.h"
#include "framework/palCGlVarList.h"
#include "porting/printf_format.h"

namespace {

constexpr char kOverflowLine[] = ">> OVERFLOW WARNING... PROFILE-TRACING IS DISABLED...\r\n";
constexpr uint32_t kOverflowBytes = sizeof kOverflowLine - 1;

}  // namespace

void* palCProfile::operator new(size_t size) noexcept { return common_IHeapInl_Alloc(static_cast<int>(size)); }

void palCProfile::operator delete(void* block) noexcept { common_IHeapInl_Free(block); }

palCProfile* palCProfile::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarProfile, &found))) {
        return static_cast<palCProfile*>(found);
    }
    auto* profile = new palCProfile;
    if (profile != nullptr && !common::Succeeded(palIGlVarMgr_RegisterVar(kGlVarProfile, profile))) {
        delete profile;
        return nullptr;
    }
    return profile;
}

palCProfile::~palCProfile()
{
    pl_IHeap_Free(buffer_);
    palIGlVarMgr_UnRegisterVar(kGlVarProfile);
}

char* palCProfile::Room(uint32_t& room)
{
    if (enabled_ == 0) {
        return nullptr;
    }
    if (buffer_ == nullptr) {
        buffer_ = static_cast<char*>(pl_IHeap_Malloc(static_cast<int>(kBufferBytes)));
        if (buffer_ == nullptr) {
            return nullptr;
        }
        position_ = 0;
        overflowed_ = 0;
    }
    if (overflowed_ != 0) {
        return nullptr;
    }
    if (position_ >= kLastStart) {
        std::memcpy(buffer_ + position_, kOverflowLine, sizeof kOverflowLine);
        position_ += kOverflowBytes;
        overflowed_ = 1;
        return nullptr;
    }
    // The overflow line and a terminator always fit after whatever is written here.
    room = kBufferBytes - kOverflowBytes - 1 - position_;
    return buffer_ + position_;
}

int palCProfile::Profile(const char* text)
{
    uint32_t room = 0;
    char* at = text != nullptr ? Room(room) : nullptr;
    if (at == nullptr) {
        return 0;
    }
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(std::strlen(text), room));
    std::memcpy(at, text, length);
    position_ += length;
    buffer_[position_] = '\0';
    return 1;
}

int palCProfile::ProfileEx(const char* format, va_list arguments)
{
    uint32_t room = 0;
    char* at = format != nullptr && !porting::StoresThroughArgument(format) ? Room(room) : nullptr;
    if (at == nullptr) {
        return 0;
    }
    const int written = std::vsnprintf(at, room + 1, format, arguments);
    position_ += written < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(written), room);
    buffer_[position_] = '\0';
    return 1;
}

tqResult palCProfile::OnNavigationComplete()
{
    if (startTime_ == 0) {
        pl_ITime_Time(&startTime_);
    }
    tqResult result = pl::kFileOk;
    if (buffer_ != nullptr) {
        char name[32];
        std::snprintf(name, sizeof name, "_prof_%u.txt", fileCounter_);
        PL_FILE file = nullptr;
        result = pl_IFile_Open(&file, name, "a+");
        if (common::Succeeded(result)) {
            int count = 0;
            pl_IFile_Seek(file, 2, 0);
            result = pl_IFile_Write(file, buffer_, static_cast<int>(position_), &count);
            if (count != static_cast<int>(position_)) {
                result = pl::kFileFailed;
            }
            pl_IFile_Close(file);
        }
    }
    ++fileCounter_;
    position_ = 0;
    enabled_ = 0;
    overflowed_ = 0;
    return result;
}

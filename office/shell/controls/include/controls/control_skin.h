// A control's own copy of its skin record, made on first `SetSkin` or `IGetSkin`; until then
// the control draws with the skin manager's default record of its kind.
#pragma once

#include <cstring>

#include "common/component_heap.h"
#include "pal/palCSkinManager.h"

template <typename Record, EPAL_SkinType kKind>
class palControlSkin {
public:
    palControlSkin() = default;
    ~palControlSkin() { common_IHeapInl_Free(own_); }
    palControlSkin(const palControlSkin&) = delete;
    palControlSkin& operator=(const palControlSkin&) = delete;

    // The record copied in; false when there is none or no room for the copy.
    bool Set(const void* in)
    {
        if (in == nullptr || !MakeOwn()) {
            return false;
        }
        std::memcpy(own_, in, sizeof(Record));
        return true;
    }
    // The record copied out; asked before any Set, the copy starts as the default record.
    bool Get(void* out)
    {
        if (out == nullptr || !MakeOwn()) {
            return false;
        }
        std::memcpy(out, own_, sizeof(Record));
        return true;
    }
    // What the control draws with.
    Record Current() const
    {
        if (own_ != nullptr) {
            return *own_;
        }
        return Default();
    }

private:
    static Record Default()
    {
        Record record{};
        if (palCSkinManager* skins = palCSkinManager::Instance()) {
            skins->GetSkin(kKind, &record);
        }
        return record;
    }
    bool MakeOwn()
    {
        if (own_ == nullptr) {
            own_ = static_cast<Record*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(Record))));
            if (own_ != nullptr) {
                *own_ = Default();
            }
        }
        return own_ != nullptr;
    }

    Record* own_ = nullptr;
};

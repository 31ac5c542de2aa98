#include "framework/palCGlVarList.h"

#include <new>

#include "common/component.h"

namespace {
constexpr tqResult kOk = 0x40000000u;
constexpr tqResult kFailed = 0x80000000u;
}  // namespace

int palCGlItem::Compare(const void* key) const
{
    const int32_t wanted = *static_cast<const int32_t*>(key);
    return wanted < id ? 1 : (wanted == id ? 0 : -1);
}

palCGlVarList* palCGlVarList::Instance()
{
    bool created = false;
    void* memory = tqCQuorlinShareObj::GetMiddlewareGlobalObj(sizeof(palCGlVarList), &created);
    if (memory == nullptr) {
        return nullptr;
    }
    return created ? new (memory) palCGlVarList : static_cast<palCGlVarList*>(memory);
}

tqResult palCGlVarList::RegisterVar(int32_t id, void* value)
{
    if (id < 0) {
        return kFailed;
    }
    if (id < kTableIds) {
        table_[id] = value;
        return kOk;
    }
    auto* item = new (std::nothrow) palCGlItem(id, value);
    if (item == nullptr) {
        return kFailed;
    }
    if (tree_.Add(item, &id) == 0) {
        delete item;
        return kFailed;
    }
    return kOk;
}

tqResult palCGlVarList::GetVar(int32_t id, void** value) const
{
    if (value == nullptr || id < 0) {
        return kFailed;
    }
    void* found = nullptr;
    if (id < kTableIds) {
        found = table_[id];
    } else if (const auto* item = static_cast<const palCGlItem*>(tree_.Search(&id))) {
        found = item->value;
    }
    if (found == nullptr) {
        return kFailed;
    }
    *value = found;
    return kOk;
}

tqResult palCGlVarList::UnRegisterVar(int32_t id)
{
    if (id < 0) {
        return kFailed;
    }
    if (id < kTableIds) {
        table_[id] = nullptr;
        return kOk;
    }
    tqVoidBTreeItem* item = tree_.Delete(&id);
    if (item == nullptr) {
        return kFailed;
    }
    delete item;
    return kOk;
}

tqResult palCGlVarList::DeleteAllVar()
{
    for (void*& slot : table_) {
        slot = nullptr;
    }
    return kOk;
}

extern "C" {

tqResult palIGlVarMgr_RegisterVar(int32_t id, void* value)
{
    palCGlVarList* list = palCGlVarList::Instance();
    return list != nullptr ? list->RegisterVar(id, value) : kFailed;
}

tqResult palIGlVarMgr_GetVar(int32_t id, void** value)
{
    palCGlVarList* list = palCGlVarList::Instance();
    return list != nullptr ? list->GetVar(id, value) : kFailed;
}

tqResult palIGlVarMgr_UnRegisterVar(int32_t id)
{
    palCGlVarList* list = palCGlVarList::Instance();
    return list != nullptr ? list->UnRegisterVar(id) : kFailed;
}

tqResult palIGlVarMgr_DeleteAllVar()
{
    palCGlVarList* list = palCGlVarList::Instance();
    return list != nullptr ? list->DeleteAllVar() : kFailed;
}

}  // extern "C"

#include "framework/common_ISingleton.h"

#include <cstring>
#include <new>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/tqVoidList.h"
#include "framework/palCGlVarList.h"

namespace {

tqVoidList* List()
{
    void* found = nullptr;
    return common::Succeeded(palIGlVarMgr_GetVar(kGlVarSingletonList, &found)) ? static_cast<tqVoidList*>(found)
                                                                               : nullptr;
}

tqVoidList* MadeList()
{
    if (tqVoidList* list = List()) {
        return list;
    }
    void* memory = common_IHeapInl_Alloc(static_cast<int>(sizeof(tqVoidList)));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* list = new (memory) tqVoidList;
    if (!common::Succeeded(palIGlVarMgr_RegisterVar(kGlVarSingletonList, list))) {
        list->~tqVoidList();
        common_IHeapInl_Free(list);
        return nullptr;
    }
    return list;
}

// The list goes once empty: nothing is left to free, and no block outlives the singletons.
void DropListWhenEmpty(tqVoidList* list)
{
    if (list != nullptr && list->GetCount() == 0) {
        palIGlVarMgr_UnRegisterVar(kGlVarSingletonList);
        list->~tqVoidList();
        common_IHeapInl_Free(list);
    }
}

bool InScope(const common_ISingleton_Pure* singleton, const char* scope)
{
    return std::strcmp(singleton->Scope(), scope) == 0;
}

// The first singleton of `scope` (or, with `other`, of any other scope), or null.
common_ISingleton_Pure* First(const char* scope, bool other)
{
    tqVoidList* list = List();
    for (int k = 0; list != nullptr && k < list->GetCount(); ++k) {
        auto* singleton = static_cast<common_ISingleton_Pure*>(list->ElementAt(k));
        if (InScope(singleton, scope) != other) {
            return singleton;
        }
    }
    return nullptr;
}

// Freed, and off the list even when its FreeInstance kept it: the loops below always end.
void Free(common_ISingleton_Pure* singleton)
{
    singleton->FreeInstance();
    if (tqVoidList* list = List(); list != nullptr && list->RemoveElement(singleton) != nullptr) {
        DropListWhenEmpty(list);
    }
}

}  // namespace

common_ISingleton_Pure::common_ISingleton_Pure(const char* scope) : scope_(scope != nullptr ? scope : "")
{
    if (tqVoidList* list = MadeList()) {
        list->AddTail(this);
    }
}

void common_ISingleton_Pure::FreeInstance() { delete this; }

common_ISingleton_Pure::~common_ISingleton_Pure()
{
    tqVoidList* list = List();
    if (list != nullptr) {
        list->RemoveElement(this);
        DropListWhenEmpty(list);
    }
}

namespace framework {

void FreeAllInstanceForScope(const char* scope)
{
    if (scope == nullptr) {
        return;
    }
    while (common_ISingleton_Pure* singleton = First(scope, false)) {
        Free(singleton);
    }
}

void FreeAllSingletons()
{
    while (List() != nullptr) {
        if (common_ISingleton_Pure* singleton = First(kMiddlewareScope, true)) {
            Free(singleton);
        } else {
            FreeAllInstanceForScope(kMiddlewareScope);
        }
    }
}

int SingletonCount()
{
    const tqVoidList* list = List();
    return list != nullptr ? list->GetCount() : 0;
}

}  // namespace framework

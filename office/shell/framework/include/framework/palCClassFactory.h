// Makes the platform abstraction objects of the middleware by class id: new objects come from
// the component heap, singleton ids answer the one instance.
#pragma once

#include "common/component.h"

class palCClassFactory {
public:
    // Null for an id the layer does not make (yet).
    static common_IUnknown* CreateInstance(ECLSID id);

    // Classes of the layers above this one (fonts, the language object) are made by the maker
    // they register; a later registration of the same id replaces the earlier one, a null
    // maker withdraws it. False when the table is full.
    using Maker = common_IUnknown* (*)();
    static bool RegisterClass(ECLSID id, Maker maker);
};

// An object the class factory makes for one call, released when the call ends; for a
// singleton class the release only balances the make.
template <class Interface, ECLSID kId>
class palCMadeForCall {
public:
    palCMadeForCall() : object_(static_cast<Interface*>(palCClassFactory::CreateInstance(kId))) {}
    ~palCMadeForCall()
    {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    palCMadeForCall(const palCMadeForCall&) = delete;
    palCMadeForCall& operator=(const palCMadeForCall&) = delete;
    Interface* operator->() const { return object_; }
    Interface& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    Interface* object_;
};

// A platform object the engine owns, deleted through the engine's one interface.
#pragma once

#include <new>

#include "kwd/base/object.h"
#include "yx/base/object.h"

template <typename T>
class KwdObject : public YxReleasable {
public:
    // A new wrapper over a new platform object; null when memory runs out.
    static KwdObject* create()
    {
        T* object = new (std::nothrow) T();
        if (!object)
            return nullptr;
        auto* wrapper = new KwdObject(object);
        if (!wrapper)
            delete object;
        return wrapper;
    }
    ~KwdObject() override { delete object_; }
    KwdObject(const KwdObject&) = delete;
    KwdObject& operator=(const KwdObject&) = delete;

    T& get() const { return *object_; }

private:
    explicit KwdObject(T* object) : object_(object) {}
    T* object_;
};

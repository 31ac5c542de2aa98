// Singletons by scope: each joins the singleton list (global variable 9) when made and leaves
// it when destroyed, so that a scope's singletons can be freed together ("middleware" ones when
// the middleware ends).
#pragma once

class common_ISingleton_Pure {
public:
    // `scope` is a constant name, kept as given.
    explicit common_ISingleton_Pure(const char* scope);
    common_ISingleton_Pure(const common_ISingleton_Pure&) = delete;
    common_ISingleton_Pure& operator=(const common_ISingleton_Pure&) = delete;
    // Deletes the object through its deleting destructor.
    virtual void FreeInstance();
    virtual ~common_ISingleton_Pure();
    const char* Scope() const { return scope_; }

private:
    const char* scope_;
};

class common_ISingleton : public common_ISingleton_Pure {
public:
    using common_ISingleton_Pure::common_ISingleton_Pure;
};

namespace framework {
constexpr const char* kMiddlewareScope = "middleware";

// Frees the singletons of `scope` (byte comparison), again while freeing made more.
void FreeAllInstanceForScope(const char* scope);
// Frees every singleton, those of other scopes before the "middleware" ones, until none is
// left; the list goes with the last.
void FreeAllSingletons();
// Singletons on the list now.
int SingletonCount();
}  // namespace framework

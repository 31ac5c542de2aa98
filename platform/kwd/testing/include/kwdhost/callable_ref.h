#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace kwdhost {

// A callable borrowed for the length of one call, for the harness steps that run a test's
// lambda before they return (Host::Call, Host::WaitFor and the apps' OnApp). Tests pass a
// lambda at nearly every step; a std::function made of each instantiates its manager, its
// invoker and their checks per lambda (a tenth of an app test program's compile), where this
// instantiates one small function. Never keep one past the call that received it.
template <typename Signature>
class CallableRef;

template <typename R, typename... Args>
class CallableRef<R(Args...)> {
public:
    // Implicit, so that a lambda converts to it as it did to a std::function.
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, CallableRef> &&
                                                      std::is_invocable_r_v<R, F&, Args...>>>
    CallableRef(F&& callable) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          })
    {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace kwdhost

#include "kwd/base/object.h"

#include <cstdint>

namespace Kwd::Base {

int Object::GetHashCode() const
{
    auto address = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<int>(address ^ (address >> 32));
}

}  // namespace Kwd::Base

#pragma once

namespace Kwd {
using byte = unsigned char;
// The id of a user event.
using RequestId = int;
}  // namespace Kwd

namespace Kwd::Base {

// The root of the platform's classes: what collections hold, compare and hash. Two objects
// are equal by identity unless a class says otherwise.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;

    virtual bool Equals(const Object& other) const { return this == &other; }
    virtual int GetHashCode() const;
};

}  // namespace Kwd::Base

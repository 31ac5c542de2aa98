#pragma once

#include "kwd/base/string.h"

namespace Kwd::Base {

// Numbers as objects, for collections and user-event arguments, with the text conversions
// apps use. Parse takes decimal (or the given radix) with an optional sign; Decode also takes
// "0x", "0X" and "#" for hexadecimal and a leading "0" for octal. Text outside the type's
// range is E_OUT_OF_RANGE, anything that is not a number E_INVALID_FORMAT.
template <typename T>
class Number : public Object {
public:
    explicit Number(T value = T()) : value_(value) {}
    T ToValue() const { return value_; }
    bool Equals(const Object& other) const override
    {
        const auto* number = dynamic_cast<const Number*>(&other);
        return number != nullptr && number->value_ == value_;
    }
    int GetHashCode() const override { return static_cast<int>(value_); }
    friend bool operator==(const Number& a, const Number& b) { return a.value_ == b.value_; }

protected:
    T value_;
};

class Integer : public Number<int> {
public:
    using Number::Number;
    String ToString() const { return ToString(value_); }
    static String ToString(int value);
    static result Parse(const String& text, int& value);
    static result Parse(const String& text, int radix, int& value);
    static result Decode(const String& text, int& value);
};

class Long : public Number<long> {
public:
    using Number::Number;
    String ToString() const { return ToString(value_); }
    static String ToString(long value);
    static result Parse(const String& text, long& value);
    static result Decode(const String& text, long& value);
};

class LongLong : public Number<long long> {
public:
    using Number::Number;
    String ToString() const { return ToString(value_); }
    static String ToString(long long value);
    static result Parse(const String& text, long long& value);
    static result Decode(const String& text, long long& value);
};

class Double : public Number<double> {
public:
    using Number::Number;
    String ToString() const { return ToString(value_); }
    static String ToString(double value);
    static result Parse(const String& text, double& value);
};

class Boolean : public Number<bool> {
public:
    using Number::Number;
    String ToString() const { return ToString(value_); }
    static String ToString(bool value) { return String(value ? "true" : "false"); }
    // "true" or "false" in any case.
    static result Parse(const String& text, bool& value);
};

}  // namespace Kwd::Base

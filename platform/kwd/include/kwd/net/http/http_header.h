#pragma once

#include <utility>
#include <vector>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::Net::Http {

// The fields of a request or a response, in the order they were added or received. Names
// compare without regard to letter case, as HTTP has it.
class HttpHeader : public Base::Object {
public:
    HttpHeader();
    ~HttpHeader() override;
    HttpHeader(const HttpHeader& other);
    HttpHeader& operator=(const HttpHeader& other);

    // E_INVALID_ARG for an empty name, a name with a colon or white space, or a line break
    // in either: a field must not be able to start another.
    result AddField(const Base::String& fieldName, const Base::String& fieldValue);
    // E_OBJ_NOT_FOUND when no field has the name; removes every field of that name.
    result RemoveField(const Base::String& fieldName);
    void RemoveAll();

    // The distinct names (new Strings in a new list, both the caller's), or null with last
    // result E_OBJ_NOT_FOUND when the header is empty.
    Base::Collection::IList* GetFieldNamesN() const;
    // The values of every field of the name, in order (the enumerator and its Strings are the
    // caller's), or null with last result E_OBJ_NOT_FOUND.
    Base::Collection::IEnumerator* GetFieldValuesN(const Base::String& fieldName) const;
    // The fields as they travel ("Name: value" lines ending in CR LF); for a received header
    // exactly what the server sent, status line included.
    Base::String* GetRawHeaderN() const;

    // For the platform: a received header keeps its raw text.
    void SetReceived(const std::string& rawText);
    const std::vector<std::pair<Base::String, Base::String>>& Fields() const { return fields_; }

private:
    std::vector<std::pair<Base::String, Base::String>> fields_;
    std::string received_;
};

}  // namespace Kwd::Net::Http

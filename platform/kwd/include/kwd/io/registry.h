#pragma once

#include <memory>
#include <string>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::Io {

class IniDocument;

// A file of named sections holding named entries (INI text, UTF-8) under one of the roots.
// Changes stay in memory until Flush, which replaces the file atomically: a crash leaves the
// old file or the new one, never a mix. E_OBJ_NOT_FOUND for a missing section,
// E_KEY_NOT_FOUND for a missing entry, E_OBJ_ALREADY_EXIST for one added twice,
// E_INVALID_ARG for names or values the format cannot hold (line ends, "=" or brackets in
// names), E_INVALID_FORMAT for a value that is not of the type asked for.
class Registry : public Base::Object {
public:
    Registry();
    ~Registry() override;

    result Construct(const Base::String& registryPath, bool createIfNotExist);

    // A new list of the section names (Strings); the caller deletes it with its elements.
    Base::Collection::IList* GetAllSectionNamesN() const;
    Base::Collection::IList* GetAllEntryNamesN(const Base::String& section) const;
    result AddSection(const Base::String& section);
    result RemoveSection(const Base::String& section);

    result AddValue(const Base::String& section, const Base::String& entry, int value);
    result AddValue(const Base::String& section, const Base::String& entry, long long value);
    result AddValue(const Base::String& section, const Base::String& entry, double value);
    result AddValue(const Base::String& section, const Base::String& entry, const Base::String& value);
    result SetValue(const Base::String& section, const Base::String& entry, int value);
    result SetValue(const Base::String& section, const Base::String& entry, long long value);
    result SetValue(const Base::String& section, const Base::String& entry, double value);
    result SetValue(const Base::String& section, const Base::String& entry, const Base::String& value);
    result GetValue(const Base::String& section, const Base::String& entry, int& value) const;
    result GetValue(const Base::String& section, const Base::String& entry, long long& value) const;
    result GetValue(const Base::String& section, const Base::String& entry, double& value) const;
    result GetValue(const Base::String& section, const Base::String& entry, Base::String& value) const;
    result RemoveValue(const Base::String& section, const Base::String& entry);

    // E_STORAGE_FULL when the root's quota or the disk has no room for the new file;
    // E_ILLEGAL_ACCESS for a registry read from a read-only root.
    result Flush();

private:
    result Put(const Base::String& section, const Base::String& entry, const std::string& text, bool adding);
    result Text(const Base::String& section, const Base::String& entry, std::string& text) const;

    Base::String path_;      // resolved again at each flush: what it names may change
    bool readOnly_ = false;  // read from a root the app may not write
    std::unique_ptr<IniDocument> document_;
};

}  // namespace Kwd::Io

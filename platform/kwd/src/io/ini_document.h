#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kwd::Io {

// An INI text: named sections in file order, each with "name=value" entries in order, in
// UTF-8. Lines starting with ";" or "#" are comments and are not kept. The device profile
// and the registry files are read and written through it.
class IniDocument {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Whether a section or entry name, or a value, reads back as it was written: names hold
    // no "=", "[", "]", ";", "#" or line break; neither starts or ends with a blank.
    static bool FitsName(const std::string& name);
    static bool FitsValue(const std::string& value);

    // False (and the document unchanged) when a line is neither a section, an entry, a
    // comment nor blank; `badLine` then holds its number.
    bool Parse(const std::string& text, int* badLine = nullptr);
    std::string Serialize() const;

    std::vector<std::string> SectionNames() const;
    bool HasSection(const std::string& section) const;
    bool AddSection(const std::string& section);
    bool RemoveSection(const std::string& section);
    const Entries* Section(const std::string& section) const;
    std::optional<std::string> Value(const std::string& section, const std::string& name) const;
    // Adds or replaces; false when the section does not exist.
    bool SetValue(const std::string& section, const std::string& name, const std::string& value);
    bool RemoveValue(const std::string& section, const std::string& name);

private:
    Entries* FindSection(const std::string& section);
    std::vector<std::pair<std::string, Entries>> sections_;
};

}  // namespace Kwd::Io

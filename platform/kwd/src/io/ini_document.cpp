#include "ini_document.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace Kwd::Io {

namespace {

std::string Trimmed(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(" \t\r");
    std::size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

bool EndsBlank(const std::string& text)
{
    return !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                             std::isspace(static_cast<unsigned char>(text.back())));
}

}  // namespace

bool IniDocument::FitsName(const std::string& name)
{
    return !name.empty() && name.find_first_of("=[]\r\n;#") == std::string::npos && !EndsBlank(name);
}

bool IniDocument::FitsValue(const std::string& value)
{
    return value.find_first_of("\r\n") == std::string::npos && !EndsBlank(value);
}

bool IniDocument::Parse(const std::string& text, int* badLine)
{
    std::vector<std::pair<std::string, Entries>> parsed;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string content = Trimmed(line);
        if (content.empty() || content[0] == ';' || content[0] == '#') {
            continue;
        }
        std::size_t equals = content.find('=');
        if (content.front() == '[' && content.back() == ']') {
            parsed.emplace_back(Trimmed(content.substr(1, content.size() - 2)), Entries());
        } else if (equals != std::string::npos && equals > 0 && !parsed.empty()) {
            parsed.back().second.emplace_back(Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1)));
        } else {
            if (badLine != nullptr) {
                *badLine = number;
            }
            return false;
        }
    }
    sections_ = std::move(parsed);
    return true;
}

std::string IniDocument::Serialize() const
{
    std::string text;
    for (const auto& [name, entries] : sections_) {
        text += "[" + name + "]\n";
        for (const auto& [key, value] : entries) {
            text += key + "=" + value + "\n";
        }
    }
    return text;
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const auto& section : sections_) {
        names.push_back(section.first);
    }
    return names;
}

IniDocument::Entries* IniDocument::FindSection(const std::string& section)
{
    for (auto& [name, entries] : sections_) {
        if (name == section) {
            return &entries;
        }
    }
    return nullptr;
}

const IniDocument::Entries* IniDocument::Section(const std::string& section) const
{
    return const_cast<IniDocument*>(this)->FindSection(section);
}

bool IniDocument::HasSection(const std::string& section) const { return Section(section) != nullptr; }

bool IniDocument::AddSection(const std::string& section)
{
    if (HasSection(section)) {
        return false;
    }
    sections_.emplace_back(section, Entries());
    return true;
}

bool IniDocument::RemoveSection(const std::string& section)
{
    auto it = std::find_if(sections_.begin(), sections_.end(), [&](auto& s) { return s.first == section; });
    if (it == sections_.end()) {
        return false;
    }
    sections_.erase(it);
    return true;
}

std::optional<std::string> IniDocument::Value(const std::string& section, const std::string& name) const
{
    const Entries* entries = Section(section);
    if (entries != nullptr) {
        for (const auto& [key, value] : *entries) {
            if (key == name) {
                return value;
            }
        }
    }
    return std::nullopt;
}

bool IniDocument::SetValue(const std::string& section, const std::string& name, const std::string& value)
{
    Entries* entries = FindSection(section);
    if (entries == nullptr) {
        return false;
    }
    for (auto& [key, existing] : *entries) {
        if (key == name) {
            existing = value;
            return true;
        }
    }
    entries->emplace_back(name, value);
    return true;
}

bool IniDocument::RemoveValue(const std::string& section, const std::string& name)
{
    Entries* entries = FindSection(section);
    if (entries == nullptr) {
        return false;
    }
    auto it = std::find_if(entries->begin(), entries->end(), [&](auto& e) { return e.first == name; });
    if (it == entries->end()) {
        return false;
    }
    entries->erase(it);
    return true;
}

}  // namespace Kwd::Io

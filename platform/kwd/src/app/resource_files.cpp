#include "resource_files.h"

#include <expat.h>

#include <list>
#include <mutex>

#include "io/host_files.h"
#include "kwd/host/device.h"

namespace Kwd::App::Resources {

namespace {

struct Parse {
    int depth = 0;
    std::vector<Element> elements;  // depth 1 is the root, depth 2 its children
    std::string text;
    bool inString = false;
};

void Start(void* data, const char* name, const char** attributes)
{
    auto* parse = static_cast<Parse*>(data);
    ++parse->depth;
    if (parse->depth > 2) {
        return;
    }
    Element element{name, {}};
    for (int i = 0; attributes[i]; i += 2) {
        element.attributes[attributes[i]] = attributes[i + 1];
    }
    parse->elements.push_back(std::move(element));
    parse->inString = parse->depth == 2;
    parse->text.clear();
}

void End(void* data, const char*)
{
    auto* parse = static_cast<Parse*>(data);
    if (parse->depth == 2 && parse->inString) {
        parse->elements.back().attributes["#text"] = parse->text;
        parse->inString = false;
    }
    --parse->depth;
}

void Text(void* data, const char* text, int length)
{
    auto* parse = static_cast<Parse*>(data);
    if (parse->inString) {
        parse->text.append(text, static_cast<std::size_t>(length));
    }
}

result ReadFile(const std::string& platformPath, std::string& bytes)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(Base::String(platformPath.c_str()), false, resolved);
    if (!IsFailed(r)) {
        r = Io::ReadFileBeneath(resolved, bytes);
    }
    if (IsFailed(r)) {
        return r == Kwd::E_ILLEGAL_ACCESS ? r : E_FILE_NOT_FOUND;
    }
    return E_SUCCESS;
}

result Parsed(const std::string& bytes, Parse& parse)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
    bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok && !parse.elements.empty() ? E_SUCCESS : E_INVALID_FORMAT;
}

result ParseFile(const std::string& platformPath, Parse& parse)
{
    std::string bytes;
    result r = ReadFile(platformPath, bytes);
    return IsFailed(r) ? r : Parsed(bytes, parse);
}

result StringsOf(const std::string& bytes, StringTable& strings)
{
    Parse parse;
    result r = Parsed(bytes, parse);
    if (IsFailed(r)) {
        return r;
    }
    for (std::size_t i = 1; i < parse.elements.size(); ++i) {
        const Element& e = parse.elements[i];
        auto id = e.attributes.find("id");
        if (e.name == "string" && id != e.attributes.end()) {
            auto text = e.attributes.find("#text");
            strings[id->second] = text == e.attributes.end() ? std::string() : text->second;
        }
    }
    return E_SUCCESS;
}

// The tables of the strings files read last, by the files' bytes: a screen asks for its
// strings one at a time, hundreds of times, and parsing the file at each is most of what
// drawing a list costs. Keyed by content, so a changed file is parsed afresh.
class RecentTables {
public:
    std::shared_ptr<const StringTable> Find(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = tables_.begin(); it != tables_.end(); ++it) {
            if (it->first == bytes) {
                tables_.splice(tables_.begin(), tables_, it);
                return it->second;
            }
        }
        return nullptr;
    }

    void Keep(const std::string& bytes, std::shared_ptr<const StringTable> table)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tables_.emplace_front(bytes, std::move(table));
        if (tables_.size() > kTables) {
            tables_.pop_back();
        }
    }

private:
    static constexpr std::size_t kTables = 8;
    std::mutex mutex_;
    std::list<std::pair<std::string, std::shared_ptr<const StringTable>>> tables_;
};

RecentTables& Recent()
{
    static RecentTables recent;
    return recent;
}

}  // namespace

result ReadStrings(const std::string& platformPath, std::shared_ptr<const StringTable>& strings)
{
    std::string bytes;
    result r = ReadFile(platformPath, bytes);
    if (IsFailed(r)) {
        return r;
    }
    if ((strings = Recent().Find(bytes))) {
        return E_SUCCESS;
    }
    auto table = std::make_shared<StringTable>();
    r = StringsOf(bytes, *table);
    if (IsFailed(r)) {
        return r;
    }
    Recent().Keep(bytes, table);
    strings = std::move(table);
    return E_SUCCESS;
}

result ReadLayout(const std::string& platformPath, Element& root, std::vector<Element>& children)
{
    Parse parse;
    result r = ParseFile(platformPath, parse);
    if (IsFailed(r)) {
        return r;
    }
    root = parse.elements.front();
    children.assign(parse.elements.begin() + 1, parse.elements.end());
    return E_SUCCESS;
}

}  // namespace Kwd::App::Resources

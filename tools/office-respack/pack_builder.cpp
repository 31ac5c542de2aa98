#include "office_respack/pack_builder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "ebase/tq_text.h"
#include "office_respack/nine_patch.h"
#include "office_respack/record_fields.h"
#include "office_respack/xml_tree.h"

namespace vorn::respack {

namespace {

namespace fs = std::filesystem;

constexpr int kLanguages = 56;
constexpr uint32_t kNoColour = 0xff000000u;

void put16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void patch32(Bytes& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// UTF-8 to UTF-16; nothing for a malformed text.
std::optional<std::u16string> utf16_of(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    Utf8Check check;
    if (!check.take(bytes, text.size()) || check.open() || text.size() > INT32_MAX) {
        return std::nullopt;
    }
    std::u16string out(text.size(), u'\0');  // never more units than bytes
    out.resize(
        static_cast<size_t>(DecodeUtf8(bytes, static_cast<int>(text.size()), reinterpret_cast<uint16_t*>(out.data()))));
    return out;
}

std::optional<uint32_t> number_of(const std::string& text, uint32_t highest)
{
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(text);
    return value <= highest ? std::optional<uint32_t>(static_cast<uint32_t>(value)) : std::nullopt;
}

std::vector<fs::path> sources_in(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code failed;
    if (fs::is_directory(folder, failed)) {
        for (const auto& entry : fs::directory_iterator(folder, failed)) {
            if (entry.path().extension() == ".xml") {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class PackWriter {
public:
    explicit PackWriter(fs::path folder) : folder_(std::move(folder)) {}

    bool read_sources()
    {
        for (const fs::path& file : sources_in(folder_ / "strings")) {
            if (!read_strings(file)) {
                return false;
            }
        }
        for (const fs::path& file : sources_in(folder_ / "drawables")) {
            if (!read_drawables(file)) {
                return false;
            }
        }
        for (const fs::path& file : sources_in(folder_ / "layouts")) {
            if (!read_layouts(file)) {
                return false;
            }
        }
        return check_references();
    }

    bool write(Bytes* pack, PackSummary* summary)
    {
        Bytes& out = *pack;
        out.clear();
        put16(out, 1);
        if (!index_keys()) {
            return false;
        }
        write_index(out);
        std::vector<uint32_t> image_at;
        for (const Bytes& image : images_) {
            image_at.push_back(static_cast<uint32_t>(out.size()));
            put32(out, static_cast<uint32_t>(image.size()));
            out.insert(out.end(), image.begin(), image.end());
        }
        for (Drawable& drawable : drawables_) {
            patch32(out, drawable.index_slot, static_cast<uint32_t>(out.size()));
            put16(out, drawable.kind);
            put16(out, drawable.render);
            put32(out, drawable.next.empty() ? 0 : drawables_[drawable_by_id_.at(drawable.next)].key);
            for (size_t image : drawable.images) {
                put32(out, image_at[image]);
            }
        }
        for (String& string : strings_) {
            patch32(out, string.index_slot, static_cast<uint32_t>(out.size()));
            const size_t table = out.size();
            out.resize(out.size() + 4 * kLanguages, 0);
            for (int language = 0; language < kLanguages; ++language) {
                if (const auto& text = string.texts[static_cast<size_t>(language)]) {
                    patch32(out, table + 4 * static_cast<size_t>(language), static_cast<uint32_t>(out.size()));
                    put16(out, static_cast<uint32_t>(text->size()));
                    for (char16_t unit : *text) {
                        put16(out, unit);
                    }
                }
            }
        }
        for (Layout& layout : layouts_) {
            const uint32_t portrait = static_cast<uint32_t>(out.size());
            write_body(*layout.portrait, out);
            uint32_t landscape = portrait;
            if (layout.landscape != layout.portrait) {
                landscape = static_cast<uint32_t>(out.size());
                write_body(*layout.landscape, out);
            }
            patch32(out, layout.index_slot, portrait);
            patch32(out, layout.index_slot + 4, landscape);
        }
        if (out.size() > UINT32_MAX) {
            return fail("the pack", "is larger than 4 GB");
        }
        *summary = {layouts_.size(), drawables_.size(), images_.size(), strings_.size()};
        return true;
    }

    const std::string& error() const { return error_; }

private:
    struct Layout {
        std::string id, where;
        uint16_t type = 0;
        const XmlElement* portrait = nullptr;
        const XmlElement* landscape = nullptr;
        uint32_t key = 0;
        size_t index_slot = 0;
    };
    struct Drawable {
        std::string id, next, where;
        uint8_t kind = 0, render = 0;
        std::vector<size_t> images;
        uint32_t key = 0;
        size_t index_slot = 0;
    };
    struct String {
        std::string id;
        std::array<std::optional<std::u16string>, kLanguages> texts;
        uint32_t key = 0;
        size_t index_slot = 0;
    };

    bool fail(const std::string& where, const std::string& what)
    {
        error_ = where + ": " + what;
        return false;
    }

    static std::string where(const fs::path& file, const XmlElement& element)
    {
        return file.string() + ":" + std::to_string(element.line);
    }

    const XmlElement* document(const fs::path& file, const char* root)
    {
        std::string problem;
        auto parsed = read_xml(file.string(), &problem);
        if (parsed == nullptr) {
            // "file:line: what", the line kept.
            const size_t what = problem.find(": ", file.string().size());
            fail(problem.substr(0, what), what == std::string::npos ? problem : problem.substr(what + 2));
            return nullptr;
        }
        if (parsed->name != root) {
            fail(where(file, *parsed), std::string("the root element must be <") + root + ">");
            return nullptr;
        }
        documents_.push_back(std::move(parsed));
        return documents_.back().get();
    }

    // False when the element carries an attribute outside `known`.
    bool only_known(const fs::path& file, const XmlElement& element, const std::set<std::string>& known)
    {
        for (const auto& [name, value] : element.attributes) {
            if (known.count(name) == 0) {
                return fail(where(file, element), "<" + element.name + "> has no attribute \"" + name + "\"");
            }
        }
        return true;
    }

    bool read_strings(const fs::path& file)
    {
        const XmlElement* root = document(file, "strings");
        const std::string* language_text = root != nullptr ? root->attribute("language") : nullptr;
        if (root == nullptr) {
            return false;
        }
        const auto language = language_text != nullptr ? number_of(*language_text, kLanguages - 1) : std::nullopt;
        if (!language || !only_known(file, *root, {"language"})) {
            return error_.empty() ? fail(where(file, *root), "language must be a UI language from 0 to 55") : false;
        }
        for (const auto& element : root->children) {
            const std::string* id = element->attribute("id");
            if (element->name != "string" || id == nullptr || id->empty() || !only_known(file, *element, {"id"})) {
                return error_.empty() ? fail(where(file, *element), "expected <string id=\"...\">text</string>")
                                      : false;
            }
            const auto text = utf16_of(element->text);
            if (!text || text->size() > 0xffff) {
                return fail(where(file, *element), "the text is not UTF-8 or longer than 65535 units");
            }
            auto found = string_by_id_.find(*id);
            if (found == string_by_id_.end()) {
                found = string_by_id_.emplace(*id, strings_.size()).first;
                strings_.push_back({*id, {}, 0, 0});
            }
            auto& slot = strings_[found->second].texts[*language];
            if (slot) {
                return fail(where(file, *element),
                            "string \"" + *id + "\" is given twice for language " + std::to_string(*language));
            }
            slot = *text;
        }
        return true;
    }

    std::optional<Bytes> image_file(const std::string& name, const std::string& at)
    {
        std::ifstream in(folder_ / "images" / name, std::ios::binary);
        if (!in) {
            fail(at, "image \"" + name + "\" cannot be read from images/");
            return std::nullopt;
        }
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Equal pictures are stored once: drawables that show the same picture share it.
    size_t add_image(Bytes bytes)
    {
        const auto found = image_by_bytes_.find(bytes);
        if (found != image_by_bytes_.end()) {
            return found->second;
        }
        images_.push_back(bytes);
        image_by_bytes_.emplace(std::move(bytes), images_.size() - 1);
        return images_.size() - 1;
    }

    bool read_drawables(const fs::path& file)
    {
        static const std::map<std::string, uint8_t> kKinds = {
            {"none", 0}, {"single", 1}, {"three-horizontal", 2}, {"three-vertical", 3}, {"nine", 4}};
        static const std::map<std::string, uint8_t> kRenders = {{"natural", 0}, {"stretch", 1}, {"sized", 2}};
        const XmlElement* root = document(file, "drawables");
        if (root == nullptr) {
            return false;
        }
        for (const auto& element : root->children) {
            const std::string at = where(file, *element);
            const std::string* id = element->attribute("id");
            if (element->name != "drawable" || id == nullptr || id->empty() ||
                !only_known(file, *element, {"id", "kind", "render", "image", "images", "next"})) {
                return error_.empty() ? fail(at, "expected <drawable id=\"...\" ...>") : false;
            }
            if (drawable_by_id_.count(*id) != 0) {
                return fail(at, "drawable \"" + *id + "\" is given twice");
            }
            Drawable drawable;
            drawable.id = *id;
            drawable.where = at;
            const std::string* kind = element->attribute("kind");
            const std::string* render = element->attribute("render");
            if (kind != nullptr && kKinds.count(*kind) == 0 && !number_of(*kind, 255)) {
                return fail(at, "kind must be none, single, three-horizontal, three-vertical, nine or a number");
            }
            drawable.kind = kind == nullptr       ? 1
                            : kKinds.count(*kind) ? kKinds.at(*kind)
                                                  : static_cast<uint8_t>(*number_of(*kind, 255));
            if (render != nullptr && kRenders.count(*render) == 0) {
                return fail(at, "render must be natural, stretch or sized");
            }
            drawable.render = render != nullptr ? kRenders.at(*render) : 0;
            if (const std::string* next = element->attribute("next")) {
                drawable.next = *next;
            }
            if (!drawable_images(*element, at, &drawable)) {
                return false;
            }
            drawable_by_id_[*id] = drawables_.size();
            drawables_.push_back(std::move(drawable));
        }
        return true;
    }

    bool drawable_images(const XmlElement& element, const std::string& at, Drawable* drawable)
    {
        static constexpr size_t kCounts[] = {0, 1, 3, 3, 9};
        const size_t wanted = drawable->kind <= 4 ? kCounts[drawable->kind] : 0;
        std::vector<std::string> names;
        if (const std::string* one = element.attribute("image")) {
            names.push_back(*one);
        }
        if (const std::string* many = element.attribute("images")) {
            for (size_t start = 0; start < many->size();) {
                const size_t end = std::min(many->find(' ', start), many->size());
                if (end > start) {
                    names.push_back(many->substr(start, end - start));
                }
                start = end + 1;
            }
        }
        const bool nine_patch_file = drawable->kind == 4 && names.size() == 1 && names[0].size() > 6 &&
                                     names[0].compare(names[0].size() - 6, 6, ".9.png") == 0;
        if (nine_patch_file) {
            const auto bytes = image_file(names[0], at);
            std::array<Bytes, 9> pieces;
            std::string problem;
            if (!bytes) {
                return false;
            }
            if (!cut_nine_patch(*bytes, &pieces, &problem)) {
                return fail(at, "nine-patch \"" + names[0] + "\" " + problem);
            }
            for (Bytes& piece : pieces) {
                drawable->images.push_back(add_image(std::move(piece)));
            }
            return true;
        }
        if (names.size() != wanted) {
            return fail(at, "a drawable of kind " + std::to_string(drawable->kind) + " takes " +
                                std::to_string(wanted) + " images, not " + std::to_string(names.size()));
        }
        for (const std::string& name : names) {
            auto bytes = image_file(name, at);
            if (!bytes) {
                return false;
            }
            drawable->images.push_back(add_image(std::move(*bytes)));
        }
        return true;
    }

    bool read_layouts(const fs::path& file)
    {
        const XmlElement* root = document(file, "layouts");
        if (root == nullptr) {
            return false;
        }
        for (const auto& element : root->children) {
            const std::string at = where(file, *element);
            const ElementKind* kind = element_kind(element->name);
            const std::string* id = element->attribute("id");
            if (kind == nullptr || !is_view_group(kind->type) || id == nullptr || id->empty()) {
                return fail(
                    at,
                    "a layout is a view group element (viewgroup, fixed, scroll, list, combo, tabs, grid) with an id");
            }
            const std::string* orientation = element->attribute("orientation");
            const std::string side = orientation != nullptr ? *orientation : "both";
            if (side != "both" && side != "portrait" && side != "landscape") {
                return fail(at, "orientation must be portrait, landscape or both");
            }
            if (!check_element(file, *element, true)) {
                return false;
            }
            auto found = layout_by_id_.find(*id);
            if (found == layout_by_id_.end()) {
                found = layout_by_id_.emplace(*id, layouts_.size()).first;
                layouts_.push_back({*id, at, kind->type});
            }
            Layout& layout = layouts_[found->second];
            if (layout.type != kind->type) {
                return fail(at, "layout \"" + *id + "\" is of another kind in its other orientation");
            }
            const bool portrait = side != "landscape", landscape = side != "portrait";
            if ((portrait && layout.portrait != nullptr) || (landscape && layout.landscape != nullptr)) {
                return fail(at, "layout \"" + *id + "\" is given twice for one orientation");
            }
            (portrait ? layout.portrait : layout.landscape) = element.get();
            if (portrait && landscape) {
                layout.landscape = element.get();
            }
        }
        return true;
    }

    // Attributes and children of a body element, before anything is written.
    bool check_element(const fs::path& file, const XmlElement& element, bool top)
    {
        const ElementKind* kind = element_kind(element.name);
        if (kind == nullptr) {
            return fail(where(file, element), "<" + element.name + "> is no view group or widget");
        }
        std::set<std::string> known = {"id"};
        if (top) {
            known.insert("orientation");
        }
        for (const Field& field : kind->fields) {
            known.insert(field.attribute);
        }
        if (!only_known(file, element, known)) {
            return false;
        }
        for (const Field& field : kind->fields) {
            const std::string* text = element.attribute(field.attribute);
            if (text != nullptr && !value_of(field, *text, where(file, element))) {
                return false;
            }
        }
        if (!is_view_group(kind->type) && !element.children.empty()) {
            return fail(where(file, element), "a widget holds no elements; give it a child-layout");
        }
        if (element.children.size() > 0xffff) {
            return fail(where(file, element), "more than 65535 children");
        }
        for (const auto& child : element.children) {
            if (!check_element(file, *child, false)) {
                return false;
            }
        }
        references_.push_back({&element, where(file, element)});
        return true;
    }

    // The field's value from its attribute text; references are checked once all sources are read.
    std::optional<uint32_t> value_of(const Field& field, const std::string& text, const std::string& at)
    {
        static const std::map<std::string, uint32_t> kAligns = {
            {"top", 0}, {"left", 0}, {"center", 1}, {"bottom", 2}, {"right", 2}};
        std::optional<uint32_t> value;
        switch (field.type) {
            case FieldType::U8: value = number_of(text, 0xff); break;
            case FieldType::U16:
                if (text == "unset") {
                    value = kUnset;
                    break;
                }
                // 65535 is the pack's mark of an unset size or margin: no 16-bit field takes it
                // as a number, so that none reads back as unset.
                if (number_of(text, kUnset) == kUnset) {
                    fail(at, "attribute " + std::string(field.attribute) + "=\"" + text +
                                 "\" is the pack's mark of unset: give 0 to 65534 or unset");
                    return std::nullopt;
                }
                value = number_of(text, kUnset - 1);
                break;
            case FieldType::U32: value = number_of(text, UINT32_MAX); break;
            case FieldType::Flag:
                value = text == "true" || text == "1" ? 1u : text == "false" || text == "0" ? 0u : value;
                break;
            case FieldType::Align:
                value = kAligns.count(text) ? std::optional<uint32_t>(kAligns.at(text)) : number_of(text, 2);
                break;
            case FieldType::Colour:
                if (text == "none") {
                    value = kNoColour;
                } else if (text.size() == 7 && text[0] == '#' &&
                           text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                    const uint32_t rgb = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
                    value = (rgb >> 16 & 0xff) | (rgb & 0xff00) | (rgb & 0xff) << 16;
                }
                break;
            case FieldType::Drawable:
            case FieldType::Layout:
            case FieldType::String: value = 0; break;
        }
        if (!value) {
            fail(at, "attribute " + std::string(field.attribute) + "=\"" + text + "\" is not valid");
        }
        return value;
    }

    bool check_references()
    {
        for (const Drawable& drawable : drawables_) {
            if (!drawable.next.empty() && drawable_by_id_.count(drawable.next) == 0) {
                return fail(drawable.where, "next drawable \"" + drawable.next + "\" is not defined");
            }
        }
        for (const Layout& layout : layouts_) {
            if (layout.portrait == nullptr) {
                return fail(layout.where, "layout \"" + layout.id + "\" has no portrait body");
            }
        }
        for (const auto& [element, at] : references_) {
            for (const Field& field : element_kind(element->name)->fields) {
                const std::string* text = element->attribute(field.attribute);
                if (text == nullptr || text->empty()) {
                    continue;
                }
                const auto& table = field.type == FieldType::Drawable ? drawable_by_id_
                                    : field.type == FieldType::Layout ? layout_by_id_
                                    : field.type == FieldType::String ? string_by_id_
                                                                      : empty_;
                if (&table != &empty_ && table.count(*text) == 0) {
                    return fail(at, std::string(field.attribute) + " names \"" + *text + "\", which is not defined");
                }
            }
        }
        return true;
    }

    // Every index entry's key: its byte position, known before any body is written.
    bool index_keys()
    {
        if (layouts_.size() > 0xffff || drawables_.size() > 0xffff || strings_.size() > 0xffff) {
            return fail("the pack", "an index holds more than 65535 entries");
        }
        size_t at = 2 + 2;
        for (Layout& layout : layouts_) {
            layout.key = static_cast<uint32_t>(at);
            at += 2 + 2 + layout.id.size() + 8;
        }
        at += 2;
        for (Drawable& drawable : drawables_) {
            drawable.key = static_cast<uint32_t>(at);
            at += 2 + drawable.id.size() + 4;
        }
        at += 2;
        for (String& string : strings_) {
            string.key = static_cast<uint32_t>(at);
            at += 2 + string.id.size() + 4;
        }
        const auto too_long = [](const auto& records) {
            return std::any_of(records.begin(), records.end(), [](const auto& r) { return r.id.size() > 0xffff; });
        };
        if (too_long(layouts_) || too_long(drawables_) || too_long(strings_)) {
            return fail("the pack", "an id is longer than 65535 bytes");
        }
        return true;
    }

    static void put_id(Bytes& out, const std::string& id)
    {
        put16(out, static_cast<uint32_t>(id.size()));
        out.insert(out.end(), id.begin(), id.end());
    }

    void write_index(Bytes& out)
    {
        put16(out, static_cast<uint32_t>(layouts_.size()));
        for (Layout& layout : layouts_) {
            put16(out, layout.type);
            put_id(out, layout.id);
            layout.index_slot = out.size();
            put32(out, 0);
            put32(out, 0);
        }
        put16(out, static_cast<uint32_t>(drawables_.size()));
        for (Drawable& drawable : drawables_) {
            put_id(out, drawable.id);
            drawable.index_slot = out.size();
            put32(out, 0);
        }
        put16(out, static_cast<uint32_t>(strings_.size()));
        for (String& string : strings_) {
            put_id(out, string.id);
            string.index_slot = out.size();
            put32(out, 0);
        }
    }

    uint32_t key_of(const Field& field, const std::string& id) const
    {
        switch (field.type) {
            case FieldType::Drawable: return drawables_[drawable_by_id_.at(id)].key;
            case FieldType::Layout: return layouts_[layout_by_id_.at(id)].key;
            default: return strings_[string_by_id_.at(id)].key;
        }
    }

    void write_body(const XmlElement& element, Bytes& out)
    {
        const ElementKind* kind = element_kind(element.name);
        for (const Field& field : kind->fields) {
            const std::string* text = element.attribute(field.attribute);
            uint32_t value = field.absent;
            if (text != nullptr && !text->empty()) {
                const bool reference = field.type == FieldType::Drawable || field.type == FieldType::Layout ||
                                       field.type == FieldType::String;
                value = reference ? key_of(field, *text) : *value_of(field, *text, "");
            }
            switch (field.type) {
                case FieldType::U8:
                case FieldType::Flag:
                case FieldType::Align: out.push_back(static_cast<uint8_t>(value)); break;
                case FieldType::U16: put16(out, value); break;
                default: put32(out, value); break;
            }
        }
        if (!is_view_group(kind->type)) {
            return;
        }
        put16(out, static_cast<uint32_t>(element.children.size()));
        for (const auto& child : element.children) {
            put16(out, element_kind(child->name)->type);
            const std::string* id = child->attribute("id");
            put_id(out, id != nullptr ? *id : std::string());
            write_body(*child, out);
        }
    }

    fs::path folder_;
    std::string error_;
    std::vector<std::unique_ptr<XmlElement>> documents_;
    std::vector<Layout> layouts_;
    std::vector<Drawable> drawables_;
    std::vector<String> strings_;
    std::vector<Bytes> images_;
    std::map<std::string, size_t> layout_by_id_, drawable_by_id_, string_by_id_;
    const std::map<std::string, size_t> empty_;
    std::map<Bytes, size_t> image_by_bytes_;
    std::vector<std::pair<const XmlElement*, std::string>> references_;
};

}  // namespace

bool build_pack(const std::string& folder, std::vector<uint8_t>* pack, PackSummary* summary, std::string* error)
{
    PackWriter builder(folder);
    if (!builder.read_sources() || !builder.write(pack, summary)) {
        *error = builder.error();
        return false;
    }
    return true;
}

}  // namespace vorn::respack

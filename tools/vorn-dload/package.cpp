#include "vorn_dload/package.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/le_bytes.h"

namespace vorn::dload {

namespace {

constexpr uint32_t kFileAlign = 4;

void put_utf16(uint8_t* at, const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        le16_put(at + 2 * i, text[i]);
}

// The phone takes paths of at most this many characters.
constexpr size_t kPhonePathChars = 257;

// The child's path in the package; refused where the phone would read another path.
std::u16string package_path(const std::u16string& prefix, const std::filesystem::path& child)
{
    const std::string name = child.filename().string();
    if (name.find('\\') != std::string::npos)
        throw std::runtime_error(child.string() + ": a backslash separates folders on the phone");
    std::u16string path = prefix + u"\\" + utf8_to_utf16(name);
    if (path.size() > kPhonePathChars)
        throw std::runtime_error(child.string() + ": the phone takes paths of at most 257 characters");
    return path;
}

void walk(const std::filesystem::path& dir, const std::u16string& prefix, std::vector<PackageEntry>& out)
{
    std::vector<std::filesystem::directory_entry> children(std::filesystem::directory_iterator(dir), {});
    std::sort(children.begin(), children.end());
    for (const auto& child : children) {
        // A link may lead out of the tree or round in a loop.
        if (child.is_symlink())
            throw std::runtime_error(child.path().string() + " is a symbolic link");
        PackageEntry e;
        e.path = package_path(prefix, child.path());
        if (child.is_directory()) {
            out.push_back(e);
            walk(child.path(), e.path, out);
        } else if (child.is_regular_file()) {
            std::ifstream in(child.path(), std::ios::binary);
            e.data.assign(std::istreambuf_iterator<char>(in), {});
            if (!in.good() && !in.eof())
                throw std::runtime_error("cannot read " + child.path().string());
            e.is_file = true;
            e.padding = uint32_t((kFileAlign - e.data.size() % kFileAlign) % kFileAlign);
            out.push_back(std::move(e));
        } else {
            throw std::runtime_error(child.path().string() + " is neither a folder nor a regular file");
        }
    }
}

}  // namespace

std::u16string utf8_to_utf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = uint8_t(text[i]);
        const int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (more < 0 || i + size_t(more) >= text.size())
            throw std::runtime_error("a name is not UTF-8: " + text);
        uint32_t c = more == 0 ? b : b & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto cont = uint8_t(text[i + size_t(k)]);
            if ((cont >> 6) != 2)
                throw std::runtime_error("a name is not UTF-8: " + text);
            c = c << 6 | (cont & 0x3F);
        }
        i += size_t(more) + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

std::vector<uint8_t> package_bytes(const std::vector<PackageEntry>& entries, const std::string& magic,
                                   uint32_t ignore_entries)
{
    std::vector<uint8_t> out(kPackageHeaderSize, 0);
    uint32_t data_size = 0;
    for (const PackageEntry& e : entries) {
        if (e.path.size() >= kPackageDcbPathChars)
            throw std::runtime_error("a package path is longer than 1,023 characters");
        const size_t at = out.size();
        out.resize(at + kPackageDcbSize, 0);
        le32_put(&out[at + 4], e.is_file ? 1 : 0);
        le32_put(&out[at + 8], uint32_t(e.data.size()));
        le32_put(&out[at + 12], e.padding);
        put_utf16(&out[at + 16], e.path);
        out.insert(out.end(), e.data.begin(), e.data.end());
        out.resize(out.size() + e.padding, 0);
        if (out.size() > 0xFFFFFFFFu)
            throw std::runtime_error("the package would pass 4 GB");
        data_size += uint32_t(e.data.size());
    }
    put_utf16(out.data(), utf8_to_utf16(magic));
    le32_put(&out[32], data_size);
    le32_put(&out[36], 0);
    le32_put(&out[40], uint32_t(out.size()));
    le32_put(&out[44], uint32_t(entries.size()) - ignore_entries);
    le32_put(&out[92], ignore_entries);
    return out;
}

std::vector<PackageEntry> package_tree(const std::filesystem::path& root)
{
    if (!std::filesystem::is_directory(root))
        throw std::runtime_error(root.string() + " is not a folder");
    std::vector<PackageEntry> out;
    walk(root, u"", out);
    return out;
}

}  // namespace vorn::dload

#include "wordproc/font_line_height.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "fonts/host_faces.h"

namespace {

constexpr size_t kKeptFamilies = 4096;

// FreeType's lines of the face (its ascender, descender and line gap, the typographic ones
// where the face asks for them) in ems; zeros when the file does not open as a scalable face.
HostFontLines FaceLines(const HostFace& host)
{
    HostFontLines lines;
    ReadHostFace(host, [&](FT_Face face) {
        if (face->height > 0 && face->ascender > face->descender) {
            lines.line = static_cast<double>(face->height) / face->units_per_EM;
            lines.extent = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
        }
    });
    return lines;
}

std::string Utf8(const std::u16string& text)
{
    std::vector<char> bytes(text.size() * 3 + 1);
    const int n = FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                                       bytes.data(), static_cast<int>(bytes.size()));
    return std::string(bytes.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

HostFontLines HostFontLineHeight(const std::u16string& family)
{
    static std::mutex lock;
    static std::map<std::u16string, HostFontLines> known;
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto found = known.find(family); found != known.end()) {
        return found->second;
    }
    const HostFontLines lines = FaceLines(HostFaceOf(Utf8(family), false, false));
    // A hostile file's thousands of names are looked up again rather than kept.
    if (known.size() < kKeptFamilies) {
        known.emplace(family, lines);
    }
    return lines;
}

HostFontLines FontLineHeights::lookUp(const std::u16string& face)
{
    if (face.empty() || lookedUp >= kLookedUpFonts) {
        return kNaturalFontLines;
    }
    ++lookedUp;
    const HostFontLines found = HostFontLineHeight(face);
    return found.line > 0 ? found : kNaturalFontLines;
}

void ParagraphLines::add(int32_t size, const HostFontLines& lines)
{
    largest = std::max(largest, size);
    tallest.line = std::max(tallest.line, size * lines.line);
    tallest.extent = std::max(tallest.extent, size * lines.extent);
}

HostFontLines ParagraphLines::own() const
{
    return largest > 0 ? HostFontLines{tallest.line / largest, tallest.extent / largest} : kNaturalFontLines;
}

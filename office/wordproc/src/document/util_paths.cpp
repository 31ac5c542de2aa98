// Links and paths, MIME types by extension, and the angle helpers of drawing.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "wordproc/util.h"

namespace {

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// "/../" takes the element before it; climbing out of the path leaves nothing.
bool Climb(std::string& path)
{
    for (size_t at = path.find("/../"); at != std::string::npos; at = path.find("/../")) {
        const size_t cut = at == 0 ? std::string::npos : path.rfind('/', at - 1);
        const std::string rest = path.substr(at + 4);
        if (cut == std::string::npos || rest.empty()) {
            return false;
        }
        path = path.substr(0, cut + 1) + rest;
    }
    return true;
}

long RoundHalfAway(double v) { return static_cast<long>(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

CHString CUtil::getFullPath(const char* linkText, const char* baseText, const char* prefixText)
{
    std::string link = linkText != nullptr ? linkText : "";
    const std::string lower = Lower(link);
    if (StartsWith(lower, "http://") || StartsWith(lower, "ftp://")) {
        return CHString("");
    }
    if (StartsWith(lower, "file://")) {
        return CHString(link.substr(7).c_str());
    }
    link = Trimmed(link);
    std::string base = Trimmed(baseText != nullptr ? baseText : "");
    if (link.size() >= 3 && std::isalpha(static_cast<unsigned char>(link[0])) != 0 && link.compare(1, 2, ":\\") == 0) {
        return CHString(link.c_str());
    }
    ReplaceAll(link, "\\", "/");
    ReplaceAll(base, "\\", "/");
    if (!base.empty() && base.back() != '/') {
        const size_t slash = base.rfind('/');
        if (slash != std::string::npos) {
            base = base.substr(0, slash + 1);
        }
    }
    const std::string prefix = prefixText != nullptr ? prefixText : "";
    std::string path;
    if (!prefix.empty()) {
        path = StartsWith(link, prefix) ? link : base + link;
    } else {
        path = StartsWith(link, "/") ? link : base + link;
    }
    ReplaceAll(path, "/./", "/");
    if (!Climb(path)) {
        return CHString("");
    }
    ReplaceAll(path, "%20", " ");
    return CHString(path.c_str());
}

CHString CUtil::mergePathString(const char* baseText, const char* relativeText)
{
    std::string base = baseText != nullptr ? baseText : "";
    std::string relative = relativeText != nullptr ? relativeText : "";
    if (base.empty()) {
        return CHString(relative.c_str());
    }
    if (relative.empty()) {
        return CHString(base.c_str());
    }
    const auto isSlash = [](char c) { return c == '/' || c == '\\'; };
    if (StartsWith(relative, "../") || StartsWith(relative, "..\\")) {
        while (!base.empty() && isSlash(base.back())) {
            base.pop_back();
        }
        const size_t slash = base.find_last_of("/\\");
        base = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
        relative.erase(0, relative.find_first_not_of('.'));
    } else if (StartsWith(relative, "./") || StartsWith(relative, ".\\")) {
        relative.erase(0, relative.find_first_not_of("./\\"));
    }
    if (!base.empty() && isSlash(base.back()) && !relative.empty() && isSlash(relative[0])) {
        relative.erase(0, 1);
    }
    return CHString((base + relative).c_str());
}

CHString CUtil::getMimeTypeString(const char* pathText)
{
    const std::string path = pathText != nullptr ? pathText : "";
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : Lower(path.substr(dot));
    struct Row {
        const char* extension;
        const char* type;
    };
    static constexpr Row kTypes[] = {{".gif", "image/gif"},  {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
                                     {".png", "image/png"},  {".htm", "text/html"},       {".html", "text/html"},
                                     {".txt", "text/plain"}, {".swp", "application/swp"}, {".zad", "application/zad"}};
    for (const Row& row : kTypes) {
        if (extension == row.extension) {
            return CHString(row.type);
        }
    }
    return CHString("");
}

double CUtil::getAngle(const BPoint& p1, const BPoint& p2)
{
    const double dx = p2.x - p1.x;
    const double dy = p1.y - p2.y;
    if (dx == 0 && dy == 0) {
        return 0;
    }
    if (dx == 0) {
        return dy > 0 ? 90 : 270;
    }
    if (dy == 0) {
        return dx > 0 ? 0 : 180;
    }
    const double a = std::atan(dy / dx) * 57.29577951308;
    if (dx < 0) {
        return 180 + a;
    }
    return dy < 0 ? a + 360 : a;
}

void CUtil::getRotationVector(const BPoint& centre, BPoint& point, double angle)
{
    const double t = 360 - angle;
    if (static_cast<long>(t) % 360 == 0) {
        return;
    }
    const double r = t * 3.1415926535 / 180;
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    point.x = static_cast<int32_t>(centre.x + RoundHalfAway(dx * std::cos(r) - dy * std::sin(r)));
    point.y = static_cast<int32_t>(centre.y + RoundHalfAway(dy * std::cos(r) + dx * std::sin(r)));
}

CHString CUtil::MakeImgNameHead()
{
    CHString name("i");
    for (int i = 0; i < 4; ++i) {
        name += static_cast<char>('a' + std::rand() % 26);  // NOLINT(cert-msc30-c): a name, no secret
    }
    return name;
}

CHString CUtil::getTempPath(const char* name)
{
    return (name != nullptr ? CHString(name) : getTempDir()) + "\\" + getTempName(name);
}

CHString CUtil::InitTemp1Path() { return getTempDir() + "\\tqwtemp1" + "\\fenniktemp.htm"; }

CHString CUtil::InitTemp1PathDir()
{
    const CHString path = InitTemp1Path();
    const int cut = path.ReverseFind('\\');
    return cut >= 0 ? path.Left(cut) : path;
}

CHString CUtil::InitClip1Path() { return getTempDir() + "\\tqwclip1" + "\\fennikclip.htm"; }

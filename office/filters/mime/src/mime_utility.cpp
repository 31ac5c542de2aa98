#include <cstdio>
#include <random>
#include <string>

#include "mime/mime_part.h"

namespace {

int gNameCounter = 0;

}  // namespace

CHString CMimeUtility::getMimeSimpleName()
{
    char name[32];
    std::snprintf(name, sizeof name, "tqm_%03d", ++gNameCounter);
    return CHString(name);
}

CHString CMimeUtility::MakeCID()
{
    static std::minstd_rand random(std::random_device{}());
    static const char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int i = 1; i <= 30; ++i) {
        id += i == 13 || i == 22 ? '$' : kDigits[random() % 16];
    }
    id += "@vantor.local";
    return CHString(id.c_str());
}

CHString CMimeUtility::ISO2022toKSC(const char* text)
{
    const std::string source(text);
    const size_t designator = source.find("\x1b$)C");
    if (designator == std::string::npos) {
        return CHString(text);
    }
    std::string out = source.substr(0, designator);
    bool shifted = false;
    for (size_t i = designator + 4; i < source.size(); ++i) {
        const char c = source[i];
        if (c == 0x0E || c == 0x0F) {
            shifted = c == 0x0E;
            continue;
        }
        if (shifted && i + 1 < source.size() && source[i + 1] != 0x0F) {
            out += static_cast<char>(c | 0x80);
            out += static_cast<char>(source[++i] | 0x80);
            continue;
        }
        out += c;
    }
    return CHString(out.c_str());
}

int CMimeUtility::IsIsoCharSet(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if ((static_cast<unsigned char>(*p) & 0x80) != 0) {
            return 1;
        }
    }
    return 0;
}

unsigned CMimeUtility::CodePageOfCharset(const char* charset)
{
    struct Name {
        const char* name;
        unsigned codePage;
    };
    static const Name kNames[] = {
        {"utf-8", 65001},       {"utf8", 65001},        {"euc-kr", 949},    {"ks_c_5601-1987", 949},
        {"cp949", 949},         {"iso-8859-1", 28591},  {"latin1", 28591},  {"us-ascii", 20127},
        {"windows-1252", 1252}, {"windows-1251", 1251}, {"utf-16be", 1201}, {"iso-2022-kr", 50225},
    };
    const CHString wanted(charset);
    for (const Name& name : kNames) {
        if (wanted.CompareNoCase(name.name) == 0) {
            return name.codePage;
        }
    }
    return 0;
}

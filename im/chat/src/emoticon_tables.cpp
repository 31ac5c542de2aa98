#include "imchat/emoticon_tables.h"

#include <cstdio>

namespace {

struct EmoticonSeed {
    const wchar_t* code;
    int image;
};

EmoticonTable MakeEmoticonTable(const wchar_t* folder, const wchar_t* kind, std::initializer_list<EmoticonSeed> seeds)
{
    EmoticonTable table;
    table.reserve(seeds.size());
    for (const EmoticonSeed& seed : seeds) {
        wchar_t path[64];
        std::swprintf(path, 64, L"%ls/%ls/emo%02d.png", folder, kind, seed.image);
        table.push_back(EmoticonRow{Kwd::Base::String(seed.code), Kwd::Base::String(path)});
    }
    return table;
}

const std::initializer_list<EmoticonSeed> kMsnSeeds = {
    {L":)", 1},    {L":D", 2},     {L";)", 3},    {L":-O", 4},   {L":P", 5},    {L"(H)", 6},    {L":@", 7},
    {L":$", 8},    {L":S", 9},     {L":(", 10},   {L":'(", 11},  {L":|", 12},   {L"(6)", 13},   {L"(A)", 14},
    {L"(L)", 15},  {L"(U)", 16},   {L"(M)", 17},  {L"(@)", 18},  {L"(&)", 19},  {L"(S)", 20},   {L"(*)", 21},
    {L"(~)", 22},  {L"(8)", 23},   {L"(E)", 24},  {L"(F)", 25},  {L"(W)", 26},  {L"(O)", 27},   {L"(K)", 28},
    {L"(G)", 29},  {L"(^)", 30},   {L"(P)", 31},  {L"(I)", 32},  {L"(C)", 33},  {L"(T)", 34},   {L"({)", 35},
    {L"(})", 36},  {L"(B)", 37},   {L"(D)", 38},  {L"(Z)", 39},  {L"(X)", 40},  {L"(Y)", 41},   {L"(N)", 42},
    {L":[", 43},   {L"(nnh)", 44}, {L"(#)", 45},  {L"(R)", 46},  {L":-#", 47},  {L"8o|", 48},   {L"8-|", 49},
    {L"^o)", 50},  {L":-*", 51},   {L"+o(", 52},  {L"(sn)", 53}, {L"(tu)", 54}, {L"(pl)", 55},  {L"(||)", 56},
    {L"(pi)", 57}, {L"(so)", 58},  {L"(au)", 59}, {L"(ap)", 60}, {L"(um)", 61}, {L"(ip)", 62},  {L"(co)", 63},
    {L"(mp)", 64}, {L"(brb)", 65}, {L"(st)", 66}, {L"(h5)", 67}, {L"(mo)", 68}, {L"(bah)", 69}, {L"*-)", 71},
    {L"(li)", 72}, {L"<:o)", 73},  {L"8-)", 74},  {L"|-)", 75},  {L"('.')", 76}};

const std::initializer_list<EmoticonSeed> kYahooSeeds = {
    {L":-/", 2},   {L":-O", 3},  {L"o:-)", 5},  {L":-&", 6},   {L"(:|", 7},   {L"@-)", 8},   {L":)]", 9},
    {L"X_X", 10},  {L":x", 12},  {L"X-(", 13},  {L":((", 14},  {L":-$", 16},  {L"=P~", 17},  {L":^O", 18},
    {L":-c", 19},  {L":!!", 20}, {L":\">", 22}, {L":->", 23},  {L":))", 24},  {L"=;", 25},   {L"[-(", 26},
    {L":-?", 27},  {L":-w", 28}, {L"~x(", 29},  {L"\\m/", 30}, {L"B-)", 33},  {L":|", 34},   {L"I-)", 35},
    {L":o)", 36},  {L"#-o", 37}, {L":-<", 38},  {L":-h", 39},  {L":-bd", 40}, {L";;)", 41},  {L":-*", 42},
    {L"/:)", 44},  {L"8-|", 45}, {L"8-}", 46},  {L"=D>", 47},  {L">:P", 48},  {L":-t", 49},  {L":-q", 50},
    {L">:D<", 51}, {L"=((", 52}, {L"#:-S", 53}, {L"=))", 54},  {L"L-)", 55},  {L"<:-P", 56}, {L":-SS", 57},
    {L"<):)", 58}, {L"8->", 59}, {L"^#(^", 60}, {L">:)", 4},   {L":)", 1},    {L":(", 11},   {L":-B", 15},
    {L";)", 21},   {L":D", 31},  {L":-P", 32},  {L":-S", 43}};

const std::initializer_list<EmoticonSeed> kGtalkSeeds = {{L":)", 1},  {L":D", 2},  {L";)", 3},  {L":'(", 4},
                                                         {L":-o", 5}, {L":-/", 6}, {L"x-(", 7}, {L":(", 8},
                                                         {L"B-)", 9}, {L":P", 10}, {L"<3", 11}, {L":-|", 12}};

const std::initializer_list<EmoticonSeed> kAimSeeds = {
    {L";-)", 2},  {L":-(", 3},  {L":-P", 4},   {L"=-O", 5},   {L":-*", 6},  {L">:o", 7},  {L":-D", 8}, {L":-$", 9},
    {L":-!", 10}, {L":-[", 11}, {L"O:-)", 12}, {L":-\\", 13}, {L":'(", 14}, {L":-X", 15}, {L":-)", 1}, {L"8-)", 16}};

const std::initializer_list<EmoticonSeed> kIcqSeeds = {
    {L":-$", 2},  {L":-(", 3},       {L"=-O", 4},          {L";-)", 5},      {L"8-)", 6},
    {L":-P", 7},  {L"[:-}", 8},      {L"*JOKINGLY*", 9},   {L"*TIRED*", 10}, {L":'-(", 11},
    {L":-!", 12}, {L"*KISSED*", 13}, {L"*STOP*", 14},      {L":-{}", 15},    {L"*KISSING*", 16},
    {L":-[", 17}, {L"]:->", 18},     {L"O:-)", 19},        {L"@}->--", 20},  {L":-X", 21},
    {L"@=", 22},  {L":-\\", 23},     {L"*THUMBS UP*", 24}, {L":-@", 25},     {L"*DRINK*", 26},
    {L":-D", 27}, {L":-)", 1},       {L"*IN LOVE*", 28}};

}  // namespace

const EmoticonTable emoticon_msn = MakeEmoticonTable(L"msn", L"Emoticon", kMsnSeeds);
const EmoticonTable emoticon_yahoo = MakeEmoticonTable(L"yahoo", L"Emoticon", kYahooSeeds);
const EmoticonTable emoticon_gtalk = MakeEmoticonTable(L"GTalk", L"Emoticon", kGtalkSeeds);
const EmoticonTable emoticon_aim = MakeEmoticonTable(L"aim", L"Emoticon", kAimSeeds);
const EmoticonTable emoticon_icq = MakeEmoticonTable(L"icq", L"Emoticon", kIcqSeeds);
const EmoticonTable emoticon_list_msn = MakeEmoticonTable(L"msn", L"Emoticon_List", kMsnSeeds);
const EmoticonTable emoticon_list_yahoo = MakeEmoticonTable(L"yahoo", L"Emoticon_List", kYahooSeeds);
const EmoticonTable emoticon_list_gtalk = MakeEmoticonTable(L"GTalk", L"Emoticon_List", kGtalkSeeds);
const EmoticonTable emoticon_list_aim = MakeEmoticonTable(L"aim", L"Emoticon_List", kAimSeeds);
const EmoticonTable emoticon_list_icq = MakeEmoticonTable(L"icq", L"Emoticon_List", kIcqSeeds);

const EmoticonTable* InlineEmoticons(int isp)
{
    switch (isp) {
        case 0: return &emoticon_msn;
        case 1: return &emoticon_yahoo;
        case 2: return &emoticon_gtalk;
        case 3: return &emoticon_aim;
        case 4: return &emoticon_icq;
        default: return nullptr;
    }
}

const EmoticonTable& PickerEmoticons(int isp)
{
    switch (isp) {
        case 0: return emoticon_list_msn;
        case 1: return emoticon_list_yahoo;
        case 2: return emoticon_list_gtalk;
        case 3: return emoticon_list_aim;
        default: return emoticon_list_icq;
    }
}

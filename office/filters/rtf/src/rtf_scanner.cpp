#include "rtf/rtf_scanner.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace rtf {

namespace {

struct WordEntry {
    std::string_view name;
    Word word;
};

// Sorted by name: looked up by halves.
constexpr WordEntry RTFWords[] = {
    {"absh", Word::kAbsh},
    {"absw", Word::kAbsw},
    {"annotation", Word::kSkippedDestination},
    {"ansicpg", Word::kAnsicpg},
    {"atnauthor", Word::kSkippedDestination},
    {"atnid", Word::kSkippedDestination},
    {"b", Word::kB},
    {"bin", Word::kBin},
    {"bkmkend", Word::kBkmkend},
    {"bkmkstart", Word::kBkmkstart},
    {"blue", Word::kBlue},
    {"box", Word::kBox},
    {"brdrb", Word::kBrdrb},
    {"brdrcf", Word::kBrdrcf},
    {"brdrdash", Word::kBrdrdash},
    {"brdrdashd", Word::kBrdrdashd},
    {"brdrdashdd", Word::kBrdrdashdd},
    {"brdrdashdotstr", Word::kBrdrdashd},
    {"brdrdashsm", Word::kBrdrdash},
    {"brdrdb", Word::kBrdrdb},
    {"brdrdot", Word::kBrdrdot},
    {"brdrhair", Word::kBrdrs},
    {"brdrl", Word::kBrdrl},
    {"brdrnone", Word::kBrdrnone},
    {"brdrr", Word::kBrdrr},
    {"brdrs", Word::kBrdrs},
    {"brdrsh", Word::kBrdrs},
    {"brdrt", Word::kBrdrt},
    {"brdrth", Word::kBrdrs},
    {"brdrtriple", Word::kBrdrdb},
    {"brdrw", Word::kBrdrw},
    {"brsp", Word::kBrsp},
    {"bullet", Word::kBullet},
    {"caps", Word::kCaps},
    {"cell", Word::kCell},
    {"cellx", Word::kCellx},
    {"cf", Word::kCf},
    {"chftn", Word::kChftn},
    {"clbrdrb", Word::kClbrdrb},
    {"clbrdrl", Word::kClbrdrl},
    {"clbrdrr", Word::kClbrdrr},
    {"clbrdrt", Word::kClbrdrt},
    {"clcbpat", Word::kClcbpat},
    {"clpadr", Word::kClpadr},
    {"clvmgf", Word::kClvmgf},
    {"clvmrg", Word::kClvmrg},
    {"colortbl", Word::kColortbl},
    {"cols", Word::kCols},
    {"colsx", Word::kColsx},
    {"deff", Word::kDeff},
    {"dfrmtxtx", Word::kDfrmtxtx},
    {"dfrmtxty", Word::kDfrmtxty},
    {"dn", Word::kUd},
    {"do", Word::kDo},
    {"dobxcolumn", Word::kDobxcolumn},
    {"dobxmargin", Word::kDobxmargin},
    {"dobxpage", Word::kDobxpage},
    {"dobymargin", Word::kDobymargin},
    {"dobypage", Word::kDobypage},
    {"dobypara", Word::kDobypara},
    {"dpellipse", Word::kDpellipse},
    {"dpfillfgcb", Word::kDpfillfgcb},
    {"dpfillfgcg", Word::kDpfillfgcg},
    {"dpfillfgcr", Word::kDpfillfgcr},
    {"dpfillpat", Word::kDpfillpat},
    {"dpline", Word::kDpline},
    {"dplinecob", Word::kDplinecob},
    {"dplinecog", Word::kDplinecog},
    {"dplinecor", Word::kDplinecor},
    {"dplinehollow", Word::kDplinehollow},
    {"dplinew", Word::kDplinew},
    {"dpptx", Word::kDpptx},
    {"dppty", Word::kDppty},
    {"dprect", Word::kDprect},
    {"dproundr", Word::kDproundr},
    {"dptxbx", Word::kDptxbx},
    {"dptxbxtext", Word::kDptxbxtext},
    {"dpx", Word::kDpx},
    {"dpxsize", Word::kDpxsize},
    {"dpy", Word::kDpy},
    {"dpysize", Word::kDpysize},
    {"emdash", Word::kEmdash},
    {"emfblip", Word::kEmfblip},
    {"emspace", Word::kEmspace},
    {"endash", Word::kEndash},
    {"enspace", Word::kEnspace},
    {"f", Word::kF},
    {"fcharset", Word::kFcharset},
    {"fi", Word::kFi},
    {"fldinst", Word::kFldinst},
    {"fldrslt", Word::kFldrslt},
    {"fonttbl", Word::kFonttbl},
    {"footer", Word::kFooter},
    {"footerf", Word::kFooterf},
    {"footerl", Word::kFooterl},
    {"footerr", Word::kFooterr},
    {"footery", Word::kFootery},
    {"footnote", Word::kFootnote},
    {"fs", Word::kFs},
    {"ftnalt", Word::kFtnalt},
    {"ftncn", Word::kSkippedDestination},
    {"ftnsep", Word::kSkippedDestination},
    {"ftnsepc", Word::kSkippedDestination},
    {"green", Word::kGreen},
    {"header", Word::kHeader},
    {"headerf", Word::kHeaderf},
    {"headerl", Word::kHeaderl},
    {"headerr", Word::kHeaderr},
    {"headery", Word::kHeadery},
    {"i", Word::kI},
    {"info", Word::kSkippedDestination},
    {"intbl", Word::kIntbl},
    {"jpegblip", Word::kJpegblip},
    {"keep", Word::kKeep},
    {"keepn", Word::kKeepn},
    {"landscape", Word::kLandscape},
    {"ldblquote", Word::kLdblquote},
    {"li", Word::kLi},
    {"line", Word::kLine},
    {"lquote", Word::kLquote},
    {"margb", Word::kMargb},
    {"margbsxn", Word::kMargbsxn},
    {"margl", Word::kMargl},
    {"marglsxn", Word::kMarglsxn},
    {"margr", Word::kMargr},
    {"margrsxn", Word::kMargrsxn},
    {"margt", Word::kMargt},
    {"margtsxn", Word::kMargtsxn},
    {"nestcell", Word::kNestcell},
    {"nonshppict", Word::kSkippedDestination},
    {"nosupersub", Word::kNosupersub},
    {"nowidctlpar", Word::kNowidctlpar},
    {"nowrap", Word::kNowrap},
    {"objdata", Word::kSkippedDestination},
    {"overlay", Word::kOverlay},
    {"page", Word::kPage},
    {"pagebb", Word::kPagebb},
    {"paperh", Word::kPaperh},
    {"paperw", Word::kPaperw},
    {"par", Word::kPar},
    {"pard", Word::kPard},
    {"pghsxn", Word::kPghsxn},
    {"pgwsxn", Word::kPgwsxn},
    {"phcol", Word::kPhcol},
    {"phmrg", Word::kPhmrg},
    {"phpg", Word::kPhpg},
    {"pich", Word::kPich},
    {"pichgoal", Word::kPichgoal},
    {"picscalex", Word::kPicscalex},
    {"picscaley", Word::kPicscaley},
    {"pict", Word::kPict},
    {"picw", Word::kPicw},
    {"picwgoal", Word::kPicwgoal},
    {"plain", Word::kPlain},
    {"pngblip", Word::kPngblip},
    {"posnegx", Word::kPosnegx},
    {"posnegy", Word::kPosnegy},
    {"posx", Word::kPosx},
    {"posy", Word::kPosy},
    {"pvmrg", Word::kPvmrg},
    {"pvpara", Word::kPvpara},
    {"pvpg", Word::kPvpg},
    {"qc", Word::kQc},
    {"qd", Word::kQd},
    {"qj", Word::kQj},
    {"ql", Word::kQl},
    {"qr", Word::kQr},
    {"rdblquote", Word::kRdblquote},
    {"red", Word::kRed},
    {"ri", Word::kRi},
    {"row", Word::kRow},
    {"rquote", Word::kRquote},
    {"rtf", Word::kRtf},
    {"sa", Word::kSa},
    {"sb", Word::kSb},
    {"sbkcol", Word::kSbkcol},
    {"sbkeven", Word::kSbkeven},
    {"sbknone", Word::kSbknone},
    {"sbkodd", Word::kSbkodd},
    {"sbkpage", Word::kSbkpage},
    {"scaps", Word::kScaps},
    {"sect", Word::kSect},
    {"sectd", Word::kSectd},
    {"shp", Word::kShp},
    {"shpbottom", Word::kShpbottom},
    {"shpbxcolumn", Word::kShpbxcolumn},
    {"shpbxmargin", Word::kShpbxmargin},
    {"shpbxpage", Word::kShpbxpage},
    {"shpbymargin", Word::kShpbymargin},
    {"shpbypage", Word::kShpbypage},
    {"shpbypara", Word::kShpbypara},
    {"shpgrp", Word::kShpgrp},
    {"shpinst", Word::kShpinst},
    {"shpleft", Word::kShpleft},
    {"shppict", Word::kShppict},
    {"shpright", Word::kShpright},
    {"shprslt", Word::kShprslt},
    {"shptop", Word::kShptop},
    {"shptxt", Word::kShptxt},
    {"shpwr", Word::kShpwr},
    {"sl", Word::kSl},
    {"slmult", Word::kSlmult},
    {"sn", Word::kSn},
    {"sp", Word::kSp},
    {"strike", Word::kStrike},
    {"stylesheet", Word::kSkippedDestination},
    {"sub", Word::kSub},
    {"super", Word::kSuper},
    {"sv", Word::kSv},
    {"tab", Word::kTab},
    {"tc", Word::kSkippedDestination},
    {"titlepg", Word::kTitlepg},
    {"tldot", Word::kTldot},
    {"tleq", Word::kTleq},
    {"tlhyph", Word::kTlhyph},
    {"tlul", Word::kTlul},
    {"tqc", Word::kTqc},
    {"tqdec", Word::kTqdec},
    {"tqr", Word::kTqr},
    {"trgaph", Word::kTrgaph},
    {"trleft", Word::kTrleft},
    {"trowd", Word::kTrowd},
    {"trrh", Word::kTrrh},
    {"tx", Word::kTx},
    {"txe", Word::kSkippedDestination},
    {"u", Word::kU},
    {"uc", Word::kUc},
    {"ul", Word::kUl},
    {"uld", Word::kUld},
    {"uldash", Word::kUldash},
    {"uldb", Word::kUldb},
    {"ulnone", Word::kUlnone},
    {"ulth", Word::kUlth},
    {"ulw", Word::kUlw},
    {"ulwave", Word::kUlwave},
    {"up", Word::kUpr},
    {"v", Word::kV},
    {"widctlpar", Word::kWidctlpar},
    {"wmetafile", Word::kWmetafile},
    {"xe", Word::kSkippedDestination},
};

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

int HexValue(int c)
{
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

}  // namespace

Word RTFParsingTable(std::string_view name)
{
    const auto* found = std::lower_bound(std::begin(RTFWords), std::end(RTFWords), name,
                                         [](const WordEntry& entry, std::string_view key) { return entry.name < key; });
    return found != std::end(RTFWords) && found->name == name ? found->word : Word::kUnknown;
}

void RtfScanner::readControl(Token& token)
{
    token.kind = Token::kControl;
    const int first = GetCharRTF();
    if (first < 0 || first == 0) {
        token.kind = Token::kEnd;
        length = at > 0 ? at - 1 : 0;
        at = length;
        return;
    }
    if (!IsLetter(first)) {
        if (first == '\'') {
            // A byte by its two hex digits; a digit that is none counts as 0 and is kept.
            if (at >= length) {
                token.kind = Token::kEnd;
                return;
            }
            const int high = HexValue(peek());
            at += high >= 0 ? 1 : 0;
            const int low = HexValue(peek());
            at += low >= 0 ? 1 : 0;
            token.kind = Token::kText;
            token.escaped = true;
            token.text.assign(1, static_cast<char>((std::max(high, 0) << 4) | std::max(low, 0)));
            return;
        }
        if (first == '\\' || first == '{' || first == '}') {
            token.kind = Token::kText;
            token.text.assign(1, static_cast<char>(first));
            return;
        }
        // A backslash before a line end is a paragraph mark.
        token.name.assign(1, first == '\r' || first == '\n' ? 'n' : static_cast<char>(first));
        token.word = token.name == "n" ? Word::kPar : Word::kUnknown;
        return;
    }
    token.name.assign(1, static_cast<char>(first));
    while (IsLetter(peek())) {
        const int c = GetCharRTF();
        if (token.name.size() < kMaxName) {
            token.name.push_back(static_cast<char>(c));
        }
    }
    const bool negative = peek() == '-';
    at += negative ? 1 : 0;
    int64_t value = 0;
    while (IsDigit(peek())) {
        token.hasParameter = true;
        value = std::min<int64_t>(value * 10 + (GetCharRTF() - '0'), int64_t{INT32_MAX} + 1);
    }
    value = negative ? -value : value;
    token.parameter = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    if (peek() == ' ') {
        ++at;  // the word's delimiter
    }
    token.word = RTFParsingTable(token.name);
}

Token RtfScanner::scannerRtfContents(size_t maxText)
{
    Token token;
    for (;;) {
        const int c = peek();
        if (c < 0 || c == 0) {
            // A NUL ends the data where it stands, for this and every later call.
            length = at;
            return token;
        }
        if (c == '\r' || c == '\n') {
            ++at;
            if (token.kind == Token::kText) {
                return token;
            }
            continue;
        }
        if (token.kind == Token::kText && (c == '{' || c == '}' || c == '\\' || token.text.size() >= maxText)) {
            return token;
        }
        if (c == '{' || c == '}') {
            ++at;
            token.kind = c == '{' ? Token::kOpen : Token::kClose;
            return token;
        }
        if (c == '\\') {
            ++at;
            readControl(token);
            return token;
        }
        ++at;
        token.kind = Token::kText;
        token.text.push_back(static_cast<char>(c));
    }
}

void RtfScanner::skipBytes(uint64_t count) { at += static_cast<size_t>(std::min<uint64_t>(count, length - at)); }

std::string RtfScanner::readBytes(uint64_t count)
{
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, length - at));
    std::string out(data + at, n);
    at += n;
    return out;
}

}  // namespace rtf

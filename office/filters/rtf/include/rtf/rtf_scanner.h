// The RTF scanner: the file's bytes as tokens (groups, control words and symbols, text
// bytes), and the control words the reader acts on. Nothing in the bytes is trusted: a
// control word's name and parameter are held to the lengths RTF allows, `\bin` data is
// skipped within the file, and a NUL byte ends the data as its end does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtf {

// The control words the reader acts on; every other word is read past.
enum class Word : uint16_t {
    kUnknown,
    kAnsicpg,
    kB,
    kBin,
    kCaps,
    kCell,
    kCf,
    kColortbl,
    kCols,
    kColsx,
    kDeff,
    kEmdash,
    kEndash,
    kF,
    kFcharset,
    kFi,
    kFonttbl,
    kFs,
    kI,
    kIntbl,
    kLdblquote,
    kLi,
    kLine,
    kLquote,
    kMargb,
    kMargbsxn,
    kMargl,
    kMarglsxn,
    kMargr,
    kMargrsxn,
    kMargt,
    kMargtsxn,
    kNestcell,
    kPage,
    kPagebb,
    kPaperh,
    kPaperw,
    kPar,
    kPard,
    kPghsxn,
    kPgwsxn,
    kPlain,
    kQc,
    kQd,
    kQj,
    kQl,
    kQr,
    kRdblquote,
    kRi,
    kRquote,
    kRtf,
    kSa,
    kSb,
    kSbkcol,
    kSbkeven,
    kSbknone,
    kSbkodd,
    kSbkpage,
    kScaps,
    kSect,
    kSectd,
    kSl,
    kSlmult,
    kStrike,
    kSub,
    kSuper,
    kNosupersub,
    kTab,
    kTqc,
    kTqdec,
    kTqr,
    kTldot,
    kTlhyph,
    kTlul,
    kTleq,
    kTx,
    kU,
    kUc,
    kUl,
    kUld,
    kUldb,
    kUldash,
    kUlnone,
    kUlth,
    kUlw,
    kUlwave,
    kUpr,
    kUd,
    kV,
    kBullet,
    kEmspace,
    kEnspace,
    kLandscape,
    kRed,
    kGreen,
    kBlue,
    // Tables.
    kTrowd,
    kCellx,
    kRow,
    kTrleft,
    kTrrh,
    kTrgaph,
    kClcbpat,
    kClvmgf,
    kClvmrg,
    kClbrdrt,
    kClbrdrb,
    kClbrdrl,
    kClbrdrr,
    kClpadr,
    kBrdrw,
    kBrdrcf,
    kBrdrnone,
    kBrdrs,
    // Headers, footers and fields.
    kHeader,
    kHeaderl,
    kHeaderr,
    kHeaderf,
    kFooter,
    kFooterl,
    kFooterr,
    kFooterf,
    kHeadery,
    kFootery,
    kTitlepg,
    kFldinst,
    kFldrslt,
    // Pictures.
    kPict,
    kShppict,
    kFootnote,
    kFtnalt,
    kChftn,
    kPicw,
    kPich,
    kPicwgoal,
    kPichgoal,
    kPicscalex,
    kPicscaley,
    kPngblip,
    kJpegblip,
    kEmfblip,
    kWmetafile,
    // Paragraph borders, keeping and positioned frames.
    kBox,
    kBrdrt,
    kBrdrb,
    kBrdrl,
    kBrdrr,
    kBrsp,
    kBrdrdot,
    kBrdrdash,
    kBrdrdb,
    kBrdrdashd,
    kBrdrdashdd,
    kKeep,
    kKeepn,
    kWidctlpar,
    kNowidctlpar,
    kPosx,
    kPosnegx,
    kPosy,
    kPosnegy,
    kPhmrg,
    kPhpg,
    kPhcol,
    kPvmrg,
    kPvpg,
    kPvpara,
    kAbsw,
    kAbsh,
    kDfrmtxtx,
    kDfrmtxty,
    kNowrap,
    kOverlay,
    // Bookmarks.
    kBkmkstart,
    kBkmkend,
    // Shapes and drawing objects.
    kShp,
    kShpgrp,
    kShpinst,
    kShpleft,
    kShptop,
    kShpright,
    kShpbottom,
    kShpbxpage,
    kShpbxmargin,
    kShpbxcolumn,
    kShpbypage,
    kShpbymargin,
    kShpbypara,
    kShpwr,
    kSp,
    kSn,
    kSv,
    kShptxt,
    kShprslt,
    kDo,
    kDprect,
    kDpline,
    kDpptx,
    kDppty,
    kDpellipse,
    kDproundr,
    kDptxbx,
    kDptxbxtext,
    kDpx,
    kDpy,
    kDpxsize,
    kDpysize,
    kDobxpage,
    kDobxmargin,
    kDobxcolumn,
    kDobypage,
    kDobymargin,
    kDobypara,
    kDplinecor,
    kDplinecog,
    kDplinecob,
    kDplinew,
    kDplinehollow,
    kDpfillfgcr,
    kDpfillfgcg,
    kDpfillfgcb,
    kDpfillpat,
    // Destinations whose text is never the body's.
    kSkippedDestination,
};

// The word a control word's name (without its backslash) names.
Word RTFParsingTable(std::string_view name);

struct Token {
    enum Kind : uint8_t { kEnd, kOpen, kClose, kControl, kText };
    Kind kind = kEnd;
    // kControl: the word's name (a control symbol is its one character) and parameter.
    std::string name;
    bool hasParameter = false;
    int32_t parameter = 0;
    Word word = Word::kUnknown;
    // kText: the bytes of one run of plain text or of one `\'hh` escape.
    std::string text;
    bool escaped = false;
};

class RtfScanner {
public:
    // Names longer than RTF's 32 letters are cut (the rest is read past), parameters of more
    // than 10 digits saturate.
    static constexpr size_t kMaxName = 32;

    RtfScanner(const char* bytes, size_t size) : data(bytes), length(size) {}

    // The next token; kEnd at the end of the data or at a NUL byte. Text tokens hold at most
    // `maxText` bytes, a longer text coming as several.
    Token scannerRtfContents(size_t maxText);
    // Past `count` bytes of `\bin` data, as far as the file holds.
    void skipBytes(uint64_t count);
    // The next `count` bytes of `\bin` data, as far as the file holds.
    std::string readBytes(uint64_t count);
    size_t position() const { return at; }
    void setPosition(size_t to) { at = to < length ? to : length; }
    size_t size() const { return length; }

private:
    int GetCharRTF() { return at < length ? static_cast<unsigned char>(data[at++]) : -1; }
    int peek() const { return at < length ? static_cast<unsigned char>(data[at]) : -1; }
    void readControl(Token& token);

    const char* data;
    size_t length;
    size_t at = 0;
};

}  // namespace rtf

// The master text styles of one PowerPoint 97 master: for each text type a character sheet
// and a paragraph sheet of five indent levels, filled with built-in defaults and then from
// the master style atoms of the document's environment and of the master.
#pragma once

#include <cstdint>

#include "ppt/ppt_text_levels.h"

class PptImportManager;
class SvStream;
struct DffRecordHeader;

class PPTCharSheet {
public:
    // The defaults of a text type (a type above 8 takes the defaults of other text).
    explicit PPTCharSheet(uint16_t textType);
    PPTCharSheet(const PPTCharSheet&) = default;
    PPTCharSheet& operator=(const PPTCharSheet&) = default;

    // One character exception into `level` (below 5); the master flag and the last argument
    // are not used.
    void Read(SvStream& stream, bool master, uint32_t level, uint8_t firstLevel, uint8_t unused);

    PPTCharLevel levels[kPptStyleLevels];
};

class PPTParaSheet {
public:
    explicit PPTParaSheet(uint16_t textType);
    PPTParaSheet(const PPTParaSheet&) = default;
    PPTParaSheet& operator=(const PPTParaSheet&) = default;

    // One paragraph exception into `level` (below 5): a first level carries the offsets and
    // the default tab, a deeper one its own layout of them.
    void Read(SvStream& stream, bool master, uint32_t level, uint8_t firstLevel, uint8_t unused);

    // Levels 0 to 4 are read; slots 5 to 8 stay zero but for the wrap flags.
    PPTParaLevel levels[9];
};

class PPTStyleSheet {
public:
    // Types 0 to 4 with their defaults; 5 to 8 none until an atom or `CompleteDerivedTypes`.
    PPTStyleSheet();
    // The sheet of the master whose container `master` heads: the defaults, then the master
    // style atoms of the document's environment and of the master; a new extension provider
    // for the master becomes the manager's current one. The stream is left where it was.
    PPTStyleSheet(const DffRecordHeader& master, SvStream& stream, PptImportManager& manager);
    ~PPTStyleSheet();
    PPTStyleSheet(const PPTStyleSheet&) = delete;
    PPTStyleSheet& operator=(const PPTStyleSheet&) = delete;

    // The levels of one master style atom of `textType`, its body in `body` (read from its
    // start to its end, never past it). Gives false when the atom was skipped: a type above
    // 8, or the other-text type once the environment supplied it.
    bool ReadMasterStyleAtom(SvStream& body, uint16_t textType, bool fromEnvironment);
    // Types 5 to 8 that no atom supplied become copies of their parent type.
    void CompleteDerivedTypes();

    // The parent a derived type copies: 5, 7 and 8 the body, 6 the title; a type below 5
    // is its own.
    static uint16_t ParentType(uint16_t textType);

    // Null only for types 5 to 8 before `CompleteDerivedTypes`, and above 8.
    PPTCharSheet* CharSheet(uint16_t textType) const
    {
        return textType < kPptTextTypeCount ? chars_[textType] : nullptr;
    }
    PPTParaSheet* ParaSheet(uint16_t textType) const
    {
        return textType < kPptTextTypeCount ? paras_[textType] : nullptr;
    }

private:
    void ReplaceWithParentCopy(uint16_t textType);
    void FreeSheets();

    PPTCharSheet* chars_[kPptTextTypeCount] = {};
    PPTParaSheet* paras_[kPptTextTypeCount] = {};
    bool environmentOther_ = false;
};

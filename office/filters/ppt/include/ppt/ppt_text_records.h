// Record types of PowerPoint 97 text: the atoms a text object, the master text styles and
// the extension styles are read from.
#pragma once

#include <cstdint>

enum PptTextRecordType : uint16_t {
    PPT_PST_List = 2000,
    PPT_PST_OutlineTextRefAtom = 3998,
    PPT_PST_TextHeaderAtom = 3999,
    PPT_PST_TextCharsAtom = 4000,
    PPT_PST_StyleTextPropAtom = 4001,
    PPT_PST_TxMasterStyleAtom = 4003,
    PPT_PST_TextRulerAtom = 4006,
    PPT_PST_TextBytesAtom = 4008,
    PPT_PST_TextSpecialInfoAtom = 4010,
    PPT_PST_StyleTextProp9Atom = 4012,
    PPT_PST_TextMasterStyle9Atom = 4013,
    PPT_PST_OutlineTextProps9 = 4014,
    PPT_PST_OutlineTextPropsHeader9Atom = 4015,
    PPT_PST_SlideNumberMCAtom = 4056,
    PPT_PST_HeadersFootersAtom = 4058,
    PPT_PST_TxInteractiveInfoAtom = 4063,
    PPT_PST_DateTimeMCAtom = 4087,
    PPT_PST_GenericDateMCAtom = 4088,
    PPT_PST_HeaderMCAtom = 4089,
    PPT_PST_FooterMCAtom = 4090,
};

// The longest text atom read: a paragraph of more is not converted anyway.
constexpr uint32_t kPptMaxTextAtomBytes = 65535;

// The version of the program tag ("___PPT9") that holds the extension styles and runs.
constexpr int32_t kExtensionTagVersion = 9;

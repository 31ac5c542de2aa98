// DrawingML effects (shadows, glow, reflection, soft edges, blur, colour and alpha
// operations) as typed records of their written values, and the effect style that collects
// them into an effect list, an effect graph list or a theme's list of effect styles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "opc/xml_glue.h"

class FennikPackage;

// The base of the effect records: the kind is the effect's number (1 `alphaBiLevel` to 30
// `xfrm`).
class BCOfficeXEffectType {
public:
    explicit BCOfficeXEffectType(uint8_t k) : kind(k) {}
    BCOfficeXEffectType(const BCOfficeXEffectType&) = delete;
    BCOfficeXEffectType& operator=(const BCOfficeXEffectType&) = delete;
    virtual ~BCOfficeXEffectType() = default;
    uint8_t kind;
};

using BCOfficeXEffectList = std::vector<std::unique_ptr<BCOfficeXEffectType>>;

class BCOfficeXEffectStyle : public TqCallbackBase {
public:
    // The child states that choose the list an effect goes to.
    static constexpr int32_t kEffectList = 10;
    static constexpr int32_t kEffectDag = 11;
    static constexpr int32_t kStyleEffects = 52;

    explicit BCOfficeXEffectStyle(FennikPackage* p);
    ~BCOfficeXEffectStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int ProcessEffectChildElement(TQ_XML_Parser_Callback_Info* info);
    // The effect at a 0-based index of the effect list, or null.
    BCOfficeXEffectType* GetEffectType(int index) const;
    // The effect at a 0-based index of all the style effects in document order, or null.
    BCOfficeXEffectType* GetStyleEffectType(int index) const;
    // The effects of the `effectStyle` at a 0-based index (what an `effectRef` names, from
    // 1), or null past the list.
    const BCOfficeXEffectList* GetStyleEffects(int style) const;

    FennikPackage* package;
    BCOfficeXEffectList effects;
    BCOfficeXEffectList graphEffects;
    // One list for each `effectStyle`, in order.
    std::vector<BCOfficeXEffectList> styleEffects;
};

// A new effect for the effect element in `info` (the handler of its children where the
// kind has one, with child state 0), or null when the name is no effect.
BCOfficeXEffectType* FennikOfficeXMakeEffectType(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);

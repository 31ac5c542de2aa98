// DrawingML fills as slide-model fills: a fill of its own, or an entry of the theme's fill
// and background fill lists that a style reference (`bgRef`, `fillRef`) names with its
// colour standing for the style's placeholder colour.
#pragma once

#include <cstdint>

#include "ooxml/drawingml_color.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/theme.h"
#include "ppt/qbcolor.h"

class PptxImportManager;
class QbFillStyle;

// The colour a fill resolves to through the scheme and map, starting from `preset` (what
// a placeholder colour stands for); its opacity into `opacity` when given.
QbColor PptxResolveColor(BCOfficeXFillStyle& fill, const QbColor& preset, BCOfficeXColorSchemeAtom* scheme,
                         const FennikOfficexColorMap* map, uint8_t* opacity = nullptr);

// A new slide-model fill for `fill` (the caller's), or null for a kind it has none for.
// Pictures are read through the manager's package. `preset` stands for the placeholder
// colour of a theme style.
QbFillStyle* SetFillStyleAndColor(PptxImportManager& manager, BCOfficeXFillStyle& fill,
                                  BCOfficeXColorSchemeAtom* scheme, const FennikOfficexColorMap* map,
                                  const QbColor& preset = QbColor(255, 255, 255));

// The theme's fill that a style index names: 1 to 999 the fill style list's entry idx - 1,
// 1001 and up the background list's entry idx - 1001; null for 0, 1000, negatives and
// entries past a list.
BCOfficeXFillStyle* PptxThemeFillStyle(const FennikDrawingCompImporter::BCOfficeXThemeX* theme, int32_t idx);

// The slide-model fill of a theme style with the reference's colour; null when the index
// names none (see PptxThemeFillStyle).
QbFillStyle* SetRefFillStyleAndColor(PptxImportManager& manager, int32_t idx, BCOfficeXFillStyle* referenceColor,
                                     FennikDrawingCompImporter::BCOfficeXThemeX* theme,
                                     const FennikOfficexColorMap* map);

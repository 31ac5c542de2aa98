// The command engine's creation codes: the kind of object a gesture or a direct creation
// makes. Codes past kCreateFreeHand are presets as well, their type given beside the code.
#pragma once

enum CreationCode : int {
    kCreateTextBox = 2,
    kCreatePreset = 3,
    kCreateLine = 4,
    kCreateBox = 5,
    kCreateRoundRect = 6,
    kCreateEllipse = 7,
    kCreatePolyline = 8,
    kCreatePolygon = 9,
    kCreateArc = 10,
    kCreateCurve = 11,
    kCreatePie = 12,
    kCreateFreeHand = 13,
};

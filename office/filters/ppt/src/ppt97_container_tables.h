// The fixed tables the record builder writes into new files.
#pragma once

#include <cstdint>

namespace ppt97_records {

constexpr uint32_t kPPTColorSchemeColors = 8;

struct PPTMasterStyleBody {
    const uint8_t* bytes;
    uint32_t length;
};

// The body of a master style atom of a master or notes container by instance (text type);
// none for the instances never asked for (3, 4 and from 9 on).
PPTMasterStyleBody MasterStyleOf(unsigned long instance);
// The body of the document container's master style atom (instance 4).
PPTMasterStyleBody DocumentMasterStyle();
// The eight colours (0x00RRGGBB) of a colour scheme: value 1 to 11 selects a row of the
// table, any other value the default row.
const uint32_t* ColorSchemeOf(long value);
// The 8 bytes of the slide time atom.
const uint8_t* SlideTime10Bytes();

}  // namespace ppt97_records

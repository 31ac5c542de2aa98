// What a program that opens documents needs of the RTF filter: its reader put into the
// import dispatch's table.
#pragma once

void RegisterRtfReader();

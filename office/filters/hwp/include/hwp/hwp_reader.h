// What a program that opens documents needs of the HWP filter: its reader put into the
// import dispatch's table.
#pragma once

void RegisterHwpReader();

// What a program that opens documents needs of the Word 97 filter: its reader put into the
// import dispatch's table.
#pragma once

void RegisterWord97Reader();

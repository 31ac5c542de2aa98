// What a program that opens documents needs of the HTML filter: its reader of pages and
// web archives put into the import dispatch's table.
#pragma once

void RegisterHtmlReader();

#pragma once

#include <memory>

#include "protocol/gostra_resp.h"

// Reading the values of a store answer as the shell's forms take them: a flag is on for "1",
// "true" or "Y"; a number that does not parse counts as 0. A copy keeps values and list.
namespace GostraAnswer {

bool FlagOf(const CGostraRespSpecBase& response, const char* name);
int IntOf(const CGostraRespSpecBase& response, const char* name);
// A number of at least 0, else 0 (counts, sizes, prices).
int CountOf(const CGostraRespSpecBase& response, const char* name);
double AmountOf(const CGostraRespSpecBase& response, const char* name);
std::unique_ptr<CGostraRespSpecBase> CopyOf(const CGostraRespSpecBase& response);

}  // namespace GostraAnswer

#pragma once

#include "protocol/gostra_req.h"
#include "protocol/gostra_resp.h"

// Finding the store server for the phone's network, shared by the splash form and the web
// download form: the SIM check, the cached host, the country search and its answer.
namespace GostraStoreServer {

// A changed SIM or CSC clears the cached host and keeps the new values.
result CheckLastValues();
// The cached host, when there is one, becomes the host: true then.
bool UseCachedHost();
// The hub becomes the host, and the request asks for the phone's country's store.
result PrepareCountrySearch(CGostraReqSpecCountrySearchEx& request);
// The answer's store becomes the host and is kept with the country's settings.
result KeepCountryAnswer(const CGostraRespSpecBase& response);

}  // namespace GostraStoreServer

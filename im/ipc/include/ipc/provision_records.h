// Records of the engine's "Provision" commands: connectors, their ISP servers, services.
#pragma once

#include <vector>

#include "ipc/yx_packet.h"

namespace Yx::ADAPTER {

struct yxIspServerObj {
    int prov_ispServerId = 0;
    YxText prov_ispBrandId, prov_ispSelectionValue;
};

struct yxConnector {
    int prov_scope = 0;
    int prov_page = 0;
    YxText prov_name;
    int prov_nocId = 0;
    int prov_hostId = 0;
    int prov_ispType = 0;
    YxText prov_connectorId;
    YxText prov_ispBrandId;
    int prov_ispId = 0;
    int prov_ispServerId = 0;
    int prov_ispCertRequired = 0;
    int subconn_size = 0;
    std::vector<yxConnector> subconnector_list;
    int ispServers_size = 0;
    std::vector<yxIspServerObj> ispServer_list;
};

struct yxServiceInfoObj {
    int contentId = 0;
    int service_isEnabled = 0;
    YxText service_desc;
};

struct yxProvGetAvailableConnectorsReq {
    int size = 0;
    std::vector<int> scopes_list;
};
struct yxProvActivateServiceReq {
    int accountId = 0;
    int contentId = 0;
};
struct yxProvDeactivateServiceReq {
    int accountId = 0;
    int contentId = 0;
    int resetData = 0;
};
struct yxProvAddAccountReq {
    const yxConnector* list = nullptr;  // the connectors answer's, not owned
    YxText mailid;
    YxText mailpw;
};
struct yxProvUpdatePasswordReq {
    int16_t id = 0;
    YxText password;
    int save = 0;
};

struct yxProvGetAvailableConnectorsResp {
    int size = 0;
    std::vector<yxConnector> list;
};
struct yxProvGetServicesResp {
    int size = 0;
    std::vector<yxServiceInfoObj> list;
};

}  // namespace Yx::ADAPTER

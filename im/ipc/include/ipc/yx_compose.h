// The first node of the send chain: writes the whole XML text of a request packet, and the
// value writers the command writers share.
#pragma once

#include <libxml/xmlwriter.h>

#include "ipc/chain_handle.h"

namespace Yx::ADAPTER {

struct yxComposer {
    xmlTextWriterPtr writer = nullptr;
    xmlBufferPtr buf = nullptr;
};

class CYxCompose : public IChainHandle {
public:
    ~CYxCompose() override;
    void PreDoIt() override {}
    // 0 with the text in the workspace's pSendXmlData; 203 when the header, the footer or the
    // buffer failed; -107 when the command has no writer or its writer failed.
    int DoIt(void* workspace) override;
    void AftDoIt() override { DoClear(); }

    int DoCompose(yxWorkspace& workspace, yxPacket& packet);
    int InitCompose();
    int HeaderCompose(yxWorkspace& workspace, yxPacket& packet);
    int FooterCompose(yxPacket& packet);
    void DoClear();
    const char* GetXMLString() const;

private:
    yxComposer m_composer;
};

// Value writers: text-writer counts (negative on failure) or 1/0 as the names say.
int C_xmlTextWriterStrElement(xmlTextWriterPtr writer, const char* name, const YxText& value);
int xmlTextWriterForString(xmlTextWriterPtr writer, const YxText& value);
// Opens a yx-entry with `key` and `keyName` (each when given): 1, or 0 on failure.
int _YxXmlWriter(xmlTextWriterPtr writer, const char* key, const char* keyName);
// An entry holding one bool, short, int or long: 1 when closed, 0 otherwise.
int YxXmlWriter(xmlTextWriterPtr writer, const char* key, const char* keyName, XML_VALUE_TYPE type, long long value);
// An entry holding a string; `nullAware`: yx-null for an absent text, else an empty string.
int YxXmlWriter(xmlTextWriterPtr writer, const char* key, const char* keyName, XML_VALUE_TYPE type, const YxText& value,
                bool nullAware);
int YxXmlWriter(xmlTextWriterPtr writer, XML_VALUE_TYPE type, long long value);
int YxXmlWriter(xmlTextWriterPtr writer, XML_VALUE_TYPE type, const YxText& value, bool nullAware);

// The request writer of a command: 0, -1 on failure; 2 when the command has none.
int yx_WriteRequest(yxComposer& composer, yxPacket& packet);

}  // namespace Yx::ADAPTER

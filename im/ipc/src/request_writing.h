// Small helpers the command writers share: every writer writes one list inside ipc_data.
#pragma once

#include "ipc/yx_compose.h"

namespace Yx::ADAPTER::Writing {

inline const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

inline bool Open(xmlTextWriterPtr w, const char* element) { return xmlTextWriterStartElement(w, X(element)) >= 0; }
inline bool Close(xmlTextWriterPtr w) { return xmlTextWriterEndElement(w) >= 0; }
inline bool Short(xmlTextWriterPtr w, long long v) { return YxXmlWriter(w, XML_VALUE_TYPE_SHORT, v) == 1; }
inline bool Int(xmlTextWriterPtr w, long long v) { return YxXmlWriter(w, XML_VALUE_TYPE_INT, v) == 1; }
// "true" exactly for a non-zero value where the command says so; the caller passes 0 or 1.
inline bool Bool(xmlTextWriterPtr w, bool v) { return YxXmlWriter(w, XML_VALUE_TYPE_BOOL, v ? 1 : 0) == 1; }
inline bool Text(xmlTextWriterPtr w, const YxText& v, bool nullAware = true)
{
    return YxXmlWriter(w, XML_VALUE_TYPE_STRING, v, nullAware) == 1;
}

// Runs `body` inside one yx-list: 0, or -1 when anything failed.
template <typename Body>
int InList(yxComposer& composer, Body body)
{
    xmlTextWriterPtr w = composer.writer;
    return Open(w, "yx-list") && body(w) && Close(w) ? 0 : -1;
}

template <typename T>
T* Record(yxPacket& packet)
{
    return static_cast<T*>(packet.ipc_data);
}

}  // namespace Yx::ADAPTER::Writing

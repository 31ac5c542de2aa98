"""Names of the link's numbers, as the engine writes them in its transport log: content
ids, command ids per content, NACK reasons, and the one-line description of a packet.

Each id has a name ("Mail") and a phrase used inside sentences ("a mail"); the tables
below hold both, None where one form has no entry.
"""

from . import yxlink

CONTENTS = {
    0: ("None", "none"), 1: ("Unauthenticated", "an unauthenticated"), 2: ("Directory service", "a directory service"),
    3: ("Provision", "a provisioning"), 4: ("Authenticate", "an authenticate"), 5: ("Monitor service", "a monitor service"),
    6: ("Resource service", "a resource service"), 7: ("Upgrade service", "an upgrade service"),
    8: ("System email service", "a system email service"), 9: ("Connector", "a connector"),
    10: ("Admin service", "an administrator service"), 11: ("Diagnostics service", "a diagnostics service"),
    12: ("Statistics service", "a statistics service"), 13: ("Notification channel", "a notification channel"),
    127: ("Stream control", "a stream control"), 254: ("Data transfer", "a data transfer"),
    255: ("Account settings", "an account settings"), 256: ("Mail", "a mail"), 257: ("Calendar", "a calendar"),
    258: ("Contacts", "a contacts"), 259: ("Tasks", "a tasks"), 260: ("Trigger", "a trigger"), 261: ("Search", "a search"),
    262: ("Noc", "a noc"), 272: ("Audio", "an audio"), 273: ("Images", "an images"), 274: ("Video", "a video"),
    275: ("HTTP proxy", "an HTTP proxy"), 276: ("SMS", None), 277: ("Tunneling", "a tunneling"),
    280: ("SOCKS proxy", "a SOCKS proxy"), 281: ("Voicemail", None), 283: ("Instant messaging", "an instant messaging"),
    284: ("Ping", "a ping"), 285: ("Device management", "a device management"), 288: ("HTTP push cache", None),
    512: ("Test", "a test"), 4096: ("Custom start", "a custom start"),
}


def _lower_first(pairs):
    """Commands whose phrase is the name with a lower-case first letter."""
    return {command: (name, name[0].lower() + name[1:]) for command, name in pairs.items()}


def _lower_all(pairs):
    """Commands whose phrase is the name in lower case."""
    return {command: (name, name.lower()) for command, name in pairs.items()}


_SYNC = {0: ("Unknown", "sync unknown"), 1: ("Get updates", "get updates"), 2: ("Updates", "sync updates"),
         3: ("Start full item refresh", "start full item refresh"), 4: ("Full item refresh", "full item refresh"),
         5: ("Results", "sync results"), 6: ("Get item data", "get item data"), 7: ("Item data", "item data"),
         8: ("Check for updates", "check for updates"), 9: ("Get inconsistent items", "get inconsistent items"),
         10: ("Inconsistent items", "inconsistent items"), 11: ("Purge folder", "purge folder")}

COMMANDS = {
    0: {0: ("None", "message")},
    1: {0: ("None", "message"), **_lower_first({
        1: "Challenge", 2: "Challenge response", 4: "Register Diffie-Hellman", 5: "Register Diffie-Hellman response",
        6: "Register predefined service", 7: "Register predefined service response", 8: "Registration invalid",
        9: "Register relay", 10: "Challenge invalid"})},
    2: {0: ("None", "None"), **_lower_first({
        1: "Get available connectors", 2: "Get available connectors response", 3: "Look up service",
        4: "Look up service response", 5: "Register connector", 6: "Register connector response",
        7: "Add staged account", 8: "Add staged account response", 9: "Update account", 10: "Update account response",
        11: "Delete account", 12: "Delete account response", 13: "Unregister connector",
        14: "Unregister connector response", 15: "Send marketing mail", 16: "Send marketing mail response",
        17: "Add ISP Server", 18: "Add ISP Server response", 19: "Delete staged account",
        20: "Delete staged account response", 21: "Update staged account", 22: "Update staged account response",
        23: "Validate URL", 24: "Validate URL Response", 27: "Recover client list", 28: "Recover client list response",
        29: "Get nack code details", 30: "Get nack code details response", 33: "Get instance brand settings",
        34: "Get instance brand settings response"})},
    3: {0: ("None", "unknown"), **_lower_first({
        1: "Register Diffie-Hellman", 2: "Register Diffie-Hellman response", 3: "Update profile", 4: "Wipe device",
        5: "Refresh blacklist", 6: "Remove connector", 9: "Renew encryption key", 10: "Renew encryption key response",
        11: "Validate encryption key", 12: "Validate encryption key response"}),
        8: ("Set MSISDN.", "set MSISDN"),
        13: ("Full data recovery for settings", "Full data recovery for settings")},
    4: {0: ("None", "none"), 1: ("Login", "login"), 2: ("Login status", "login status"), 3: ("Logout", "logout"),
        4: ("Relogin required", "relogin required"), 5: ("Fetch password", "Fetch password"),
        6: ("Fetch password response", "Fetch password response")},
    5: {0: ("None", "None"), 1: ("Get relay info", "get relay info"), 2: ("Get relay info response", "get relay info response")},
    6: _lower_first({1: "Get resource info", 2: "Get resource info response", 3: "Get resource data",
                     4: "Get resource data response"}),
    7: _lower_first({1: "Check upgrade availability", 2: "Check upgrade availability response"}),
    8: {**_lower_first({1: "Send system email", 2: "Send system email response", 4: "Send system SMS response"}),
        3: ("Send system SMS", "end system SMS")},
    9: {1: ("ISP Notification", "ISP Notification"), 2: ("Schedule wipe device notification", None),
        3: ("Removed Endpoint Cache", "Removed Endpoint Cache")},
    13: _lower_first({1: "Power save mode entered", 2: "Power save mode exited", 3: "Data available notification"}),
    254: _lower_first({1: "Download info", 2: "Download info response", 3: "Download info error", 4: "Download chunk",
                       5: "Download chunk response", 6: "Download chunk error", 7: "Download cancel",
                       8: "Download cancel response", 9: "Download cancel error", 10: "Upload info",
                       11: "Upload info response", 12: "Upload info error", 13: "Upload chunk",
                       14: "Upload chunk response", 15: "Upload chunk error", 16: "Upload cancel",
                       17: "Upload cancel response", 18: "Upload cancel error"}),
    255: {0: ("General settings", "general settings")},
    256: _SYNC, 257: _SYNC, 258: _SYNC, 259: _SYNC,
    281: {command: (name, None) for command, (name, _) in _SYNC.items()},
    260: {0: ("None", "unknown")},
    261: {0: ("Basic query", "basic query"), 1: ("Details request", "details request")},
    283: {**_lower_all({
        1: "State Reset Notification", 2: "Feature Discovery Request", 3: "Feature Discovery Response",
        8: "Operation Mode Change Request", 9: "Operation Mode Change Response", 10: "Gateway Status Notification",
        11: "Presence Update Request", 12: "Presence Update Response", 13: "Instant Message Request",
        14: "Instant Message Response", 15: "Roster Update Request", 16: "Roster Update Response",
        17: "Avatar Data Request", 18: "Avatar Data Response", 19: "Personal Info Update", 20: "Personal Info Response"}),
        21: ("Subscribe Network Change Request", None), 22: ("Subscribe Network Change Response", None)},
    284: _lower_all({1: "Ping Register", 2: "Ping Unregister", 3: "Ping Message"}),
    285: {1: ("Update Device Info Request", None), 2: ("Update Device Info Response", None),
          3: ("Lock Device Request", None), 4: ("Lock Device Response", None),
          5: ("Application Installed Notification", None)},
    512: {0: ("None", "unknown")},
    4096: {0: ("None", "unknown")},
}

# Contents whose unnamed commands give the lower-case unknown name, and those whose unnamed
# commands give the capitalised unknown phrase.
_LOWER_UNKNOWN_NAME = {256, 257, 258, 259, 281, 283, 285}
_CAPITAL_UNKNOWN_PHRASE = {1, 5, 6, 7, 9}

NACK_REASONS = {
    0: ("Unsupported protocol version", "The packet had an unsupported protocol version"),
    1: ("Invalid operation type code", "The packet had an invalid operation type code"),
    16: ("Destination host not connected", "The destination host is not connected"),
    17: ("Invalid source", "The source address was invalid"),
    18: ("Invalid destination", "The destination address was invalid"),
    19: ("No route to destination", "No route could be traced to packet's destination"),
    20: ("Receive buffer full", "The receive buffer is full"),
    21: ("Network congestion", "Network congestion was detected"),
    22: ("Packet too large", "The packet was too large"),
    23: ("Destination unavailable", "The route to destination is unavailable"),
    24: ("Content handler unavailable", "The content handler is unavailable"),
    25: ("Relogin required", "Account relogin is required before the account can receive messages"),
    26: ("Unknown endpoint", "The end point is unknown"),
    27: ("Paused", "The end point is paused"),
    28: ("Unsupported command", None),
    32: ("Fragment reassembly unsupported", "Fragment reassembly is unsupported"),
    33: ("Fragment timeout", "Fragment timeout occurred"),
    34: ("Insufficient memory for reassembly", "There was insufficient memory for reassembly"),
    35: ("Invalid fragment offset", "Invalid fragment offset was found"),
    48: ("Unsupported coded in chain", "Unsupported codec was found in packet's codec chain"),
    49: ("Codec processing error", "A codec processing error occurred"),
    50: ("Invalid codec descriptor", "Invalid codec descriptor was encountered"),
    64: ("Packet out of order", "The was received out of order"),
    65: ("Packet max size reached", "Packet maximum size was reached"),
    66: ("Endpoint upgrade required", "Endpoint upgrade is required"),
    67: ("Routing not allowed", "Routing to destination is not allowed"),
    68: ("Routing ack packet now allowed", "Routing ack packet to destination is not allowed"),
    70: ("Server busy", "Server busy"),
    255: ("Application packet error", "Application packet error occurred"),
}

OPCODE_PHRASES = ("a data message", "an acknowledgment", "a negative acknowledgment", "a ping",
                  "a partial acknowledgment", "a status packet")

DATA_FLAG_SENTENCES = (
    (0x001, ". The message is requesting acknowledgement "), (0x002, ". The message contains a fragment "),
    (0x004, ". The message should not be fragmented "), (0x008, ". The message is ordered "),
    (0x010, ". The message is a request "), (0x020, ". The message is a response "),
    (0x040, ". The message has trigger enabled "), (0x080, ". There is more data pending "),
    (0x100, ". There message has an urgent trigger enabled "))
PING_FLAG_SENTENCES = (
    (0x01, ". The message is a response "), (0x02, ". The message is recording packet route "),
    (0x04, ". The message has trigger enabled "), (0x08, ". The message has urgent trigger enabled "),
    (0x10, ". The message should be responded by the relay "))
STATUS_FLAG_SENTENCES = (
    (0x01, ". The message is requesting acknowlegement "), (0x02, ". The message is a packet list "),
    (0x04, ". The message is requesting a response "), (0x08, ". The message is a response "),
    (0x10, ". There is data available "), (0x20, ". This message communicates a pause "))
FLAG_SENTENCES = {yxlink.DATA: DATA_FLAG_SENTENCES, yxlink.PING: PING_FLAG_SENTENCES,
                  yxlink.STATUS: STATUS_FLAG_SENTENCES}


def _text(table, key, form, fallback):
    entry = table.get(key)
    return entry[form] if entry and entry[form] else fallback


def content_name(content_id):
    return _text(CONTENTS, content_id, 0, f"Unknown({content_id})")


def content_phrase(content_id):
    return _text(CONTENTS, content_id, 1, f"unknown({content_id})")


def command_name(command_id, content_id):
    entry = COMMANDS.get(content_id, {}).get(command_id)
    if entry:
        return entry[0]
    return f"unknown ({command_id})" if content_id in _LOWER_UNKNOWN_NAME else f"Unknown ({command_id})"


def command_phrase(command_id, content_id):
    entry = COMMANDS.get(content_id, {}).get(command_id)
    if entry and entry[1] is not None and content_id not in (281, 285):
        return entry[1]
    if content_id == 0:
        return f"unknown({command_id}) message"
    return f"Unknown ({command_id})" if content_id in _CAPITAL_UNKNOWN_PHRASE else f"unknown ({command_id})"


def nack_reason_name(reason):
    return _text(NACK_REASONS, reason, 0, f"An unknown error ({reason}) occurred.")


def nack_reason_text(reason):
    return _text(NACK_REASONS, reason, 1, f"An unknown error ({reason}) occurred")


def transport_message(header, sending, content_id=0, command_id=0, flags=0, packet_id=0, nack_reason=0,
                      no_encryption=False, priority=1, observer=None, token=None):
    """The engine's one-line description of a packet it sends or receives. `observer` and
    `token` are the pointer texts the engine prints (None for none)."""
    text = ["---> Sending " if sending else "<--- Received "]
    opcode = header.opcode
    answer = opcode in (yxlink.ACK, yxlink.NACK, yxlink.PACK)

    def trim():
        text[:] = ["".join(text).rstrip(" ")]

    if opcode == yxlink.DATA:
        if content_id:
            text.append(f"{content_phrase(content_id)} {command_phrase(command_id, content_id)} ")
        else:
            text.append("a data message ")
        if flags & yxlink.REQUEST and "request" not in "".join(text):
            text.append("request ")
        if flags & yxlink.RESPONSE and "response" not in "".join(text):
            text.append("response ")
    else:
        phrase = OPCODE_PHRASES[opcode] if opcode <= yxlink.STATUS else "an unknown"
        text.append(f"{phrase} message " if opcode in (yxlink.NACK, yxlink.STATUS) else f"{phrase} ")
    first, second = (header.destination, header.source) if answer else (header.source, header.destination)
    text.append(f"[{first}->{second}:{packet_id}] ")
    total = not sending and opcode in (yxlink.ACK, yxlink.NACK)
    text.append(f"of (total) {header.size} bytes " if total else f"of {header.size} bytes ")
    if answer:
        text.append(f"for packet id {packet_id} ")
    text.append(f"to endpoint {header.destination} " if sending else f"from endpoint {header.source} ")
    wrote_priority = priority in (0, 2)
    if wrote_priority:
        text.append("with low priority " if priority == 0 else "with high priority ")
    if no_encryption:
        text.append(("and " if wrote_priority else "") + "without encryption ")
    if opcode == yxlink.NACK:
        trim()
        text.append(f". {nack_reason_text(nack_reason)} (0x{nack_reason:x})")
    for flag, sentence in FLAG_SENTENCES.get(opcode, ()):
        if flags & flag:
            trim()
            text.append(sentence)
    if observer is not None:
        trim()
        text.append(f". A delivery observer is observing this message (token 0x{token}) ")
    elif token is not None:
        trim()
        text.append(f". Token 0x{token}")
    trim()
    text.append(f". The message has a relay id hint {header.hint}.")
    return "".join(text)

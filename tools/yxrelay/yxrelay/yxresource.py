"""The relay's resource service (content 6).

The engine asks for a resource with a request (6, 1) to the service at NOC 15, host 7: an
integer map of 1 the protocol version, 2 the largest response data size it accepts and 3 a
list of resources asked about, each an integer map of 102 the base id, 103 the provisioning
id, 104 the locale id and 105 the accepted content types (a list of strings). The answer is a
response (6, 2): under 3 the list of resources, each with 101 a unique id, 102 the base id,
105 its content type (one string), 106 a time stamp, 107 the data size and 108 the data (a
blob), or under 0 an error for the resource.

A test sets the resources the service holds (base id, content type, bytes) and how it answers
the next requests: "found" (the resource of the asked base id, or an error when it holds
none), "error" (an error for the resource), "empty" (the resource with empty data), "no-type"
(the resource without its content type), "undecodable" (bytes that do not decode as a value),
"nack" (the link refuses the request, reason 5) or "never" (no answer). Every request is judged against its keys' types; a deviation is a
violation.
"""

from . import yxwire
from .yxprov import field

CONTENT = 6
NOC, HOST = 15, 7
GET_INFO, GET_INFO_RESPONSE = 1, 2
KEY_ERROR, KEY_VERSION, KEY_MAX_SIZE, KEY_RESOURCES = 0, 1, 2, 3
KEY_UNIQUE_ID, KEY_BASE_ID, KEY_PROVISIONING_ID, KEY_LOCALE_ID = 101, 102, 103, 104
KEY_CONTENT_TYPE, KEY_TIMESTAMP, KEY_DATA_SIZE, KEY_DATA = 105, 106, 107, 108
MODES = ("found", "error", "empty", "no-type", "undecodable", "nack", "never")
# A value's type byte the engine's codec has no type for.
UNDECODABLE = bytes([0x7F, 0x00, 0x01])
NOT_HELD = 404
NACK_REASON = 5


class ResourceServer:
    """The resources by base id, the switch that decides each answer, and what was asked."""

    def __init__(self):
        self.mode = "found"
        self.resources = {}  # base id -> (content type, bytes)
        self.asked = []

    def switch(self, mode=None, resources=None):
        if mode is not None:
            if mode not in MODES:
                raise ValueError(f"resource must be one of {', '.join(MODES)}")
            self.mode = mode
        for resource in resources or ():
            self.resources[str(resource["base_id"])] = (resource.get("type"), bytes.fromhex(resource.get("data", "")))

    @staticmethod
    def problems(command, record):
        """What a request gets wrong: its command and its keys' types."""
        if command != GET_INFO:
            return [f"the resource service got ({CONTENT}, {command})"]
        if not isinstance(record, yxwire.IntMap):
            return ["the resource request is not an integer map"]
        wrong = []
        for key, name in ((KEY_VERSION, "protocol version"), (KEY_MAX_SIZE, "maximum response data size")):
            if not isinstance(field(record, key), yxwire.Int):
                wrong.append(f"the request's {name} is missing or of another type")
        resources = field(record, KEY_RESOURCES)
        if not isinstance(resources, list) or not resources:
            return wrong + ["the request asks about no resource"]
        for i, resource in enumerate(resources):
            if not isinstance(resource, yxwire.IntMap):
                wrong.append(f"resource {i} of the request is not an integer map")
                continue
            for key, name in ((KEY_BASE_ID, "base id"), (KEY_PROVISIONING_ID, "provisioning id"),
                              (KEY_LOCALE_ID, "locale id")):
                if not isinstance(field(resource, key), str):
                    wrong.append(f"resource {i}'s {name} is missing or not a string")
            types = field(resource, KEY_CONTENT_TYPE)
            if not isinstance(types, list) or any(not isinstance(t, str) for t in types):
                wrong.append(f"resource {i}'s content types are not a list of strings")
        return wrong

    def describe(self, record):
        resources = field(record, KEY_RESOURCES) if isinstance(record, yxwire.IntMap) else None
        first = resources[0] if isinstance(resources, list) and resources else None
        limit = field(record, KEY_MAX_SIZE) if isinstance(record, yxwire.IntMap) else None
        return {"base_id": field(first, KEY_BASE_ID) if isinstance(first, yxwire.IntMap) else None,
                "types": field(first, KEY_CONTENT_TYPE) if isinstance(first, yxwire.IntMap) else None,
                "max_size": limit.value if isinstance(limit, yxwire.Int) else None}

    def answer(self, record):
        """("response", record), ("bytes", payload), ("nack", reason) or None for silence."""
        asked = self.describe(record)
        self.asked.append(asked)
        if self.mode == "never":
            return None
        if self.mode == "undecodable":
            return "bytes", UNDECODABLE
        if self.mode == "nack":
            return "nack", NACK_REASON
        held = self.resources.get(asked["base_id"])
        if self.mode == "error" or held is None:
            error = yxwire.Error(NOT_HELD, 0xC0010005, "no such resource", None)
            return "response", yxwire.IntMap([(KEY_RESOURCES, [yxwire.IntMap([(KEY_ERROR, error)])])])
        content_type, data = held
        if self.mode == "empty":
            data = b""
        entries = [(KEY_UNIQUE_ID, f"resource-{asked['base_id']}"), (KEY_BASE_ID, asked["base_id"])]
        if self.mode != "no-type" and content_type is not None:
            entries.append((KEY_CONTENT_TYPE, content_type))
        entries += [(KEY_TIMESTAMP, yxwire.DateTime(1767225600000)), (KEY_DATA_SIZE, yxwire.Int(len(data))),
                    (KEY_DATA, data)]
        return "response", yxwire.IntMap([(KEY_RESOURCES, [yxwire.IntMap(entries)])])

    def report(self):
        return {"mode": self.mode, "asked": self.asked, "resources": sorted(self.resources)}

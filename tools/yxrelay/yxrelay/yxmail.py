"""The relay's mail connector: content 256 over the sync server (yxsync.py).

A test fills the account's mailbox: folders (the special ones are sync folder ids 1 Inbox,
2 Outbox, 3 Trash, 4 Drafts, 5 Sent, 6 Junk, 7 Saved; a user folder is a folder item of data
type 1 whose server id the sync server gives) and messages as `to_json` mail records in a
folder. The connector turns the fill into the sync server's adds, folders first so that every
message's parent is known when it arrives, and serves message bodies and attachments through
the transfer peer (yxtransfer.py) under the identifiers the engine asks with: a body by the
mail's sync id and content type, an attachment by the mail's sync id, file name, sizes,
content type and content URI.

A voicemail goes into the mailbox the same way, its record the voicemail's keys (caller,
recipients, time received, text, flags) with its audio in the attachment list; it is judged by
the voicemail's key types.

Every mail record the engine sends is checked against the mail record's key types (and its
addresses' and attachments'); a deviation is a "violation". An engine add into the Outbox is
answered as the test scripted: "success", "queued", "consumed" or "failed", one answer per
add, success once the script is used up.

The connector carries the extra feature "id-fields": a mail's threading fields (its internet
message id, in-reply-to and references) travel both ways as they stand, so a reply the engine
sends is reported with what it answers. The engine learns the connector's features from the
account's mail setting 16, which a test sends from `EXTRA_FEATURES`.
"""

from .yxprov import field as _field
from .yxsync import ADD, DATA_TYPE, ITEM_DATA_KEY, PARENT_FOLDER, UPDATE_TYPE
from .yxwire import DateTime, Int, IntMap, Long, Short, from_json, to_json

CONTENT = 256
MAIL_DATA_TYPE, FOLDER_DATA_TYPE = 101, 1
INBOX, OUTBOX, TRASH, DRAFTS, SENT, JUNK, SAVED = range(1, 8)
SPECIAL_FOLDERS = {"inbox": INBOX, "outbox": OUTBOX, "trash": TRASH, "drafts": DRAFTS, "sent": SENT, "junk": JUNK,
                   "saved": SAVED}
OUTBOX_ANSWERS = {"success": 0, "queued": 0x00010003, "consumed": 0x00010004, "failed": 0xC0010004}

FOLDER_NAME = 0x100C1A
SYNC_ID, FILE_NAME, CONTENT_URI, FULL_SIZE, ESTIMATED_SIZE, MIME_TYPE = (0x100C01, 0x100C11, 0x100C26, 0x100C32,
                                                                        0x100C38, 0x10180A)
ATTACHMENT_LIST = 0x100C13
MESSAGE_ID, IN_REPLY_TO, REFERENCES = 0x10182F, 0x101830, 0x101831
EXTRA_FEATURES = ("id-fields",)
CONNECTOR_FEATURES_SETTING = 16
ADDRESS_LISTS = (0x101806, 0x101807, 0x101808, 0x101821)
ADDRESS_MAPS = (0x101805,)


def _list_of(kind):
    return ("list", kind)


# The types of a mail's own keys; the sync keys of item data beside them are the sync engine's.
MAIL_KEYS = {
    0x101801: str, 0x101802: str, 0x101803: DateTime, 0x101804: bool, 0x101805: IntMap,
    0x101806: _list_of(IntMap), 0x101807: _list_of(IntMap), 0x101808: _list_of(IntMap), 0x10180A: str,
    0x10180B: DateTime, 0x10180C: Short, 0x10180D: Int, 0x10180E: IntMap, 0x10180F: IntMap, 0x101810: IntMap,
    0x101811: IntMap, 0x101812: Int, 0x101813: Long, 0x101819: IntMap, 0x10181A: Int, 0x10181B: Short,
    0x10181C: _list_of(str), 0x10181D: IntMap, 0x10181E: Int, 0x10181F: bool, 0x101820: bool,
    0x101821: _list_of(IntMap), 0x101823: Int, 0x101827: Int, 0x101829: Int, 0x10182A: bytes, 0x10182F: str,
    0x101830: str, 0x101831: _list_of(str), 0x101832: Long,
    ATTACHMENT_LIST: _list_of(IntMap),
}
ADDRESS_KEYS = {0x101814: str, 0x101815: str, 0x101816: Int, 0x101817: Int}
ATTACHMENT_KEYS = {FILE_NAME: str, 0x100C3C: str, 0x100C12: str, 0x100C22: str, 0x100C23: str, CONTENT_URI: str,
                   0x100C25: bool}
# The types of a voicemail's own keys: the voicemails of an account ride its mail content as
# items of the mail-class service, their audio as attachments.
VOICEMAIL_KEYS = {
    0x106400: IntMap, 0x106401: _list_of(IntMap), 0x106402: DateTime, 0x106403: str, 0x106404: bool, 0x106405: bool,
    0x106406: bool, 0x106407: bool, 0x106408: bool, 0x106409: IntMap, 0x10640A: str, 0x10640B: Int, 0x10640C: Int,
    ATTACHMENT_LIST: _list_of(IntMap),
}
VOICEMAIL_FROM, VOICEMAIL_TO = 0x106400, 0x106401
# Only inside the running engine: a stream's address never goes out.
ENGINE_ONLY = (0x101813,)


def _typed(value, kind):
    if value is None:
        return True  # a null value removes the key: allowed in any change
    if isinstance(kind, tuple):
        return isinstance(value, list) and all(_typed(element, kind[1]) and element is not None for element in value)
    if kind is bool:
        return isinstance(value, bool)
    if kind is bytes:
        return isinstance(value, (bytes, bytearray))
    return isinstance(value, kind) and not isinstance(value, bool)


def _kind_name(kind):
    return f"list of {_kind_name(kind[1])}" if isinstance(kind, tuple) else kind.__name__


def _map_violations(record, table, what):
    found = []
    for key, value in record.entries:
        kind = table.get(key)
        if kind is not None and not _typed(value, kind):
            found.append(f"{what} key {key:#x} is not a {_kind_name(kind)}")
    return found


def mail_violations(record):
    """What a mail record breaks of the key types: its own keys, its addresses' and its
    attachments'."""
    if not isinstance(record, IntMap):
        return ["the mail is not an integer map"]
    found = _map_violations(record, MAIL_KEYS, "mail")
    found += [f"mail key {key:#x} is the engine's own and went out" for key, value in record.entries
              if key in ENGINE_ONLY and value is not None]
    for key, value in record.entries:
        if key in ADDRESS_MAPS and isinstance(value, IntMap):
            found += _map_violations(value, ADDRESS_KEYS, f"address {key:#x}")
        elif key in ADDRESS_LISTS and isinstance(value, list):
            for i, address in enumerate(value):
                if isinstance(address, IntMap):
                    found += _map_violations(address, ADDRESS_KEYS, f"address {i} of {key:#x}")
        elif key == ATTACHMENT_LIST and isinstance(value, list):
            for i, attachment in enumerate(value):
                if isinstance(attachment, IntMap):
                    found += _map_violations(attachment, ATTACHMENT_KEYS, f"attachment {i}")
    return found


def voicemail_violations(record):
    """What a voicemail record breaks of the key types: its own keys, its caller's and
    recipients' addresses and its attachments'."""
    if not isinstance(record, IntMap):
        return ["the voicemail is not an integer map"]
    found = _map_violations(record, VOICEMAIL_KEYS, "voicemail")
    for key, value in record.entries:
        if key == VOICEMAIL_FROM and isinstance(value, IntMap):
            found += _map_violations(value, ADDRESS_KEYS, "the caller's address")
        elif key == VOICEMAIL_TO and isinstance(value, list):
            for i, address in enumerate(value):
                if isinstance(address, IntMap):
                    found += _map_violations(address, ADDRESS_KEYS, f"recipient {i}")
        elif key == ATTACHMENT_LIST and isinstance(value, list):
            for i, attachment in enumerate(value):
                if isinstance(attachment, IntMap):
                    found += _map_violations(attachment, ATTACHMENT_KEYS, f"attachment {i}")
    return found


def body_identifier(sync_id, content_type):
    return IntMap([(SYNC_ID, Int(sync_id)), (MIME_TYPE, content_type)])


def attachment_identifier(sync_id, name, full_size, estimated_size, content_type, uri):
    return IntMap([(SYNC_ID, Int(sync_id)), (FILE_NAME, name), (CONTENT_URI, uri), (FULL_SIZE, Int(full_size)),
                   (ESTIMATED_SIZE, Int(estimated_size)), (MIME_TYPE, content_type)])


class MailConnector:
    """The mailbox of each account instance and what the engine's mail changes draw."""

    def __init__(self):
        self.folders = {}  # (instance, name) -> sync folder id of a user folder
        self.outbox = {}  # instance -> scripted answers for the Outbox adds still to come
        self.outbox_adds = []  # (instance, sync id, the record) of every Outbox add received

    # ---- what a test sets ----

    def folder_id(self, instance, folder):
        """A folder by special name, sync id or user folder name."""
        if isinstance(folder, int):
            return folder
        special = SPECIAL_FOLDERS.get(str(folder).lower())
        if special is not None:
            return special
        try:
            return self.folders[(instance, folder)]
        except KeyError:
            raise ValueError(f"no folder {folder!r} in the mailbox") from None

    def script_outbox(self, instance, answers):
        for answer in answers:
            if answer not in OUTBOX_ANSWERS:
                raise ValueError(f"an Outbox answer must be one of {', '.join(OUTBOX_ANSWERS)}")
        self.outbox[instance] = list(answers)

    def fill(self, servers, instance, folders=(), messages=(), per_package=40):
        """The sync server's packages that fill the mailbox, one run of updates: the user
        folders' adds, then the messages' ({"folder": name or id, "data": a `to_json` mail
        record, or "voicemail": a `to_json` voicemail record}). Each record is judged first,
        so a test cannot send the engine a mail or voicemail the connector would refuse."""
        records = []
        for message in messages:
            voicemail = "voicemail" in message
            data = message["voicemail"] if voicemail else message["data"]
            record = from_json(data)
            problems = voicemail_violations(record) if voicemail else mail_violations(record)
            if problems:
                raise ValueError(f"message {len(records)}: {problems[0]}")
            records.append((message.get("folder", INBOX), data))
        # One run of updates: end of data only once the whole mailbox is there.
        store = servers.store(instance, CONTENT)
        changes = []
        for f in folders:
            changes.append({"op": "add", "data_type": FOLDER_DATA_TYPE,
                            "parent": self.folder_id(instance, f.get("parent", 0)),
                            "data": to_json(IntMap([(FOLDER_NAME, f["name"])]))})
            # The server numbers its adds in order: a later folder or message may lie in it.
            self.folders[(instance, f["name"])] = store.next_id + len(changes) - 1
        changes += [{"op": "add", "data_type": MAIL_DATA_TYPE, "parent": self.folder_id(instance, folder),
                     "data": data} for folder, data in records]
        packages = servers.updates(instance, CONTENT, changes, per_package) if changes else []
        return packages

    @staticmethod
    def serve_body(peer, sync_id, content_type, data, encoding=None):
        """The transfer peer serves the body; its information is the encoding when given."""
        peer.set_object(body_identifier(sync_id, content_type), None if encoding is None else Int(encoding), data)

    @staticmethod
    def serve_attachment(peer, sync_id, name, content_type, data, uri="", estimated_size=None):
        size = len(data)
        peer.set_object(attachment_identifier(sync_id, name, size, size if estimated_size is None else estimated_size,
                                              content_type, uri), content_type, data)

    # ---- what the engine sends ----

    def judge(self, change):
        """The violations of one engine change of content 256."""
        if getattr(_field(change, DATA_TYPE), "value", 0) == FOLDER_DATA_TYPE:
            return []
        data = _field(change, ITEM_DATA_KEY)
        return [] if data is None else mail_violations(data)

    def answer(self, instance, change):
        """The result code of an engine change, or None for the sync server's own script: an
        add into the Outbox takes the next scripted answer."""
        parent = _field(change, PARENT_FOLDER)
        update = _field(change, UPDATE_TYPE)
        if getattr(parent, "value", None) != OUTBOX or getattr(update, "value", None) != ADD:
            return None
        sync_id = getattr(_field(change, SYNC_ID), "value", 0)
        self.outbox_adds.append((instance, sync_id, _field(change, ITEM_DATA_KEY)))
        script = self.outbox.get(instance, [])
        return OUTBOX_ANSWERS[script.pop(0)] if script else OUTBOX_ANSWERS["success"]

    def report(self, instance):
        return {"folders": {name: i for (inst, name), i in self.folders.items() if inst == instance},
                "outbox_script": self.outbox.get(instance, []),
                "features": list(EXTRA_FEATURES), "features_setting": CONNECTOR_FEATURES_SETTING,
                "outbox_adds": [{"id": sync_id, "record": to_json(record), "threading": threading(record)}
                                for inst, sync_id, record in self.outbox_adds if inst == instance]}


def threading(record):
    """The threading fields of a mail record as the connector keeps them: its message id,
    what it answers and its references (None for a field it lacks)."""
    fields = {"message_id": MESSAGE_ID, "in_reply_to": IN_REPLY_TO, "references": REFERENCES}
    if not isinstance(record, IntMap):
        return {name: None for name in fields}
    return {name: _field(record, key) for name, key in fields.items()}

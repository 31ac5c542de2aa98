"""The connectors' side of provisioning (content 3): the key exchange with a device in both
directions, the key renewal with its validation, and profile updates.

Every connector host (0x40000010, 0x40000011, ...) has a long-term X25519 pair of its own,
kept in `connectors.json` in the state folder with the key and chain it agreed with each
device instance, so that a restarted relay still speaks to the device under that key.

Records (typed maps): 1 error, 6 long-term public key, 7 ephemeral public key (6 serves when
absent), 19 transport profile encrypted as a blob under the engine key, 72 the renewal
token, 73 the request id the responder echoes.

- 1 / 2 "Register Diffie-Hellman": the requester sends 6, 7, 19 and 73; the responder
  answers 6, 7, 19 and the echoed 73. Both derive `yxprov.connector_key` with the
  requester's address, then the responder's.
- 9 / 10 "Renew encryption key": the connector sends 6, 7, 19; the device answers 6, 7, 19
  and 72, 256 random bytes, and holds the new key pending.
- 11 / 12 "Validate encryption key": the connector sends 72, the token encrypted as a blob
  under the new key; the device answers 72 in the clear when it matches and takes the key.
- 3 "Update profile": 19 alone, as data.
"""

import json
import os

from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey

from . import yxcodecs, yxprofile, yxprov, yxwire

PROVISION = 3
REGISTER, REGISTER_RESPONSE, UPDATE_PROFILE = 1, 2, 3
RENEW, RENEW_RESPONSE, VALIDATE, VALIDATE_RESPONSE = 9, 10, 11, 12
KEY_ERROR, KEY_PUBLIC, KEY_EPHEMERAL, KEY_PROFILE, KEY_TOKEN, KEY_REQUEST_ID = 1, 6, 7, 19, 72, 73
FIRST_CONNECTOR_HOST = 0x40000010
TOKEN_SIZE = 256
STATE_FILE = "connectors.json"
# How a connector answers a device's registration: in kind; not at all; with a request id
# the device did not send; with a long-term key that is not its own; in kind after a late
# answer to the last registration it held; or in kind twice.
ANSWER_MODES = ("answer", "hold", "stale", "impostor", "late-first", "twice")
# What a renewal's validation carries: the token under the new key, under the old one,
# nothing, or no validation at all.
TOKEN_MODES = ("new", "old", "none", "hold")
VERSION = "1.0"


def is_connector(host):
    return FIRST_CONNECTOR_HOST <= host < FIRST_CONNECTOR_HOST + 0x100


def connector_profile(codecs=yxcodecs.ALL_CODECS):
    return yxwire.IntMap([(yxprofile.KEY_TYPE, yxwire.Short(yxprofile.TYPE_CONNECTOR)), (yxprofile.KEY_NAME, "Connector"),
                          (yxprofile.KEY_VERSION, VERSION), (yxprofile.KEY_CODECS, [yxwire.Short(c) for c in codecs])])


def _link(host, device_host, instance):
    return f"{host:x}:{device_host:x}:{instance:x}"


class Connectors:
    """The connectors' keys and their exchanges in flight; one per relay."""

    def __init__(self, installation, state_dir, random):
        self.installation = installation
        self.state_dir = state_dir
        self.random = random
        self.mode = "answer"
        self.ephemeral = True  # whether answers and requests carry key 7
        self.private = {}  # connector host -> long-term private key
        self.links = {}  # "host:device host:instance" -> (key, chain) agreed with the device
        self.held = None  # the last registration held: what a "late-first" answer answers late
        self.load()

    # ---- state ----

    def path(self):
        return os.path.join(self.state_dir, STATE_FILE) if self.state_dir else None

    def load(self):
        path = self.path()
        if not path or not os.path.exists(path):
            return
        with open(path, encoding="utf-8") as f:
            state = json.load(f)
        self.private = {int(h, 16): X25519PrivateKey.from_private_bytes(bytes.fromhex(k))
                        for h, k in state["keys"].items()}
        self.links = {link: (bytes.fromhex(v["key"]), list(v["chain"])) for link, v in state["links"].items()}

    def save(self):
        path = self.path()
        if not path:
            return
        yxprov.save_state(path, {
            "keys": {f"{h:x}": yxprov.private_bytes(k).hex() for h, k in self.private.items()},
            "links": {link: {"key": k.hex(), "chain": c} for link, (k, c) in self.links.items()}})

    def long_term(self, host):
        if host not in self.private:
            self.private[host] = X25519PrivateKey.from_private_bytes(self.random(32))
            self.save()
        return self.private[host]

    def agreed(self, host, device_host, instance):
        return self.links.get(_link(host, device_host, instance))

    def keep(self, host, device_host, instance, key, chain):
        self.links[_link(host, device_host, instance)] = (key, list(chain))
        self.save()

    def switch(self, mode, ephemeral=True):
        if mode not in ANSWER_MODES:
            raise ValueError(f"connector mode must be one of {', '.join(ANSWER_MODES)}")
        self.mode, self.ephemeral = mode, bool(ephemeral)

    # ---- records ----

    def encrypted_profile(self, codecs=yxcodecs.ALL_CODECS):
        return yxprofile.encrypt(self.installation["engine_key"], connector_profile(codecs), self.random)

    def device_profile(self, record):
        """The device's profile from key 19, or None when it does not decrypt or read."""
        return yxprofile.decrypt(self.installation["engine_key"], yxprov.field(record, KEY_PROFILE))

    def offer(self, host):
        """The connector's half of an exchange it starts: (record, its ephemeral private key)."""
        ephemeral = X25519PrivateKey.from_private_bytes(self.random(32)) if self.ephemeral else self.long_term(host)
        entries = [(KEY_PUBLIC, yxprov.public_bytes(self.long_term(host)))]
        if self.ephemeral:
            entries.append((KEY_EPHEMERAL, yxprov.public_bytes(ephemeral)))
        entries.append((KEY_PROFILE, self.encrypted_profile()))
        return entries, yxprov.private_bytes(ephemeral)

    def derive(self, host, ephemeral_private, record, requester, responder):
        """The key agreed with the device's keys in `record`, or None."""
        device_public = yxprov.field(record, KEY_PUBLIC)
        device_ephemeral = yxprov.field(record, KEY_EPHEMERAL)
        if device_ephemeral is None:
            device_ephemeral = device_public
        if not isinstance(device_public, bytes) or not isinstance(device_ephemeral, bytes):
            return None
        return yxprov.connector_key(yxprov.private_bytes(self.long_term(host)), ephemeral_private, device_public,
                                    device_ephemeral, requester, responder)

    @staticmethod
    def chain(profile):
        return yxprov.codec_intersection(list(yxcodecs.ALL_CODECS), yxprov.profile_codecs(profile))

    def answer_registration(self, host, record, device, connector):
        """The answer to a device's (3, 1) and what was agreed: (answer or None when held,
        (key, chain) or None, why nothing was agreed). Addresses are (noc, host, instance)."""
        if self.mode == "hold":
            return None, None, "held"
        profile = self.device_profile(record)
        if profile is None:
            return error_record(101), None, "the device's profile does not decrypt"
        entries, ephemeral = self.offer(host)
        key = self.derive(host, ephemeral, record, device, connector)
        if key is None:
            return error_record(101), None, "the device's keys agree nothing"
        request_id = yxprov.field(record, KEY_REQUEST_ID)
        if self.mode == "stale":
            request_id = yxwire.Int((request_id.value if isinstance(request_id, yxwire.Int) else 0) + 1000)
        if request_id is not None:
            entries.append((KEY_REQUEST_ID, request_id))
        if self.mode == "impostor":
            stranger = X25519PrivateKey.from_private_bytes(self.random(32))
            entries[0] = (KEY_PUBLIC, yxprov.public_bytes(stranger))
            return yxwire.IntMap(entries), None, "answered under a stranger's key"
        if self.mode == "stale":
            return yxwire.IntMap(entries), None, "answered with a stale request id"
        return yxwire.IntMap(entries), (key, self.chain(profile)), ""

    def take_answer(self, host, ephemeral, record, requester, responder):
        """What a device's answer to the connector's (3, 1) or (3, 9) agrees: ((key, chain),
        why) with (key, chain) None when the answer refuses or breaks the exchange."""
        error = yxprov.field(record, KEY_ERROR)
        if isinstance(error, yxwire.Error):
            return None, f"refused with {error.code}"
        profile = self.device_profile(record)
        key = self.derive(host, ephemeral, record, requester, responder)
        if profile is None or key is None:
            return None, "the answer's profile or keys agree nothing"
        return (key, self.chain(profile)), ""

    def seal(self, key, token):
        return yxcodecs.encrypt_blob(key, token, self.random)


def error_record(code):
    return yxwire.IntMap([(KEY_ERROR, yxwire.Error(code, 0xC0010004, None, None))])

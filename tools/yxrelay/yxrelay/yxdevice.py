"""The relay as a device, for an engine that runs as a connector: the device's side of a key
renewal the connector starts.

"Renew encryption key" (3, 9) carries the connector's long-term key under 6, its ephemeral
key under 7, its profile under 19 and a request id under 73. The device answers (3, 10) with
its own 6, 7 and 19, a fresh 256-byte token under 72 and the request id echoed; both derive
the new key from the two agreements (`yxprov.connector_key`, connector first). "Validate
encryption key" (3, 11) carries 73, a new request id, and 72, the token encrypted as a blob
under the new key; the device answers (3, 12) with 73 echoed and, when the token is not the
one it sent under that key, key 1 an error of code 315. Switched to "refuse", a renewal is
answered with error 315; to "wrong-token", every validation is.
"""

from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey

from . import yxcodecs, yxprofile, yxprov, yxwire
from .yxconnector import KEY_EPHEMERAL, KEY_ERROR, KEY_PROFILE, KEY_PUBLIC, KEY_REQUEST_ID, KEY_TOKEN, TOKEN_SIZE

MODES = ("answer", "refuse", "wrong-token")
KEY_MISMATCH = 315
FIRST_DEVICE_HOST = 0x80000000


def is_device(host):
    return host >= FIRST_DEVICE_HOST


def device_profile():
    return yxwire.IntMap([(yxprofile.KEY_TYPE, yxwire.Short(yxprofile.TYPE_DEVICE)), (yxprofile.KEY_NAME, "Device"),
                          (yxprofile.KEY_VERSION, "1.0"),
                          (yxprofile.KEY_CODECS, [yxwire.Short(c) for c in yxcodecs.ALL_CODECS])])


def refusal(request_id, code=KEY_MISMATCH):
    entries = [(KEY_ERROR, yxwire.Error(code, 0xC0010004, None, None))]
    return yxwire.IntMap(entries + ([(KEY_REQUEST_ID, request_id)] if request_id is not None else []))


class VirtualDevice:
    def __init__(self, installation, random):
        self.installation, self.random = installation, random
        self.mode = "answer"
        self.long_term = X25519PrivateKey.from_private_bytes(random(32))
        self.pending = {}  # connector (noc, host, instance) -> (key, token)
        self.keys = {}  # connector -> the key both sides now use

    def switch(self, mode):
        if mode not in MODES:
            raise ValueError(f"device must be one of {', '.join(MODES)}")
        self.mode = mode

    def answer_renewal(self, record, connector, device):
        request_id = yxprov.field(record, KEY_REQUEST_ID)
        if self.mode == "refuse":
            return refusal(request_id)
        public, ephemeral = yxprov.field(record, KEY_PUBLIC), yxprov.field(record, KEY_EPHEMERAL)
        if ephemeral is None:
            ephemeral = public
        own_ephemeral = X25519PrivateKey.from_private_bytes(self.random(32))
        key = None
        if isinstance(public, bytes) and isinstance(ephemeral, bytes):
            key = yxprov.connector_key(yxprov.private_bytes(self.long_term), yxprov.private_bytes(own_ephemeral),
                                       public, ephemeral, connector, device)
        if key is None or yxprofile.decrypt(self.installation["engine_key"], yxprov.field(record, KEY_PROFILE)) is None:
            return refusal(request_id, 101)
        token = self.random(TOKEN_SIZE)
        self.pending[connector] = (key, token)
        entries = [(KEY_PUBLIC, yxprov.public_bytes(self.long_term)),
                   (KEY_EPHEMERAL, yxprov.public_bytes(own_ephemeral)),
                   (KEY_PROFILE, yxprofile.encrypt(self.installation["engine_key"], device_profile(), self.random)),
                   (KEY_TOKEN, token)]
        if request_id is not None:
            entries.append((KEY_REQUEST_ID, request_id))
        return yxwire.IntMap(entries)

    def answer_validation(self, record, connector):
        """The answer and whether the new key was taken."""
        request_id = yxprov.field(record, KEY_REQUEST_ID)
        key, token = self.pending.pop(connector, (None, None))
        sealed = yxprov.field(record, KEY_TOKEN)
        proved = yxcodecs.decrypt_blob(key, sealed) if key is not None and isinstance(sealed, bytes) else None
        if self.mode == "wrong-token" or proved is None or proved != token:
            return refusal(request_id), None
        self.keys[connector] = key
        return yxwire.IntMap([(KEY_REQUEST_ID, request_id)] if request_id is not None else []), key

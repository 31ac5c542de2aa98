"""The relay's provisioning: its challenge and the check of the answer, the device's
registration by X25519 agreement with an encrypted profile, and the keys it keeps in the
state folder, so that a restarted relay and engine meet again on their stored keys.

Records are typed maps with small integer keys:
    1 error, 2 the challenge (32 bytes), 3 the challenge answer (HMAC-SHA-256 under the
    device's key of the installation's label and the challenge) or, in a registration,
    the challenge encrypted as a blob under the engine key, 6 the sender's long-term
    public key, 7 its ephemeral public key (key 6 serves when absent), 19 its transport
    profile encrypted as a blob under the engine key.

Content 1 ("Unauthenticated"): 1 challenge (relay to device), 2 challenge response, 4 / 5
register with key agreement, 6 / 7 register a predefined service (key 3 and 19 only; its
key is the engine key), 8 "Registration invalid", 10 "Challenge invalid".

The key both sides derive: SHA-256 key derivation (yxcodecs.derive_aes_key) of the
ephemeral secret with the static secret as party information and no addresses. Between a
device and a connector (content 3, 1 / 2) the derivation also takes the requester's address,
then the responder's: `connector_key`, which
`python3 -m yxrelay.yxprov connector-key STATIC EPHEMERAL DEVICE_PUBLIC DEVICE_EPHEMERAL
REQUESTER RESPONDER` prints as JSON with the connector's public keys (keys in hex, addresses
as NOC:HOST:INSTANCE in hex). The
chain towards the device is the relay profile's codec list walked in order, keeping the
codecs the device lists, one per class (the class is the id masked with 0xE0).
"""

import argparse
import json
import os
import sys

from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.serialization import Encoding, NoEncryption, PrivateFormat, PublicFormat

from . import yxcodecs, yxprofile, yxwire

UNAUTHENTICATED = 1
CHALLENGE, CHALLENGE_RESPONSE, REGISTER_DH, REGISTER_DH_RESPONSE = 1, 2, 4, 5
REGISTER_PREDEFINED, REGISTER_PREDEFINED_RESPONSE = 6, 7
REGISTRATION_INVALID, CHALLENGE_INVALID = 8, 10
KEY_ERROR, KEY_CHALLENGE, KEY_PROOF, KEY_PUBLIC, KEY_EPHEMERAL, KEY_PROFILE = 1, 2, 3, 6, 7, 19
FIRST_DEVICE_HOST = 0x80000100
CHALLENGE_SIZE = 32
CHALLENGE_MODES = ("valid", "invalid", "none")
REGISTRATION_MODES = ("accept", "invalid", "error")
STATE_FILE = "provisioning.json"
RELAY_VERSION = "1.0"


def public_bytes(private):
    return private.public_key().public_bytes(Encoding.Raw, PublicFormat.Raw)


def private_bytes(private):
    return private.private_bytes(Encoding.Raw, PrivateFormat.Raw, NoEncryption())


def agree(private, peer_public):
    """The X25519 secret, or None for a peer key that is not 32 bytes or is of low order."""
    try:
        return private.exchange(X25519PublicKey.from_public_bytes(bytes(peer_public)))
    except ValueError:
        return None


def connector_key(static_private, ephemeral_private, device_public, device_ephemeral, requester, responder):
    """The key a connector agrees with a device from its two private keys and the device's
    public ones; requester and responder are (noc, host, instance). None when a device key
    agrees nothing (not 32 bytes, or of low order)."""
    static_secret = agree(X25519PrivateKey.from_private_bytes(static_private), device_public)
    ephemeral_secret = agree(X25519PrivateKey.from_private_bytes(ephemeral_private), device_ephemeral)
    if static_secret is None or ephemeral_secret is None:
        return None
    return yxcodecs.derive_aes_key(ephemeral_secret, static_secret, yxcodecs.transport_address(*requester),
                                   yxcodecs.transport_address(*responder))


def save_state(path, state):
    """Writes a state file whole: a temporary file on storage first, then renamed over."""
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(state, f)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, path)


def codec_intersection(theirs, own):
    """Their codec list in order, keeping what the own list holds, one codec per class."""
    taken, chain = set(), []
    for codec in theirs:
        if codec not in own:
            continue
        kind = codec & 0xE0
        if kind in (0x20, 0x40, 0x60):
            if kind in taken:
                continue
            taken.add(kind)
        chain.append(codec)
    return chain


def profile_codecs(profile):
    if not isinstance(profile, yxwire.IntMap):
        return []
    for key, value in profile.entries:
        if key == yxprofile.KEY_CODECS and isinstance(value, list):
            return [int(c.value) for c in value if isinstance(c, yxwire.Short)]
    return []


def field(record, key):
    if not isinstance(record, yxwire.IntMap):
        return None
    for k, value in record.entries:
        if k == key:
            return value
    return None


class Provisioning:
    """What the relay keeps of devices and what it answers them; one per relay."""

    def __init__(self, installation, state_dir, random):
        self.installation = installation
        self.state_dir = state_dir
        self.random = random
        self.challenge_mode, self.challenge_error = "none", 0
        self.registration_mode, self.registration_error = "accept", 0
        self.registration_tamper = {}  # key -> the value an accepted answer carries instead, None: left out
        self.challenge = None
        self.private = None
        self.devices = {}  # host id -> (the device's relay key, the chain towards it)
        self.next_host = FIRST_DEVICE_HOST
        self.load()

    # ---- state ----

    def path(self):
        return os.path.join(self.state_dir, STATE_FILE) if self.state_dir else None

    def load(self):
        path = self.path()
        if path and os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                state = json.load(f)
            self.private = X25519PrivateKey.from_private_bytes(bytes.fromhex(state["private"]))
            self.devices = {int(h): (bytes.fromhex(d["key"]), list(d["chain"])) for h, d in state["devices"].items()}
            self.next_host = int(state["next_host"])
        if self.private is None:
            self.private = X25519PrivateKey.from_private_bytes(self.random(32))

    def save(self):
        path = self.path()
        if not path:
            return
        save_state(path, {"private": private_bytes(self.private).hex(), "next_host": self.next_host,
                          "devices": {str(h): {"key": k.hex(), "chain": c} for h, (k, c) in self.devices.items()}})

    # ---- the challenge ----

    def new_challenge(self):
        """The record of a fresh challenge, or None when the relay sends none."""
        if self.challenge_mode == "none":
            return None
        self.challenge = self.random(CHALLENGE_SIZE)
        return yxwire.IntMap([(KEY_CHALLENGE, self.challenge)])

    def check_answer(self, host, record):
        """Whether a challenge response proves the device's key: (ok, why)."""
        key, _ = self.devices.get(host, (None, None))
        proof = field(record, KEY_PROOF)
        if self.challenge is None:
            return False, "a challenge response without a challenge"
        if key is None:
            return False, f"a challenge response from host {host:x}, which holds no key"
        expected = yxcodecs.challenge_answer(key, self.installation["challenge_label"], self.challenge)
        if proof != expected:
            return False, "the challenge response is not the HMAC of the label and challenge under the key"
        return self.challenge_mode == "valid", "switched to invalid" if self.challenge_mode != "valid" else ""

    # ---- registration ----

    def refusal(self, response, record):
        """The answer to a registration the switch refuses or whose key 3 does not decrypt
        to the challenge; None for one that may go on."""
        if self.registration_mode == "invalid":
            return REGISTRATION_INVALID, yxwire.IntMap([]), None, None
        if self.registration_mode == "error":
            error = yxwire.Error(self.registration_error, 0xC0010004, "refused by the test", None)
            return response, yxwire.IntMap([(KEY_ERROR, error)]), None, None
        proof = field(record, KEY_PROOF)
        plain = yxcodecs.decrypt_blob(self.installation["engine_key"], proof) if isinstance(proof, bytes) else None
        if self.challenge is None or plain != self.challenge:
            return REGISTRATION_INVALID, yxwire.IntMap([]), None, None
        return None

    def take_host(self, profile):
        host = self.next_host
        self.next_host += 1
        chain = codec_intersection(list(yxcodecs.ALL_CODECS), profile_codecs(profile))
        return host, chain

    def keep_device(self, host, key, chain):
        self.devices[host] = (key, chain)
        self.save()
        return host, (key, chain)

    def register_predefined(self, record):
        """The answer to a predefined service's registration, (1, 6): its key is the engine
        key; the answer (1, 7) carries the relay's profile alone."""
        refused = self.refusal(REGISTER_PREDEFINED_RESPONSE, record)
        if refused:
            return refused
        profile = self.decrypt_profile(field(record, KEY_PROFILE))
        if profile is None:
            return REGISTRATION_INVALID, yxwire.IntMap([]), None, None
        key = self.installation["engine_key"]
        host, chain = self.take_host(profile)
        host, agreed = self.keep_device(host, key, chain)
        return REGISTER_PREDEFINED_RESPONSE, yxwire.IntMap([(KEY_PROFILE, self.encrypt_profile())]), host, agreed

    def register(self, record):
        """The answer to a key-agreement registration: (command, record, host, key); host
        and key are None unless the device was registered."""
        refused = self.refusal(REGISTER_DH_RESPONSE, record)
        if refused:
            return refused
        device_public = field(record, KEY_PUBLIC)
        device_ephemeral = field(record, KEY_EPHEMERAL)
        if device_ephemeral is None:
            device_ephemeral = device_public
        encrypted_profile = field(record, KEY_PROFILE)
        profile = self.decrypt_profile(encrypted_profile)
        ephemeral = X25519PrivateKey.from_private_bytes(self.random(32))
        static_secret = agree(self.private, device_public) if isinstance(device_public, bytes) else None
        ephemeral_secret = agree(ephemeral, device_ephemeral) if isinstance(device_ephemeral, bytes) else None
        if profile is None or static_secret is None or ephemeral_secret is None:
            return REGISTRATION_INVALID, yxwire.IntMap([]), None, None
        key = yxcodecs.derive_aes_key(ephemeral_secret, static_secret)
        host, chain = self.take_host(profile)
        if self.registration_tamper:
            # A broken answer registers nobody: the device must refuse it.
            return REGISTER_DH_RESPONSE, self.tampered(self.answer(ephemeral)), host, None
        host, agreed = self.keep_device(host, key, chain)
        return REGISTER_DH_RESPONSE, self.answer(ephemeral), host, agreed

    def answer(self, ephemeral):
        return yxwire.IntMap([(KEY_PUBLIC, public_bytes(self.private)), (KEY_EPHEMERAL, public_bytes(ephemeral)),
                              (KEY_PROFILE, self.encrypt_profile())])

    def tampered(self, answer):
        """The answer with the entries the test replaced or left out, for hostile answers."""
        if not self.registration_tamper:
            return answer
        entries = [(k, self.registration_tamper.get(k, v)) for k, v in answer.entries]
        entries += [(k, v) for k, v in self.registration_tamper.items() if k not in dict(answer.entries)]
        return yxwire.IntMap([(k, v) for k, v in entries if v is not None])

    def decrypt_profile(self, blob):
        return yxprofile.decrypt(self.installation["engine_key"], blob)

    def encrypt_profile(self):
        return yxprofile.encrypt(self.installation["engine_key"], yxprofile.relay_profile(RELAY_VERSION), self.random)


def _address(text):
    noc, host, instance = (int(part, 16) for part in text.split(":"))
    return noc, host, instance


def main(argv=None):
    parser = argparse.ArgumentParser(description="The connector's side of a key exchange with a device.")
    commands = parser.add_subparsers(dest="command", required=True)
    key = commands.add_parser("connector-key", help="prints the connector's public keys and the agreed key as JSON")
    for name in ("static", "ephemeral", "device_public", "device_ephemeral"):
        key.add_argument(name, type=bytes.fromhex, help="hex")
    for name in ("requester", "responder"):
        key.add_argument(name, type=_address, help="NOC:HOST:INSTANCE in hex")
    options = parser.parse_args(argv)
    try:
        agreed = connector_key(options.static, options.ephemeral, options.device_public, options.device_ephemeral,
                               options.requester, options.responder)
    except ValueError as e:
        print(f"yxprov: {e}", file=sys.stderr)
        return 2
    print(json.dumps({
        "static_public": public_bytes(X25519PrivateKey.from_private_bytes(options.static)).hex(),
        "ephemeral_public": public_bytes(X25519PrivateKey.from_private_bytes(options.ephemeral)).hex(),
        "key": agreed.hex() if agreed is not None else None}))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""An account's record, judged from the configuration file alone.

`account_judge.py CFG ACCOUNT SEALING` reads the configuration file (an object file: header
"<4sIIII", then one map of entry names to values in the binary form), takes the account's
record from the "accounts" map and prints:
  key=HEX             the current key of the record's endpoint information (entry 2, key 2)
                      unsealed under SEALING (hex: the store key, or the account's sealing
                      key); null without one, "undecryptable" when it does not unseal
  password=HEX        the UTF-8 bytes of the stored password (entry 31) decrypted under that key;
                      null when none is stored, "undecryptable" when it does not decrypt
  status=N            entry 12, or null
  address=N:H:I       entry 1 (high word NOC id << 8 | instance, low word host id), or null
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tools", "yxrelay"))
sys.path.insert(0, os.path.join(TOP, "pushengine", "transport", "client", "tests", "judges"))

from secrets_judge import entries  # noqa: E402
from yxrelay import yxcodecs  # noqa: E402


def plain(value):
    return getattr(value, "value", value)


def unsealed_key(endpoint, sealing):
    """The endpoint's current key, None without one, "undecryptable" when it does not unseal."""
    if endpoint is None or not hasattr(endpoint, "entries"):
        return None
    sealed = {plain(k): v for k, v in endpoint.entries}.get(2)
    if not isinstance(sealed, bytes) or not sealed:
        return None
    key = yxcodecs.decrypt_blob(sealing, sealed) if sealing else None
    return "undecryptable" if key is None else key


def main(argv):
    accounts = entries(argv[1]).get("accounts")
    record = {}
    for k, v in (accounts.entries if accounts is not None else []):
        if plain(k) == int(argv[2]):
            record = {plain(key): value for key, value in v.entries}
    key = unsealed_key(record.get(2), bytes.fromhex(argv[3]) if len(argv) > 3 else b"")
    shown = "null" if key is None else key if isinstance(key, str) else key.hex()
    key = key if isinstance(key, bytes) else None
    blob = record.get(31)
    if not isinstance(blob, bytes):
        password = "null"
    else:
        data = yxcodecs.decrypt_blob(key, blob) if key else None
        password = "undecryptable" if data is None else data.hex()
    status = record.get(12)
    print(f"key={shown}")
    print(f"password={password}")
    print(f"status={'null' if status is None else plain(status)}")
    address = record.get(1)
    if address is None:
        print("address=null")
    else:
        words = plain(address) & 0xFFFFFFFFFFFFFFFF
        print(f"address={words >> 40}:{words & 0xFFFFFFFF}:{(words >> 32) & 0xFF}")


if __name__ == "__main__":
    main(sys.argv)

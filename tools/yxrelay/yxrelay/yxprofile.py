"""The transport profile that describes an endpoint to the other side: a typed map whose
key 1 is the profile type, 2 the endpoint's name, 3 its software version and 200 the list
of codec ids it supports."""

from . import yxcodecs, yxwire

TYPE_RELAY, TYPE_DEVICE, TYPE_CONNECTOR, TYPE_TEMPORARY_CLIENT, TYPE_PREDEFINED_SERVICE = range(5)
KEY_TYPE, KEY_NAME, KEY_VERSION, KEY_CODECS = 1, 2, 3, 200


def all_codecs():
    return [yxwire.Short(c) for c in yxcodecs.ALL_CODECS]


def relay_profile(version):
    return yxwire.IntMap([(KEY_TYPE, yxwire.Short(TYPE_RELAY)), (KEY_NAME, "Relay Server"), (KEY_VERSION, version),
                          (KEY_CODECS, all_codecs())])


def encrypt(engine_key, profile, random):
    """A profile as it travels: its typed form encrypted as a blob under the engine key."""
    return yxcodecs.encrypt_blob(engine_key, yxwire.encode(profile), random)


def decrypt(engine_key, blob):
    """The profile a blob carries, or None when it is no blob, does not decrypt or does not
    read as exactly one typed map."""
    if not isinstance(blob, bytes):
        return None
    plain = yxcodecs.decrypt_blob(engine_key, blob)
    if plain is None:
        return None
    try:
        value, used = yxwire.decode(plain)
    except yxwire.WireError:
        return None
    return value if used == len(plain) and isinstance(value, yxwire.IntMap) else None

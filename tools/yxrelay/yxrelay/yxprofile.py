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

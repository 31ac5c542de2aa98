"""The relay's authentication service (content 4): the logins of the accounts a test sets.

A login (4, 1) names the user under key 20, the password under 15 and the scope under 10,
and always carries 0x101011 = true. Its answer is a login status (4, 2) from the address the
login went to: for a known user with the right password, key 30 the account's instance (1,
2, ... in the order accounts first log in), 53 its services (shorts), 67 its parameters (a
typed map, empty by default) and 66 whether it is exclusive. Another login, and every login
while an error is switched on, gets key 1, an error of the code the test picks (300 by
default); 308 also carries key 30, the instance to log in again towards. A held login gets
no answer, and logins are held until a test switches them to "answer" or "error", so that
the tests of the link alone see no answers.
"""

from dataclasses import dataclass, field

from . import yxwire

AUTHENTICATE = 4
LOGIN, LOGIN_STATUS = 1, 2
KEY_ERROR, KEY_PASSWORD, KEY_SCOPE, KEY_USER, KEY_INSTANCE = 1, 15, 10, 20, 30
KEY_SERVICES, KEY_EXCLUSIVE, KEY_PARAMETERS, KEY_ALWAYS = 53, 66, 67, 0x101011
REFUSED, REDIRECT = 300, 308
LOGIN_MODES = ("answer", "error", "hold")


@dataclass
class Account:
    password: str
    services: list = field(default_factory=list)
    parameters: object = None  # a yxwire.IntMap, or None for an empty one
    exclusive: bool = False
    instance: int = 0  # given at the first login


def field_of(record, key):
    if not isinstance(record, yxwire.IntMap):
        return None
    return next((v for k, v in record.entries if k == key), None)


def error_record(code, extra=()):
    error = yxwire.Error(code, 0xC0010004, "refused by the test", None)
    return yxwire.IntMap([(KEY_ERROR, error), *extra])


class Authentication:
    """The accounts and the switch that decide each login's answer; one per relay."""

    def __init__(self):
        self.accounts = {}  # user -> Account
        self.mode, self.error = "hold", REFUSED
        self.next_instance = 1

    def set_account(self, user, password, services=(), parameters=None, exclusive=False):
        earlier = self.accounts.get(user)
        self.accounts[user] = Account(password, list(services), parameters, exclusive,
                                      earlier.instance if earlier else 0)

    def switch(self, mode, error=REFUSED):
        if mode not in LOGIN_MODES:
            raise ValueError(f"login must be one of {', '.join(LOGIN_MODES)}")
        self.mode, self.error = mode, int(error)

    def problems(self, record):
        """What the login record gets wrong: its keys and their types."""
        wrong = []
        for key, kind, name in ((KEY_USER, str, "user"), (KEY_PASSWORD, str, "password"),
                                (KEY_SCOPE, yxwire.Short, "scope")):
            if not isinstance(field_of(record, key), kind):
                wrong.append(f"login key {key} ({name}) is not a {kind.__name__}")
        if field_of(record, KEY_ALWAYS) is not True:
            wrong.append(f"login key 0x{KEY_ALWAYS:x} is not true")
        return wrong

    def login(self, record):
        """The login status record, or None when the login is held."""
        if self.mode == "hold":
            return None
        account = self.accounts.get(field_of(record, KEY_USER))
        known = account is not None and field_of(record, KEY_PASSWORD) == account.password
        if known and not account.instance:
            account.instance = self.next_instance
            self.next_instance += 1
        if self.mode == "error" or not known:
            code = self.error if self.mode == "error" else REFUSED
            extra = [(KEY_INSTANCE, yxwire.Short(account.instance))] if code == REDIRECT and known else []
            return error_record(code, extra)
        return yxwire.IntMap([(KEY_INSTANCE, yxwire.Short(account.instance)),
                              (KEY_SERVICES, [yxwire.Short(s) for s in account.services]),
                              (KEY_PARAMETERS, account.parameters or yxwire.IntMap([])),
                              (KEY_EXCLUSIVE, account.exclusive)])

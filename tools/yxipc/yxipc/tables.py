"""The engine's function tables and the check every request passes before it runs.

Each command is (name, [(type, may_be_null), ...]); types by name, "any" accepts all.
The check's errors are the engine's: code 101 with result Unsupported or Invalid parameter.
"""

UNSUPPORTED = 0xC0010003
INVALID_PARAMETER = 0xC0010002

B, S, I, L, STR, LIST, IMAP, ANY = "bool", "short", "int", "long", "string", "list", "int-map", "any"


def p(t, null=False):
    return (t, null)


IM = {
    "Send": [p(S), p(STR), p(STR)],
    "SetPresence": [p(S), p(S), p(STR), p(S, True), p(STR, True)],
    "GetMessageThread": [p(S), p(STR)],
    "GetMessageThreadWithLinks": [p(S), p(STR)],
    "GetRoster": [p(S)],
    "ResetUnreadMessageCount": [p(S), p(STR)],
    "ClearThread": [p(S), p(STR)],
    "GetPresence": [p(S)],
    "GetOperationMode": [p(S)],
    "SetOperationMode": [p(S), p(S)],
    "GetGatewayStatus": [p(S)],
    "ModifyRosterEntry": [p(S), p(IMAP)],
    "GetUnreadMessageCount": [p(S)],
    "GetAllActiveConversations": [],
    "SearchAllBuddies": [p(STR)],
    "GetLoginInfo": [p(S)],
    "SetLoginInfo": [p(S), p(IMAP)],
    "GetSaveThreadFlag": [p(S), p(STR)],
    "SetSaveThreadFlag": [p(S), p(STR), p(B)],
    "NotifyUIRunning": [p(B)],
    "BlockBuddy": [p(S), p(STR)],
    "UnblockBuddy": [p(S), p(STR)],
    "RemoveBuddy": [p(S), p(STR)],
    "AcceptBuddyInvite": [p(S), p(STR)],
    "DeclineBuddyInvite": [p(S), p(STR)],
    "InviteBuddy": [p(S), p(STR)],
    "InviteBuddyEx": [p(S), p(STR), p(LIST, True), p(LIST, True)],
    "SubscribeNetworkChange": [p(S), p(LIST)],
    "SetBuddyNickname": [p(S), p(STR), p(STR)],
    "SetOwnerRoster": [p(S), p(STR)],
}

APPLICATION = {
    "CancelRequest": [p(I), p(I)],
    "GetAccounts": [p(B, True), p(B, True)],
    "GetAppStatus": [],
    "GetAppVersion": [],
    "EnableConnectivity": [],
    "PauseConnectivity": [p(I)],
    "CheckUpgrade": [],
    "Upgrade": [],
    "CancelUpgrade": [],
    "GetIMSI": [],
    "SetIMSI": [p(STR)],
    "GetMSISDN": [],
    "SetMSISDN": [p(STR)],
    "ValidateMSISDN": [],
    "Obliterate": [],
    "ResetAllData": [p(S, True)],
    "UpdateAllData": [p(S, True)],
    "SendLogFiles": [p(S, True), p(IMAP)],
    "GetDeviceProfile": [],
    "PauseAccount": [p(S)],
    "ResumeAccount": [p(S)],
    "SetRelayInfo": [p(STR, True), p(S, True), p(STR, True), p(B, True), p(STR, True)],
}

DEVICE = {
    "BrowseURL": [p(STR)],
    "MakeVoiceCall": [p(STR)],
    "SendSMS": [p(STR)],
    "GetFile": [p(STR, True)],
    "GetFileList": [p(STR), p(B, True), p(I, True)],
    "DeleteFile": [p(STR, True)],
    "HasFeature": [p(I)],
    "OpenFileInViewer": [p(STR)],
    "SetFastDormancyEnabled": [p(B)],
    "NotifyNetworkActivity": [],
}

PROVISION = {
    "GetAvailableConnectors": [p(LIST), p(B, True)],
    "GetServices": [p(S)],
    "ActivateService": [p(S), p(S)],
    "DeactivateService": [p(S), p(S), p(B, True)],
    "PauseService": [p(S), p(S)],
    "AddAccount": [p(IMAP), p(B, True)],
    "AddAccountEx": [p(B), p(LIST)],
    "RemoveAccount": [p(S)],
    "SendMarketingMail": [p(STR)],
    "UpdatePassword": [p(S), p(STR), p(B, True), p(B, True)],
    "LookupIspConfiguration": [p(STR), p(STR, True), p(STR, True)],
}

EVENT = {
    "SetFilter": [p(LIST)],
    "GetFilter": [],
    "ClearFilter": [],
    "FilterAll": [],
}

ADAPTERS = {"IM": IM, "Application": APPLICATION, "Device": DEVICE, "Provision": PROVISION, "Event": EVENT}


def check(command, data):
    """None when the request may run, else (code, result, text) of the engine's refusal."""
    adapter, _, function = command.partition(".")
    table = ADAPTERS.get(adapter)
    if table is None:
        return (101, UNSUPPORTED, "No registered interface for function group '%s'" % adapter)
    params = table.get(function)
    if params is None:
        return (101, UNSUPPORTED, "unknown function")
    if data is None or data["t"] != "list":
        return (101, INVALID_PARAMETER, "arguments need to be passed as a list")
    items = data["v"]
    for i, (expected, may_be_null) in enumerate(params):
        item = items[i] if i < len(items) else {"t": "null"}
        if expected == ANY:
            continue
        if item["t"] == "null":
            if not may_be_null:
                return (101, INVALID_PARAMETER, "argument %d cannot be null" % (i + 1))
            continue
        if item["t"] != expected:
            return (101, INVALID_PARAMETER, "argument %d is the wrong type" % (i + 1))
    return None

"""The relay's services behind the link: the directory at the relay's address, the connectors
(their key exchanges, renewals and profile updates) and the servers' notifications. A mixin
of `Relay`: it sends through the relay's `inject_data` and logs through its `log`.

Events: "transfer" (`command`, `answer`, `in_flight`) and "transfer-answer" (`command`,
`complete`, `error`: [code, result] or null) of the transfer peer, "directory" (`command`, `held`), "connector-registered" (`host`, `instance`,
`key`, `chain`, `by`: "device" or "connector"), "connector-refused" (`host`, `why`),
"renewal-answer" (`host`, `error`: the device's code or null, `token`: its size),
"renewed" (`host`, `ok`, `error`, `key`), "profile-update" (`codecs`), "password"
(`password`, `encrypted`), "logout".
"""

from . import (yxconnector, yxgal, yxresource, yxim, yxmail, yxdevice, yxdirectory, yxlink, yxnotify, yxping, yxprov, yxsync, yxtransfer, yxupgrade,
               yxwire)
from .yxlink import Address


class ServiceError(Exception):
    """A control request for a service that cannot be carried out."""


def _triple(address):
    return address.noc, address.host, address.instance


def _record(payload_record):
    return yxwire.from_json(payload_record) if payload_record is not None else None


class Services:
    # Set up by the relay: self.directory, self.connectors, self.awaiting (packet id -> what
    # the relay's request waits for), self.endpoints, RELAY_NOC and the Endpoint type.

    # ---- what the engine sends ----

    async def on_service(self, header, data, content_id, command_id, record, event):
        """Dispatches the engine's DATA to the service it goes to; True when one took it."""
        flags = data.flags
        if content_id == yxping.CONTENT and header.source.instance == yxping.PING_ACCOUNT:
            await self.on_ping_account(header, data, command_id, record, event)
        elif content_id == yxgal.CONTENT and flags & yxlink.REQUEST:
            await self.on_gal(header, data, command_id, record, event)
        elif content_id == yxresource.CONTENT and flags & yxlink.REQUEST:
            await self.on_resource(header, data, command_id, record, event)
        elif content_id == yxim.CONTENT and flags & yxlink.REQUEST:
            await self.on_im(header, data, command_id, record, event)
        elif content_id == yxim.CONTENT and flags & yxlink.RESPONSE:
            connector = f"{header.destination.host}:{header.destination.instance}"
            self.im_gateway.account(connector).answered(command_id, record)
            self.log({"dir": "link", "kind": "im-answer", "command": command_id})
        elif content_id == yxupgrade.CONTENT and header.destination.host == yxupgrade.HOST:
            await self.on_upgrade_check(header, data, command_id, record, event)
        elif content_id == yxdirectory.DIRECTORY and flags & yxlink.REQUEST:
            await self.on_directory(header, data, command_id, record, event)
        elif content_id == yxconnector.PROVISION and self.connectors is not None:
            await self.on_provision(header, data, command_id, record, event)
        elif content_id == 4 and command_id == yxnotify.FETCH_PASSWORD_RESPONSE and flags & yxlink.RESPONSE:
            self.awaiting.pop(data.packet_id, None)
            password = yxprov.field(record, yxnotify.KEY_PASSWORD)
            self.log({"dir": "link", "kind": "password", "password": password if isinstance(password, str) else None,
                      "encrypted": event.get("encrypted", False)})
            if not event.get("encrypted"):
                self.violation("a password went out without encryption", event)
        elif content_id in self.sync.contents and 1 <= command_id <= 11:
            await self.on_sync(header, data, content_id, command_id, event)
        elif content_id == yxtransfer.CONTENT and flags & yxlink.REQUEST:
            await self.on_transfer(header, data, command_id, record)
        elif content_id == yxtransfer.CONTENT and flags & yxlink.RESPONSE:
            # The device's answer to an object the relay pushed (a "data" request of the test).
            error = yxtransfer.field(record, yxtransfer.KEY_ERROR)
            self.log({"dir": "link", "kind": "transfer-answer", "command": command_id,
                      "complete": yxtransfer.field(record, yxtransfer.KEY_COMPLETE) is True,
                      "error": None if not isinstance(error, yxwire.Error) else [error.code, error.result]})
        elif content_id == 4 and command_id == yxnotify.LOGOUT and not flags & yxlink.RESPONSE:
            self.log({"dir": "link", "kind": "logout", "to": header.destination.to_json()})
        else:
            return False
        return True

    async def on_ping_account(self, header, data, command, record, event):
        """The ping server's side of the ping account: registrations answered as switched,
        unregistrations kept. Events "ping-register" (`description`, `key`, `answer`) and
        "ping-unregister" (`description`, `key`)."""
        description, key = yxping.field(record, yxping.KEY_DESCRIPTION), yxping.field(record, yxping.KEY_KEY)
        request = bool(data.flags & yxlink.REQUEST)
        if command == yxping.REGISTER and request:
            for problem in self.ping_server.problems(command, record):
                self.violation(problem, event)
            answer = self.ping_server.answer(record)
            self.log({"dir": "link", "kind": "ping-register", "description": description, "key": key,
                      "answer": None if answer is None else answer[0]})
            await self.answer_service(header, data, yxping.CONTENT, yxping.REGISTER_RESPONSE, answer)
        elif command == yxping.UNREGISTER and not request and not data.flags & yxlink.RESPONSE:
            for problem in self.ping_server.problems(command, record):
                self.violation(problem, event)
            self.ping_server.unregister(record)
            self.log({"dir": "link", "kind": "ping-unregister", "description": description, "key": key})
        else:
            self.violation(f"the ping account sent ({yxping.CONTENT}, {command}) with flags 0x{data.flags:x}", event)

    async def on_gal(self, header, data, command, record, event):
        """The connector's directory: searches and details answered as switched. Event "gal"
        (`command`, `answer`)."""
        if command not in (yxgal.SEARCH, yxgal.DETAILS):
            self.violation(f"the directory got ({yxgal.CONTENT}, {command})", event)
            return
        for problem in self.gal_server.problems(command, record):
            self.violation(problem, event)
        answer = self.gal_server.answer(command, record, header.destination.instance)
        self.log({"dir": "link", "kind": "gal", "command": command, "answer": None if answer is None else answer[0]})
        if answer is not None and answer[0] == "late":
            self.gal_server.held.append((header, data, command, answer[1]))
            return
        await self.answer_service(header, data, yxgal.CONTENT, command, answer)

    async def on_resource(self, header, data, command, record, event):
        """The resource service: each request judged and answered as switched. Event
        "resource" (`base_id`, `answer`)."""
        for problem in self.resource_server.problems(command, record):
            self.violation(problem, event)
        answer = self.resource_server.answer(record)
        self.log({"dir": "link", "kind": "resource", "base_id": self.resource_server.asked[-1]["base_id"],
                  "answer": None if answer is None else answer[0]})
        if answer is None:
            return
        if answer[0] == "bytes":
            await self.inject_data({"content": yxresource.CONTENT, "command": yxresource.GET_INFO_RESPONSE,
                                    "flags": yxlink.RESPONSE, "packet_id": data.packet_id, "object": answer[1].hex(),
                                    "from": header.destination.to_json(), "to": header.source.to_json()})
            return
        await self.answer_service(header, data, yxresource.CONTENT, yxresource.GET_INFO_RESPONSE, answer)

    async def on_im(self, header, data, command, record, event):
        """The IM gateway: each request judged against its record's key types and answered as
        switched. Event "im" (`command`, `answer`)."""
        for problem in self.im_gateway.problems(command, record):
            self.violation(problem, event)
        connector = f"{header.destination.host}:{header.destination.instance}"
        self.im_peers[connector] = (header.destination, header.source)
        answer = self.im_gateway.answer(command, record, connector)
        self.log({"dir": "link", "kind": "im", "command": command, "answer": None if answer is None else answer[0]})
        await self.answer_service(header, data, yxim.CONTENT, command + 1, answer)

    async def send_im_status(self, status):
        """The gateway status notification (data packet 10) from every IM connector that was
        asked to the engine that asked it; how many were sent."""
        record = yxwire.to_json(yxim.gateway_status_record(status))
        for connector, engine in self.im_peers.values():
            await self.inject_data({"content": yxim.CONTENT, "command": 10, "record": record, "flags": yxlink.ACK_REQUESTED,
                                    "from": connector.to_json(), "to": engine.to_json()})
        return len(self.im_peers)

    async def send_im_requests(self, order):
        """The gateway's requests of the control's "send" list from every IM connector that
        was asked to the engine that asked it, in order; how many went out."""
        requests = yxim.requests_of(order)
        for connector, engine in self.im_peers.values():
            for command, record in requests:
                await self.inject_data({"content": yxim.CONTENT, "command": command, "record": yxwire.to_json(record),
                                        "flags": yxlink.REQUEST, "from": connector.to_json(), "to": engine.to_json()})
        return len(requests) * len(self.im_peers)

    async def release_gal(self, count=None):
        """Sends the directory's late answers it holds, oldest first: all, or the first `count`."""
        taken = len(self.gal_server.held) if count is None else max(0, count)
        held, self.gal_server.held = self.gal_server.held[:taken], self.gal_server.held[taken:]
        for header, data, command, response in held:
            await self.respond(header, data, yxgal.CONTENT, command, response)

    async def on_upgrade_check(self, header, data, command, record, event):
        """The upgrade service's answer to a check. Event "upgrade-check" (`silent`, `answer`)."""
        if command != yxupgrade.CHECK or not data.flags & yxlink.REQUEST:
            self.violation(f"the upgrade service got ({yxupgrade.CONTENT}, {command})", event)
            return
        for problem in self.upgrades.problems(record):
            self.violation(problem, event)
        answer = self.upgrades.answer(record)
        self.log({"dir": "link", "kind": "upgrade-check", "silent": yxupgrade.field(record, yxupgrade.KEY_SILENT),
                  "answer": None if answer is None else answer[0]})
        await self.answer_service(header, data, yxupgrade.CONTENT, yxupgrade.CHECK_RESPONSE, answer)

    async def answer_service(self, header, data, content, command, answer):
        """A service's answer to a request: ("response", record), ("nack", reason), or None for none."""
        if answer is None:
            return
        if answer[0] == "nack":
            await self.send_nack([yxlink.NackEntry(data.packet_id, header.destination, answer[1])],
                                 header.destination, header.source)
            return
        await self.respond(header, data, content, command, answer[1])

    async def on_sync(self, header, data, content, command, event):
        """A sync package of the engine: judged, taken into the server's store and answered by
        one results package as the test scripted. Events "sync" (`content`, `type`, `flags`,
        `remaining`, `items`, `violations`) and "sync-answer" (`content`, `packet_id`, `held`)."""
        payload = bytes.fromhex(event["object"])
        violations, reply = self.sync.on_package(header.source.instance, content, payload)
        value = event["record"]
        head = yxsync.header_of(yxwire.from_json(value)) if value is not None else {}
        if head and head["type"] != command:
            violations.append(f"package type {head['type']} sent as command {command}")
        for problem in violations:
            self.violation(problem, event)
        items = yxsync.get(yxwire.from_json(value), yxsync.ITEM_LIST) if value is not None else None
        self.log({"dir": "link", "kind": "sync", "content": content, "type": head.get("type"),
                  "flags": head.get("flags"), "remaining": head.get("remaining"),
                  "items": len(items) if isinstance(items, list) else 0, "violations": violations})
        self.sync.addresses[(header.source.instance, content)] = (header.destination, header.source)
        if reply is not None:
            # A request is answered by the response to it, which the engine matches to what it sent.
            response_to = data.packet_id if data.flags & yxlink.REQUEST else None
            await self.send_sync(content, yxsync.RESULTS, reply, header.destination, header.source, response_to)

    async def send_sync(self, content, kind, package, source, destination, response_to=None):
        """One package of the sync server to the engine: a request (updates, full refresh, item
        data, purge), the response to the engine's request `response_to`, or else data asking
        for acknowledgement."""
        request = {"content": content, "command": kind, "flags": yxlink.ACK_REQUESTED, "object": package.hex(),
                   "from": source.to_json(), "to": destination.to_json()}
        if response_to is not None:
            request.update(flags=yxlink.RESPONSE, packet_id=response_to)
        elif kind in (yxsync.UPDATES, yxsync.FULL_REFRESH, yxsync.GET_ITEM_DATA, yxsync.PURGE_FOLDER):
            # Requests, which the engine answers with their responses: the results of the
            # changes, the item data or the purge's outcome.
            request.update(flags=yxlink.REQUEST)
        packet_id = await self.inject_data(request)
        self.log({"dir": "link", "kind": "sync-answer" if kind == yxsync.RESULTS else "sync-sent",
                  "content": content, "type": kind, "packet_id": packet_id})
        return packet_id

    async def sync_control(self, request):
        """The control op `sync`: scripts, switches, store replacement and packages to send."""
        servers = self.sync
        try:
            instance, content = int(request.get("instance", 1)), int(request["content"])
            servers.contents.add(content)
            if "mode" in request:
                servers.switch(request["mode"])
            if "script" in request:
                servers.set_script(instance, content, request["script"])
            if "replace" in request:
                servers.replace_store(instance, content, request["replace"])
            send = request.get("send")
            packages = []
            if send is not None:
                kind = send.get("kind")
                per_package = int(send.get("per_package", yxsync.MAX_ITEMS))
                if kind == "updates":
                    packages = [(yxsync.UPDATES, p) for p in servers.updates(instance, content, send["changes"],
                                                                             per_package)]
                elif kind == "full-refresh":
                    packages = [(yxsync.FULL_REFRESH, p) for p in servers.full_refresh(instance, content, per_package)]
                elif kind == "request":
                    packages = [(int(send["type"]), servers.request(instance, content, int(send["type"]),
                                                                    send.get("items", [])))]
                else:
                    raise ValueError(f"unknown send kind {kind!r}")
        except (ValueError, KeyError, TypeError) as e:
            raise ServiceError(f"sync: {e}") from e
        sent = []
        if packages:
            source, destination = self.sync_addresses(request, instance, content)
            sent = [await self.send_sync(content, kind, p, source, destination) for kind, p in packages]
        if request.get("release"):
            for held_instance, held_content, reply in servers.release():
                src, dst = self.sync_addresses({}, held_instance, held_content)
                sent.append(await self.send_sync(held_content, yxsync.RESULTS, reply, src, dst))
        received = [{"instance": i, "content": c, "type": t, "items": [[n, code] for n, code in items]}
                    for i, c, t, items in servers.received]
        return {**servers.report(instance, content), "packet_ids": sent, "received": received}

    async def mail_control(self, request):
        """The control op `mail` (yxmail.py): the mailbox filled and sent, the Outbox's answers
        scripted, bodies and attachments served through the transfer peer; answers the folders,
        the Outbox adds and the server's store of content 256."""
        mail, servers = self.mail, self.sync
        try:
            instance = int(request.get("instance", 1))
            servers.contents.add(yxmail.CONTENT)
            if "outbox" in request:
                mail.script_outbox(instance, request["outbox"])
            for body in request.get("bodies", []):
                mail.serve_body(self.transfer, int(body["id"]), body["type"], bytes.fromhex(body["data"]),
                                body.get("encoding"))
            for attachment in request.get("attachments", []):
                mail.serve_attachment(self.transfer, int(attachment["id"]), attachment["name"], attachment["type"],
                                      bytes.fromhex(attachment["data"]), attachment.get("uri", ""))
            fill = request.get("fill")
            packages = [] if fill is None else mail.fill(servers, instance, fill.get("folders", []),
                                                         fill.get("messages", []),
                                                         int(fill.get("per_package", yxsync.MAX_ITEMS)))
        except (ValueError, KeyError, TypeError, AttributeError) as e:
            raise ServiceError(f"mail: {e}") from e
        sent = []
        if packages:
            source, destination = self.sync_addresses(request, instance, yxmail.CONTENT)
            sent = [await self.send_sync(yxmail.CONTENT, yxsync.UPDATES, p, source, destination) for p in packages]
        return {**mail.report(instance), **servers.report(instance, yxmail.CONTENT), "packet_ids": sent}

    def sync_addresses(self, request, instance, content):
        """From the server's address to the engine: the request's, else those of the last
        package of that account and content, else the relay's to the engine's last."""
        if "to" in request:
            return self.addresses(request)
        known = self.sync.addresses.get((instance, content))
        return known if known else self.addresses(request)

    async def on_transfer(self, header, data, command, record):
        """The transfer peer's answer to one request of the engine: a response, a NACK or none."""
        answer = self.transfer.answer(data.packet_id, command, record)
        if answer is None:
            self.held_transfer_headers()[data.packet_id] = header
        self.log({"dir": "link", "kind": "transfer", "command": command,
                  "answer": None if answer is None else answer[0] if answer[0] == "nack" else answer[1],
                  "in_flight": len(self.transfer.in_flight)})
        await self.send_transfer_answer(header, data.packet_id, answer)

    def held_transfer_headers(self):
        """Packet id -> the header of each request the transfer peer holds, to answer it by."""
        if not hasattr(self, "_held_transfer_headers"):
            self._held_transfer_headers = {}
        return self._held_transfer_headers

    async def release_transfers(self):
        """Answers every request the transfer peer held, in the order they came; their count."""
        held = self.held_transfer_headers()
        released = self.transfer.release()
        for packet_id, answer in released:
            header = held.pop(packet_id, None)
            if header is not None:
                await self.send_transfer_answer(header, packet_id, answer)
        return len(released)

    async def send_transfer_answer(self, header, packet_id, answer):
        if answer is None:
            return
        if answer[0] == "nack":
            await self.send_nack([yxlink.NackEntry(packet_id, header.destination, answer[1])], header.destination,
                                 header.source)
            return
        request = {"content": yxtransfer.CONTENT, "command": answer[1], "flags": yxlink.RESPONSE,
                   "packet_id": packet_id, "record": yxwire.to_json(answer[2]),
                   "from": header.destination.to_json(), "to": header.source.to_json()}
        await self.inject_data(request)

    async def on_directory(self, header, data, command, record, event):
        answer = self.directory.answer(command, record)
        self.log({"dir": "link", "kind": "directory", "command": command, "held": answer is None})
        for problem in self.directory.problems(command, record):
            self.violation(problem, event)
        if answer is None:
            return
        if self.directory.mode == "nack":
            await self.answer_service(header, data, yxdirectory.DIRECTORY, command + 1, ("nack", self.directory.error))
            return
        await self.respond(header, data, yxdirectory.DIRECTORY, command + 1, answer)

    async def respond(self, header, data, content, command, record, plain=False):
        request = {"content": content, "command": command, "flags": yxlink.RESPONSE, "packet_id": data.packet_id,
                   "record": yxwire.to_json(record), "from": header.destination.to_json(),
                   "to": header.source.to_json()}
        if plain:
            endpoint = self.endpoint(header.destination, header.source.instance)
            request["chain"] = [c for c in endpoint.chain if c not in self.KEYED_CODECS]
        await self.inject_data(request)

    async def on_provision(self, header, data, command, record, event):
        if (command in (yxconnector.RENEW, yxconnector.VALIDATE) and data.flags & yxlink.REQUEST
                and yxdevice.is_device(header.destination.host)):
            await self.answer_as_device(header, data, command, record)
        elif command == yxconnector.REGISTER and data.flags & yxlink.REQUEST and yxconnector.is_connector(
                header.destination.host):
            await self.answer_device_registration(header, data, record, event)
        elif command in (yxconnector.REGISTER_RESPONSE, yxconnector.RENEW_RESPONSE,
                         yxconnector.VALIDATE_RESPONSE) and data.flags & yxlink.RESPONSE:
            waiting = self.awaiting.pop(data.packet_id, None)
            if waiting is None or waiting["answer"] != command:
                self.violation(f"provision answer {command} to no exchange of a connector", event)
                return
            await getattr(self, waiting["then"])(header, record, waiting)
        elif command == yxconnector.UPDATE_PROFILE:
            profile = self.connectors.device_profile(record)
            if profile is None:
                self.violation("a profile update whose profile does not decrypt", event)
                return
            self.log({"dir": "link", "kind": "profile-update", "codecs": yxprov.profile_codecs(profile)})

    async def answer_as_device(self, header, data, command, record):
        """The relay's virtual device answers a connector-mode engine's renewal. Events
        "device-renewal" (`error`: the code answered, or null) and "device-validation"
        (`ok`, `key`: hex of the key both now use, or null)."""
        connector, device = _triple(header.source), _triple(header.destination)
        if command == yxconnector.RENEW:
            answer = self.device.answer_renewal(record, connector, device)
            error = yxprov.field(answer, yxconnector.KEY_ERROR)
            self.log({"dir": "link", "kind": "device-renewal", "error": error.code if error else None})
            await self.respond(header, data, yxconnector.PROVISION, yxconnector.RENEW_RESPONSE, answer, plain=True)
            return
        answer, key = self.device.answer_validation(record, connector)
        self.log({"dir": "link", "kind": "device-validation", "ok": key is not None,
                  "key": key.hex() if key is not None else None})
        await self.respond(header, data, yxconnector.PROVISION, yxconnector.VALIDATE_RESPONSE, answer)

    async def answer_device_registration(self, header, data, record, event):
        connectors = self.connectors
        host = header.destination.host
        answer, agreed, why = connectors.answer_registration(host, record, _triple(header.source),
                                                             _triple(header.destination))
        if answer is None:
            connectors.held = (header, data, record, event)
            self.log({"dir": "link", "kind": "connector-refused", "host": host, "why": why})
            return
        if connectors.mode == "late-first" and connectors.held is not None:
            await self.answer_late(*connectors.held)
            connectors.held = None
        for _ in range(2 if connectors.mode == "twice" else 1):
            await self.respond(header, data, yxconnector.PROVISION, yxconnector.REGISTER_RESPONSE, answer,
                               plain=not event.get("encrypted"))
        if agreed is None:
            self.log({"dir": "link", "kind": "connector-refused", "host": host, "why": why})
            return
        self.take_link(host, header.source, agreed, "device")

    async def answer_late(self, header, data, record, event):
        """Answers a held registration in kind, as a connector whose answer was slow would;
        the device has moved on to another attempt, so nothing is agreed."""
        host = header.destination.host
        answer, _, _ = self.connectors.answer_registration(host, record, _triple(header.source),
                                                           _triple(header.destination))
        await self.respond(header, data, yxconnector.PROVISION, yxconnector.REGISTER_RESPONSE, answer,
                           plain=not event.get("encrypted"))
        self.log({"dir": "link", "kind": "connector-late", "host": host})

    def take_link(self, host, device, agreed, by):
        key, chain = agreed
        self.connectors.keep(host, device.host, device.instance, key, chain)
        self.endpoints[self.RELAY_NOC, host, device.instance] = self.Endpoint(key, tuple(chain))
        self.log({"dir": "link", "kind": "connector-registered", "host": host, "instance": device.instance,
                  "key": key.hex(), "chain": chain, "by": by})

    def recall_link(self, header):
        """A restarted relay's connector speaks to a device under the key they agreed."""
        destination = header.destination
        slot = (destination.noc, destination.host, header.source.instance)
        if self.connectors is None or slot in self.endpoints or not yxconnector.is_connector(destination.host):
            return
        agreed = self.connectors.agreed(destination.host, header.source.host, header.source.instance)
        if agreed is not None:
            self.endpoints[slot] = self.Endpoint(agreed[0], tuple(agreed[1]))

    def stored_hints(self, header):
        """The hints a device may still hold for a host the relay has not sent from since it
        started: its own hint for a connector that agreed a key with the device before."""
        source, host = header.source, header.destination.host
        if self.connectors is not None and yxconnector.is_connector(host) and self.connectors.agreed(
                host, source.host, source.instance) is not None:
            return self.hint, 0
        return 0, 0

    # ---- the connector's own exchanges ----

    def connector_addresses(self, request):
        if self.connectors is None:
            raise ServiceError("the relay has no installation values: it has no connectors")
        host = int(request.get("host", yxconnector.FIRST_CONNECTOR_HOST))
        if not yxconnector.is_connector(host):
            raise ServiceError(f"host {host:#x} is no connector's")
        if "to" not in request:
            raise ServiceError("give the device's address as \"to\"")
        return host, Address.of(self.RELAY_NOC, host, 0), Address.from_json(request["to"])

    async def send_connector_request(self, request, command, entries, waiting):
        host, connector, device = self.connector_addresses(request)
        chain = {}
        if request.get("plain", False):
            endpoint = self.endpoint(connector, device.instance)
            chain = {"chain": [c for c in endpoint.chain if c not in self.KEYED_CODECS]}
        packet_id = await self.inject_data({"content": yxconnector.PROVISION, "command": command,
                                            "flags": yxlink.REQUEST, "record": yxwire.to_json(yxwire.IntMap(entries)),
                                            "from": connector.to_json(), "to": device.to_json(), **chain})
        self.awaiting[packet_id] = {"host": host, "connector": connector, "device": device, **waiting}
        return packet_id

    async def connector_register(self, request):
        """The connector starts a key exchange with the device: (3, 1), answered by (3, 2)."""
        host, _, _ = self.connector_addresses(request)
        self.connectors.ephemeral = bool(request.get("ephemeral", True))
        entries, ephemeral = self.connectors.offer(host)
        entries.append((yxconnector.KEY_REQUEST_ID, yxwire.Int(int(request.get("request_id", 0)))))
        return await self.send_connector_request(request, yxconnector.REGISTER, entries, {
            "answer": yxconnector.REGISTER_RESPONSE, "then": "take_registration", "ephemeral": ephemeral})

    async def take_registration(self, header, record, waiting):
        agreed, why = self.connectors.take_answer(waiting["host"], waiting["ephemeral"], record,
                                                  _triple(waiting["connector"]), _triple(header.source))
        if agreed is None:
            self.log({"dir": "link", "kind": "connector-refused", "host": waiting["host"], "why": why})
            return
        self.take_link(waiting["host"], header.source, agreed, "connector")

    async def renew(self, request):
        """The connector renews its key: (3, 9); the answer (3, 10) is followed by the
        validation (3, 11) with the token sealed as `token` says."""
        mode = request.get("token", "new")
        if mode not in yxconnector.TOKEN_MODES:
            raise ServiceError(f"token must be one of {', '.join(yxconnector.TOKEN_MODES)}")
        host, _, _ = self.connector_addresses(request)
        self.connectors.ephemeral = True
        entries, ephemeral = self.connectors.offer(host)
        return await self.send_connector_request(request, yxconnector.RENEW, entries, {
            "answer": yxconnector.RENEW_RESPONSE, "then": "take_renewal", "ephemeral": ephemeral, "mode": mode,
            "plain": request.get("plain", False)})

    async def take_renewal(self, header, record, waiting):
        error = yxprov.field(record, yxconnector.KEY_ERROR)
        token = yxprov.field(record, yxconnector.KEY_TOKEN)
        self.log({"dir": "link", "kind": "renewal-answer", "host": waiting["host"],
                  "error": error.code if isinstance(error, yxwire.Error) else None,
                  "token": len(token) if isinstance(token, bytes) else None})
        if isinstance(error, yxwire.Error) or waiting["mode"] == "hold":
            return
        agreed, why = self.connectors.take_answer(waiting["host"], waiting["ephemeral"], record,
                                                  _triple(waiting["connector"]), _triple(header.source))
        if agreed is None or not isinstance(token, bytes) or len(token) != yxconnector.TOKEN_SIZE:
            self.violation(f"a renewal answer that agrees nothing: {why or 'no 256-byte token'}")
            return
        await self.send_validation(waiting, agreed, token)

    async def send_validation(self, waiting, agreed, token):
        mode = waiting.get("mode", "new")
        old = self.endpoint(waiting["connector"], waiting["device"].instance).key
        entries = []
        if mode != "none":
            entries.append((yxconnector.KEY_TOKEN, self.connectors.seal(agreed[0] if mode == "new" else old, token)))
        request = {"host": waiting["host"], "to": waiting["device"].to_json(), "plain": waiting.get("plain", False)}
        await self.send_connector_request(request, yxconnector.VALIDATE, entries, {
            "answer": yxconnector.VALIDATE_RESPONSE, "then": "take_validation", "agreed": agreed, "token": token})

    async def validate(self, request):
        """A validation with no renewal before it, a token sealed under the current key."""
        host, connector, device = self.connector_addresses(request)
        key = self.endpoint(connector, device.instance).key or bytes(16)
        token = self.connectors.random(yxconnector.TOKEN_SIZE)
        waiting = {"host": host, "connector": connector, "device": device, "mode": "new",
                   "plain": request.get("plain", False)}
        await self.send_validation(waiting, (key, list(self.endpoint(connector, device.instance).chain)), token)

    async def take_validation(self, header, record, waiting):
        error = yxprov.field(record, yxconnector.KEY_ERROR)
        ok = not isinstance(error, yxwire.Error) and yxprov.field(record, yxconnector.KEY_TOKEN) == waiting["token"]
        key, chain = waiting["agreed"]
        self.log({"dir": "link", "kind": "renewed", "host": waiting["host"], "ok": ok,
                  "error": error.code if isinstance(error, yxwire.Error) else None, "key": key.hex() if ok else None})
        if ok:
            self.take_link(waiting["host"], header.source, waiting["agreed"], "renewal")

    async def update_profile(self, request):
        """The connector's new profile, (3, 3) as data the device acknowledges; the chain
        towards the device becomes the new codecs that the device lists too."""
        host, connector, device = self.connector_addresses(request)
        codecs = [int(c) for c in request.get("codecs", ())]
        blob = self.connectors.encrypted_profile(codecs)
        packet_id = await self.inject_data({"content": yxconnector.PROVISION, "command": yxconnector.UPDATE_PROFILE,
                                            "flags": yxlink.ACK_REQUESTED,
                                            "record": yxwire.to_json(yxwire.IntMap([(yxconnector.KEY_PROFILE, blob)])),
                                            "from": connector.to_json(), "to": device.to_json()})
        endpoint = self.endpoint(connector, device.instance)
        chain = yxprov.codec_intersection(codecs, [int(c) for c in request.get("device_codecs", codecs)])
        self.endpoints[self.RELAY_NOC, host, device.instance] = self.Endpoint(endpoint.key, tuple(chain))
        return packet_id

    # ---- the servers' notifications ----

    async def notify(self, request):
        try:
            number = request.get("number")
            extra = yxwire.from_json(request["record"]) if "record" in request else None
            content, command, is_request, record = yxnotify.notification(
                request.get("kind"), number, request.get("error"), request.get("silent", False), extra)
        except (ValueError, KeyError, TypeError) as e:
            raise ServiceError(str(e)) from e
        host = int(request.get("host", yxconnector.FIRST_CONNECTOR_HOST))
        if "to" not in request:
            raise ServiceError("give the device's address as \"to\"")
        packet_id = await self.inject_data({"content": content, "command": command,
                                            "flags": yxlink.REQUEST if is_request else yxlink.ACK_REQUESTED,
                                            "record": yxwire.to_json(record),
                                            "from": Address.of(self.RELAY_NOC, host, 0).to_json(), "to": request["to"]})
        if is_request:
            self.awaiting[packet_id] = {"answer": yxnotify.FETCH_PASSWORD_RESPONSE}
        return packet_id

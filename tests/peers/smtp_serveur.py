#!/usr/bin/python3
"""The SMTP peer of the SMTP client's tests: Debian's aiosmtpd on 127.0.0.1, configured by a
JSON scenario given as the only argument. It prints its port on the first line of its output and
stops on SIGTERM.

Scenario keys (all optional):
  tls: "aucun" | "starttls" | "implicite"; certificat, cle: PEM files of the server;
  tls_max: "1.1" to offer TLS 1.1 at most (old ciphers allowed);
  ident: the greeting's text after the host name (default "ESMTP Velmo test");
  capacites: extra EHLO lines (e.g. "PIPELINING", "AUTH=LOGIN PLAIN"); sans_auth: drop the
  AUTH line of EHLO; smtputf8: announce SMTPUTF8; sans_8bitmime: withhold 8BITMIME;
  utilisateurs: {name: password} accepted by AUTH PLAIN and LOGIN; jeton: the access token
  XOAUTH2 and OAUTHBEARER accept; mecanismes_exclus: AUTH mechanisms not offered;
  fautes: {COMMAND: [{"fois": n, "action": a, "texte": t}]}: on the n-th COMMAND (1 = first)
  do a instead of answering: "reponse" (t and CR LF), "fermer" (t then close), "silence",
  "demi" (t without line end, then silence), "enorme" (t times 100000, no line end),
  "continuations" (lines "250-..." without end), "couper" (close at once; for DATA after 354);
  journal: a file that gets one JSON line per read of the connection, {"lecture": text} with the
  bytes as Latin-1, after TLS when there is TLS;
  coupure: instead of aiosmtpd, a server on a bare socket that accepts the envelope, answers DATA
  with 354 and then drops the connection: "apres354" (the write side shut at once), "corps"
  (shut once some bytes of the message came), "reinitialiser" (reset, once some bytes came).
"""
import asyncio
import base64
import functools
import json
import signal
import socket
import ssl
import struct
import sys

from aiosmtpd.smtp import SMTP, AuthResult

COMMANDES = ["EHLO", "HELO", "MAIL", "RCPT", "DATA", "RSET", "QUIT", "AUTH", "STARTTLS", "NOOP"]


class Gestionnaire:
    def __init__(self, scenario):
        self.scenario = scenario

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        lignes = responses[:-1]
        if self.scenario.get("sans_8bitmime"):
            lignes = [l for l in lignes if l != "250-8BITMIME"]
        if self.scenario.get("sans_auth") or any(
                c.startswith("AUTH=") for c in self.scenario.get("capacites", [])):
            lignes = [l for l in lignes if not l.startswith("250-AUTH ")]
        for c in self.scenario.get("capacites", []):
            lignes.append("250-" + c)
        return lignes + [responses[-1]]

    async def handle_DATA(self, server, session, envelope):
        return "250 OK message accepted"

    def _jeton(self, server, args, forme):
        if len(args) < 2:
            return AuthResult(success=False, handled=False)
        try:
            texte = base64.b64decode(args[1]).decode("utf-8")
        except Exception:
            return AuthResult(success=False, handled=False)
        jeton = self.scenario.get("jeton")
        utilisateurs = self.scenario.get("utilisateurs", {})
        for utilisateur in utilisateurs:
            if jeton and forme(utilisateur, jeton) == texte:
                return AuthResult(success=True, auth_data=utilisateur)
        return AuthResult(success=False, handled=False)

    async def auth_XOAUTH2(self, server, args):
        return self._jeton(server, args,
                           lambda u, j: "user=%s\x01auth=Bearer %s\x01\x01" % (u, j))

    async def auth_OAUTHBEARER(self, server, args):
        port = server.transport.get_extra_info("sockname")[1]
        return self._jeton(
            server, args,
            lambda u, j: "n,a=%s,\x01host=%s\x01port=%d\x01auth=Bearer %s\x01\x01" % (
                u, self.scenario.get("hote", "127.0.0.1"), port, j))


def authentificateur(scenario):
    def verifier(server, session, envelope, mechanism, auth_data):
        utilisateurs = scenario.get("utilisateurs", {})
        try:
            nom = auth_data.login.decode("utf-8")
            mot = auth_data.password.decode("utf-8")
        except Exception:
            return AuthResult(success=False, handled=False)
        return AuthResult(success=utilisateurs.get(nom) == mot, handled=False)
    return verifier


class Serveur(SMTP):
    def __init__(self, gestionnaire, scenario, journal, **kw):
        super().__init__(gestionnaire, **kw)
        self.scenario = scenario
        self.journal = journal
        self.comptes = {}

    def data_received(self, data):
        if self.journal:
            self.journal.write(json.dumps({"lecture": data.decode("latin-1")}) + "\n")
            self.journal.flush()
        super().data_received(data)

    async def ecrire(self, octets):
        self._writer.write(octets)
        await self._writer.drain()

    async def faute(self, commande):
        """True when a fault replaced the command's own handling."""
        self.comptes[commande] = self.comptes.get(commande, 0) + 1
        for f in self.scenario.get("fautes", {}).get(commande, []):
            if f.get("fois", 1) != self.comptes[commande]:
                continue
            action, texte = f["action"], f.get("texte", "")
            if action == "reponse":
                await self.ecrire(texte.encode("latin-1") + b"\r\n")
            elif action == "fermer":
                if texte:
                    await self.ecrire(texte.encode("latin-1") + b"\r\n")
                self.transport.close()
            elif action == "silence":
                pass
            elif action == "demi":
                await self.ecrire(texte.encode("latin-1"))
            elif action == "enorme":
                await self.ecrire(texte.encode("latin-1") * 100000)
            elif action == "continuations":
                try:
                    while self.transport is not None and not self.transport.is_closing():
                        await self.ecrire(b"250-encore une ligne\r\n" * 64)
                        await asyncio.sleep(0)
                except Exception:
                    pass
            elif action == "couper":
                if commande == "DATA":
                    await self.ecrire(b"354 End data with <CR><LF>.<CR><LF>\r\n")
                self.transport.close()
            return True
        return False


def envelopper(commande):
    origine = getattr(SMTP, "smtp_" + commande)

    @functools.wraps(origine)
    async def smtp_commande(self, arg):
        if await self.faute(commande):
            return
        return await origine(self, arg)
    return smtp_commande


for _nom in COMMANDES:
    setattr(Serveur, "smtp_" + _nom, envelopper(_nom))


def contexte_tls(scenario):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(scenario["certificat"], scenario["cle"])
    if scenario.get("tls_max") == "1.1":
        ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
        ctx.minimum_version = ssl.TLSVersion.TLSv1_1
        ctx.maximum_version = ssl.TLSVersion.TLSv1_1
    return ctx


def coupure(scenario, journal):
    """One connection at a time on a bare socket: each line of the dialogue read whole, the
    message's bytes read as they come, every read journaled; SIGTERM ends the process."""
    mode = scenario["coupure"]
    ecoute = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    ecoute.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    ecoute.bind(("127.0.0.1", 0))
    ecoute.listen(4)
    print(ecoute.getsockname()[1], flush=True)

    def noter(octets):
        if journal:
            journal.write(json.dumps({"lecture": octets.decode("latin-1")}) + "\n")
            journal.flush()

    while True:
        connexion, _ = ecoute.accept()
        with connexion:
            connexion.sendall(b"220 mx.velmo.test ESMTP coupure\r\n")
            tampon = b""
            while True:
                if b"\r\n" not in tampon:
                    octets = connexion.recv(65536)
                    if not octets:
                        break
                    noter(octets)
                    tampon += octets
                    continue
                ligne, tampon = tampon.split(b"\r\n", 1)
                commande = ligne[:4].upper()
                if commande == b"EHLO":
                    connexion.sendall(b"250-mx.velmo.test\r\n250 8BITMIME\r\n")
                elif commande == b"DATA":
                    connexion.sendall(b"354 End data with <CR><LF>.<CR><LF>\r\n")
                    if mode != "apres354" and not tampon:
                        octets = connexion.recv(16)
                        noter(octets)
                    if mode == "reinitialiser":
                        connexion.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                             struct.pack("ii", 1, 0))
                        break
                    # The client sees the end of the stream; what it still sends is read and
                    # dropped, so that the close sends no reset.
                    connexion.shutdown(socket.SHUT_WR)
                    while True:
                        octets = connexion.recv(65536)
                        if not octets:
                            break
                        noter(octets)
                    break
                elif commande == b"QUIT":
                    connexion.sendall(b"221 Bye\r\n")
                    break
                else:
                    connexion.sendall(b"250 OK\r\n")


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        scenario = json.load(f)
    journal = open(scenario["journal"], "a", encoding="utf-8") if scenario.get("journal") else None
    if scenario.get("coupure"):
        coupure(scenario, journal)
        return
    boucle = asyncio.new_event_loop()
    asyncio.set_event_loop(boucle)
    tls = scenario.get("tls", "aucun")
    ctx = contexte_tls(scenario) if tls != "aucun" else None
    gestionnaire = Gestionnaire(scenario)

    def fabrique():
        return Serveur(
            gestionnaire, scenario, journal,
            hostname="mx.velmo.test",
            ident=scenario.get("ident", "ESMTP Velmo test"),
            tls_context=ctx if tls == "starttls" else None,
            enable_SMTPUTF8=bool(scenario.get("smtputf8")),
            auth_require_tls=False,
            auth_exclude_mechanism=scenario.get("mecanismes_exclus", []),
            authenticator=authentificateur(scenario),
            loop=boucle)

    serveur = boucle.run_until_complete(boucle.create_server(
        fabrique, host="127.0.0.1", port=0, ssl=ctx if tls == "implicite" else None))
    print(serveur.sockets[0].getsockname()[1], flush=True)
    boucle.add_signal_handler(signal.SIGTERM, boucle.stop)
    boucle.run_forever()
    serveur.close()


if __name__ == "__main__":
    main()

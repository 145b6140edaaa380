"""Test mail server for the e-mail tests: receives messages and writes, for each one, the raw bytes and a JSON
summary decoded with Python's own e-mail parser, so the test sees the message as a mail reader would.

usage: servidor_smtp.py PORTA PASTA [--tls CERT KEY] [--auth USUARIO SENHA]
Prints "pronto" once it accepts connections; ends when standard input closes."""
import asyncio, email, email.policy, hashlib, json, os, ssl, sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

porta, pasta = int(sys.argv[1]), sys.argv[2]
args = sys.argv[3:]
cert = chave = usuario = senha = None
while args:
    if args[0] == "--tls":
        cert, chave, args = args[1], args[2], args[3:]
    elif args[0] == "--auth":
        usuario, senha, args = args[1], args[2], args[3:]
    else:
        sys.exit("opção desconhecida: " + args[0])


class Recebe:
    n = 0

    async def handle_DATA(self, server, session, envelope):
        Recebe.n += 1
        base = os.path.join(pasta, "msg%d" % Recebe.n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        resumo = {
            "mail_from": envelope.mail_from,
            "rcpt": envelope.rcpt_tos,
            "from": str(msg["From"]),
            "to": str(msg["To"]),
            "subject": str(msg["Subject"]),
            "date": str(msg["Date"]),
            "message_id": str(msg["Message-ID"]),
            "tls": session.ssl is not None,
            "body": "",
            "attachments": [],
        }
        for parte in msg.walk():
            if parte.is_multipart():
                continue
            if parte.get_filename():
                dados = parte.get_payload(decode=True)
                resumo["attachments"].append({"name": parte.get_filename(), "sha256": hashlib.sha256(dados).hexdigest(),
                                              "size": len(dados)})
            elif parte.get_content_type() == "text/plain":
                resumo["body"] = parte.get_content()
        with open(base + ".tmp", "w", encoding="utf-8") as f:
            json.dump(resumo, f, ensure_ascii=False)
        os.replace(base + ".tmp", base + ".json")
        return "250 OK"


def autentica(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == usuario and auth_data.password.decode() == senha:
        return AuthResult(success=True)
    return AuthResult(success=False, handled=False)


kw = {}
if cert:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, chave)
    kw.update(tls_context=ctx, require_starttls=True)
if usuario:
    kw.update(authenticator=autentica, auth_required=True, auth_require_tls=bool(cert))
controller = Controller(Recebe(), hostname="127.0.0.1", port=porta, **kw)
controller.start()
print("pronto", flush=True)
sys.stdin.read()
controller.stop()

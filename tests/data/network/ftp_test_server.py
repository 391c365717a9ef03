"""Test FTP server on 127.0.0.1:0; prints its port, then serves until killed.

--make-cert DIR writes a self-signed certificate (SAN IP:127.0.0.1) and its key
into DIR and exits.

Printers as they are met in the field:
  --reply-delay-ms N      every reply leaves N ms late (a slow link)
  --greeting-delay-ms N   the greeting leaves N ms after the connection,
                          without holding up other connections
  --read-limit N          uploads are taken at N bytes a second at most
  --drop-control-after N  once an upload has N bytes, the control and data
                          connections are dropped (a reboot, a lost link)
  --exit-after-drop       and the server goes away with them
  --no-rename             RNFR is not implemented
  --no-delete             DELE is refused
"""
import argparse
import sys


def make_cert(folder, name):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.set_version(2)
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int.from_bytes(__import__("os").urandom(8), "big"))
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(7 * 24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
    ])
    cert.sign(key, "sha256")
    with open(f"{folder}/{name}.crt", "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    with open(f"{folder}/{name}.key", "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root")
    parser.add_argument("--user", default="oftp")
    parser.add_argument("--password", default="Pelo7K5318")
    parser.add_argument("--masquerade")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--make-cert")
    parser.add_argument("--cert-name", default="server")
    parser.add_argument("--reply-delay-ms", type=int, default=0)
    parser.add_argument("--greeting-delay-ms", type=int, default=0)
    parser.add_argument("--read-limit", type=int, default=0)
    parser.add_argument("--drop-control-after", type=int, default=0)
    parser.add_argument("--exit-after-drop", action="store_true")
    parser.add_argument("--no-rename", action="store_true")
    parser.add_argument("--no-delete", action="store_true")
    parser.add_argument("--banner", default="ORVO KARDO3_SN123_Bench ready")
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    if args.make_cert:
        make_cert(args.make_cert, args.cert_name)
        return
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    import os
    import time
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    perm = "elradfmwMT"
    if args.no_delete:
        perm = perm.replace("d", "")
    authorizer.add_user(args.user, args.password, args.root, perm=perm)
    base = TLS_FTPHandler if args.cert else FTPHandler

    class Printer(base):
        def handle(self):
            if args.greeting_delay_ms:
                self.ioloop.call_later(args.greeting_delay_ms / 1000.0, self.greet)
            else:
                base.handle(self)

        def greet(self):
            if self.connected:
                base.handle(self)

        def respond(self, resp, logfun=logging.debug):
            if args.reply_delay_ms:
                time.sleep(args.reply_delay_ms / 1000.0)
            super().respond(resp, logfun)

        def ftp_RNFR(self, path):
            if args.no_rename:
                self.respond("502 Command not implemented.")
                return
            return super().ftp_RNFR(path)

    class Uploads(ThrottledDTPHandler):
        read_limit = args.read_limit

        def handle_read(self):
            super().handle_read()
            if args.drop_control_after and self.receive and \
                    self.tot_bytes_received >= args.drop_control_after:
                if self.file_obj is not None:
                    self.file_obj.flush()
                self.cmd_channel.close()
                if args.exit_after_drop:
                    os._exit(0)

        handle_read_event = handle_read  # the loop calls this name

    handler = Printer
    if args.read_limit or args.drop_control_after:
        handler.dtp_handler = Uploads
    if args.cert:
        handler.certfile = args.cert
        handler.keyfile = args.key
    handler.authorizer = authorizer
    # A wrong password is answered at once: the tests need no back-off.
    handler.auth_failed_timeout = 0
    handler.banner = args.banner
    # Server-to-server copies connect the two servers to each other.
    handler.permit_foreign_addresses = True
    if args.masquerade:
        handler.masquerade_address = args.masquerade
    server = FTPServer((args.host, 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

"""Test FTP server on 127.0.0.1:0; prints its port, then serves until killed.

--make-cert DIR writes a self-signed certificate (SAN IP:127.0.0.1) and its key
into DIR and exits.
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
    args = parser.parse_args()
    if args.make_cert:
        make_cert(args.make_cert, args.cert_name)
        return
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = FTPHandler
    if args.cert:
        handler = TLS_FTPHandler
        handler.certfile = args.cert
        handler.keyfile = args.key
    handler.authorizer = authorizer
    handler.banner = "ORVO KARDO3_SN123_Bench ready"
    # Server-to-server copies connect the two servers to each other.
    handler.permit_foreign_addresses = True
    if args.masquerade:
        handler.masquerade_address = args.masquerade
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

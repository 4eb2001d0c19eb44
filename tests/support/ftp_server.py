#!/usr/bin/python3
"""FTP server of the upload tests on 127.0.0.1, port chosen by the system.

Usage: ftp_server.py ROOT USER PASSWORD MODE [CERT]
With CERT (certificate and key in one PEM file) it offers TLS (AUTH TLS) without requiring it;
CERT goes with the modes that keep the usual data connection (not drosseln, stocken).
Prints the port on the first line, then one line per event:
  CONNECT, CMD name (without its argument), PASS TLS or PASS KLAR (how the password came),
  LOGIN user, FAILED user, RECEIVED name size, INCOMPLETE name.
Modes:
  normal   plain FTP
  drosseln reads uploads at 32 KB/s
  stocken  hangs after the first piece of an upload: reads nothing more, answers nothing
  kuerzen  keeps only half of every uploaded file, yet answers as if all were stored
  stumm    accepts connections and never says a word
  size500  does not know SIZE (500)
  size502  has SIZE not implemented (502)
  sizestumm never answers SIZE, all else as usual
Ends when its standard input closes.
"""
import os
import socket
import sys
import threading
import time


def ende_mit_stdin():
    sys.stdin.read()
    os._exit(0)


def melden(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def stumm():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(16)
    melden(str(s.getsockname()[1]))
    offen = []
    while True:
        c, _ = s.accept()
        offen.append(c)
        melden("CONNECT")


def main():
    root, user, password, mode = sys.argv[1:5]
    cert = sys.argv[5] if len(sys.argv) > 5 else None
    threading.Thread(target=ende_mit_stdin, daemon=True).start()
    if mode == "stumm":
        stumm()
        return

    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.disable(logging.CRITICAL)

    basis = FTPHandler
    if cert:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        basis = TLS_FTPHandler

        class TlsDtp(TLS_DTPHandler):
            # A client may start the data connection's handshake before it sends STOR; without
            # this the library takes the early data for a hang-up and closes the connection.
            def readable(self):
                return self._ssl_accepting or TLS_DTPHandler.readable(self)

    class Handler(basis):
        def pre_process_command(self, line, cmd, arg):
            melden("CMD " + cmd)  # never the argument: it may be the password
            if cmd == "PASS":
                melden("PASS TLS" if getattr(self, "_ssl_established", False) else "PASS KLAR")
            return basis.pre_process_command(self, line, cmd, arg)

        def ftp_SIZE(self, path):
            if mode == "size502":
                self.respond("502 Command not implemented.")
            elif mode != "sizestumm":
                basis.ftp_SIZE(self, path)

        def on_connect(self):
            melden("CONNECT")

        def on_login(self, username):
            melden("LOGIN " + username)

        def on_login_failed(self, username, password):
            melden("FAILED " + username)

        def on_file_received(self, path):
            if mode == "kuerzen":
                with open(path, "r+b") as f:
                    f.truncate(os.path.getsize(path) // 2)
            melden("RECEIVED %s %d" % (os.path.relpath(path, root), os.path.getsize(path)))

        def on_incomplete_file_received(self, path):
            melden("INCOMPLETE " + os.path.relpath(path, root))

    if cert:
        Handler.certfile = cert
        Handler.dtp_handler = TlsDtp
    if mode == "size500":
        Handler.proto_cmds = {k: v for k, v in basis.proto_cmds.items() if k != "SIZE"}
    if mode == "drosseln":
        class Dtp(ThrottledDTPHandler):
            read_limit = 32 * 1024
        Handler.dtp_handler = Dtp
    elif mode == "stocken":
        class Dtp(DTPHandler):
            def handle_read(self):
                DTPHandler.handle_read(self)
                time.sleep(3600)  # the whole server hangs: no data read, no answer given
            handle_read_event = handle_read
        Handler.dtp_handler = Dtp

    auth = DummyAuthorizer()
    auth.add_user(user, password, root, perm="elradfmwMT")
    Handler.authorizer = auth
    Handler.auth_failed_timeout = 0.1
    Handler.passive_ports = None
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    melden(str(server.socket.getsockname()[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()

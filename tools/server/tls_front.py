"""Puts HTTPS in front of a WebServer, which runs under Wine and has no TLS of its own.

usage: tls_front.py certificate.pem server-port control-port

It tells its own port over the control connection, and ends when that connection does.
"""
import contextlib
import socket
import ssl
import sys
import threading

LOOPBACK = "127.0.0.1"


def relay(client, tls, server_port):
    with contextlib.suppress(OSError), tls.wrap_socket(client, server_side=True) as secure:
        with socket.create_connection((LOOPBACK, server_port)) as server:
            request = b""
            while b"\r\n\r\n" not in request and (piece := secure.recv(65536)):
                request += piece
            server.sendall(request)
            server.shutdown(socket.SHUT_WR)
            while piece := server.recv(65536):
                secure.sendall(piece)
        secure.unwrap()


def serve(listener, tls, server_port):
    while True:
        client, _ = listener.accept()
        threading.Thread(target=relay, args=(client, tls, server_port), daemon=True).start()


def main(certificate, server_port, control_port):
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(certificate)
    listener = socket.create_server((LOOPBACK, 0))
    threading.Thread(target=serve, args=(listener, tls, int(server_port)), daemon=True).start()

    with socket.create_connection((LOOPBACK, int(control_port))) as control:
        control.sendall(listener.getsockname()[1].to_bytes(2, "little"))
        with contextlib.suppress(OSError):
            control.recv(1)


if __name__ == "__main__":
    main(*sys.argv[1:])

#!/usr/bin/env python3
"""Serves a site folder on 127.0.0.1 with cross-origin isolation.

A browser gives a page shared memory, which the program's threads need, only
when the page is served with Cross-Origin-Opener-Policy: same-origin and
Cross-Origin-Embedder-Policy: require-corp. Prints the address, then serves
until interrupted.

    serve.py FOLDER [--port N]     (N = 0: any free port)
"""
import argparse
import functools
import http.server
import os
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        # A rebuilt site must not meet a browser's old copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serve a site folder with cross-origin isolation.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8024)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve.py: {args.folder}: no index.html there (build it with ./zorpwack.sh web)")
    handler = functools.partial(IsolatedHandler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.exit(f"serve.py: port {args.port}: {error.strerror}")
    host, port = server.server_address
    print(f"Serving {os.path.abspath(args.folder)} at http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

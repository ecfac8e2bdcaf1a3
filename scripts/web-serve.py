#!/usr/bin/env python3
"""Serves a built web page on the loopback interface only.

    scripts/web-serve.py DIR [PORT]     (PORT 0 or none: a free one)

Prints "serving http://127.0.0.1:PORT/" once it listens. Nothing is cached, so a rebuilt page
is what the next load gets; the cross-origin isolation headers let a page use threads.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, format, *args):
        if "--quiet" not in sys.argv:
            super().log_message(format, *args)


def main():
    args = [a for a in sys.argv[1:] if a != "--quiet"]
    if not args:
        sys.exit("usage: web-serve.py DIR [PORT] [--quiet]")
    port = int(args[1]) if len(args) > 1 else 0
    handler = functools.partial(Handler, directory=args[0])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

"""A small HTTPS server on 127.0.0.1 for the HTTP client's tests.

Usage: https_test_server.py CERT KEY
Prints the port it listens on, then serves until it is terminated:
  /versions        a JSON reply
  /status404       a 404 with a body
  /big?n=BYTES     a body of that many bytes
  /silent          accepts the request and never answers; prints "silent" when it has the request
  /big-header?n=BYTES&lines=K
                   a short body after K header lines of BYTES bytes together
  /redirect-http   a redirect to the same server over plain http
  /redirect-https  a redirect to /versions over https
"""
import http.server
import ssl
import sys
import time
import urllib.parse

VERSIONS = b'{"keyboard_ver":"1.0.2","lighting_ver":"1.0.44","mac_app_ver":"2.1.5"}'


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        port = self.server.server_address[1]
        if url.path == "/versions":
            self.reply(200, VERSIONS)
        elif url.path == "/status404":
            self.reply(404, b"no such page")
        elif url.path == "/big":
            size = int(urllib.parse.parse_qs(url.query)["n"][0])
            self.reply(200, b"x" * size)
        elif url.path == "/big-header":
            query = urllib.parse.parse_qs(url.query)
            size = int(query["n"][0])
            lines = int(query["lines"][0])
            filler = [("X-Filler-%d" % i, "x" * (size // lines)) for i in range(lines)]
            self.reply(200, b"small body", filler)
        elif url.path == "/silent":
            print("silent", flush=True)
            time.sleep(600)
        elif url.path == "/redirect-http":
            self.reply(302, b"", [("Location", "http://127.0.0.1:%d/versions" % port)])
        elif url.path == "/redirect-https":
            self.reply(302, b"", [("Location", "https://127.0.0.1:%d/versions" % port)])
        else:
            self.reply(404, b"")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

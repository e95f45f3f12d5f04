"""The exchanges' answers on 127.0.0.1 for the package test: today's quotes of
the fixtures for any date, no corporate actions. Prints its port, then serves."""
import http.server
import pathlib
import sys

fixtures = pathlib.Path(sys.argv[1])
NO_TWSE_EVENTS = '{"stat":"很抱歉，沒有符合條件的資料!"}'.encode()
NO_TPEX_EVENTS = b'{"stat":"ok","tables":[{"fields":[],"data":[],"totalCount":0}]}'


class Answers(http.server.BaseHTTPRequestHandler):
    def answer(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if "MI_INDEX" in self.path:
            self.answer((fixtures / "twse_20230130.json").read_bytes())
        elif "dailyQuotes" in self.path:
            self.answer((fixtures / "tpex_20230130.json").read_bytes())
        else:
            self.answer(NO_TWSE_EVENTS)

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.answer(NO_TPEX_EVENTS)

    def log_message(self, *arguments):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Answers)
print(server.server_port, flush=True)
server.serve_forever()

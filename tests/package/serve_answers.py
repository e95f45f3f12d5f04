"""The exchanges' answers on 127.0.0.1 for the package test. Prints its port,
then serves."""
import http.server
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from local_exchange import answers_from  # noqa: E402

server = http.server.HTTPServer(("127.0.0.1", 0), answers_from(sys.argv[1]))
print(server.server_port, flush=True)
server.serve_forever()

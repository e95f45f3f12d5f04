"""The exchanges' answers on 127.0.0.1 for the tests that run the program as a
process: the fixtures' quotes answered as the date asked (a Saturday without
trading), and no corporate actions."""
import datetime
import http.server
import pathlib

NO_TWSE_EVENTS = '{"stat":"很抱歉，沒有符合條件的資料!"}'.encode()
NO_TPEX_EVENTS = b'{"stat":"ok","tables":[{"fields":[],"data":[],"totalCount":0}]}'


def answers_from(fixtures):
    """A request handler serving the day answers of the folder fixtures."""
    fixtures = pathlib.Path(fixtures)
    days = {market: (fixtures / f"{market}_20230130.json").read_text(encoding="utf-8") for market in ("twse", "tpex")}
    no_trading = (fixtures / "twse_no_trading.json").read_bytes()

    def day_answer(market, asked):
        date = datetime.datetime.strptime(asked, "%Y%m%d" if market == "twse" else "%Y/%m/%d").date()
        if date.weekday() == 5:
            return no_trading
        return days[market].replace('"20230130"', f'"{date:%Y%m%d}"').encode()

    class Answers(http.server.BaseHTTPRequestHandler):
        def answer(self, body):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # a run killed while its answer was on the way

        def do_GET(self):
            asked = self.path.split("date=")[-1].split("&")[0]
            if "MI_INDEX" in self.path:
                self.answer(day_answer("twse", asked))
            elif "dailyQuotes" in self.path:
                self.answer(day_answer("tpex", asked))
            else:
                self.answer(NO_TWSE_EVENTS)

        def do_POST(self):
            self.rfile.read(int(self.headers.get("Content-Length", 0)))
            self.answer(NO_TPEX_EVENTS)

        def log_message(self, *arguments):
            pass

    return Answers

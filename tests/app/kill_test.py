"""Project1 --collect of a week killed at random moments, thirty times, into
one data folder over a trade file big enough for each save to take a while:
after every kill Trade holds whole records of whole days, and after the last
run the folder holds only the program's files. Run by hand, not by ctest:
what it checks is what random kills leave behind.

    kill_test.py PROJECT1 FIXTURES [SEED]
"""
import datetime
import http.server
import os
import pathlib
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from local_exchange import answers_from  # noqa: E402

program, fixtures = sys.argv[1], pathlib.Path(sys.argv[2])
seed = int(sys.argv[3]) if len(sys.argv) > 3 else random.randrange(1 << 30)
chance = random.Random(seed)
FIELDS = 15
LISTED = ["2330", "1101"]  # the stock list's codes the fixture answers


def history(path):
    """A year of 2,000 securities collected before: a save takes a while."""
    header = ("StockID\tStockName\tStrikeCound\tStrikeCound2\tStrikePrice\tOpeningPrice\tCeilingPrice\t"
              "ReservePrice\tClosingPrice\tPriceFluctuation\tPriceFluctuationPrice\tOrderPriseB\t"
              "OrderPriseS\tPER\tTradeDate\r\n")
    lines = [header]
    for day in range(1, 29):
        for month in range(1, 13):
            for code in range(2000):
                lines.append(f"S{code}\t\t1.00\t1\t1\t1.00\t1.00\t1.00\t1.00\t\t\t\t\t0.00\t2022/{month}/{day}\r\n")
    path.write_bytes("".join(lines).encode("ascii"))


def check_whole(folder):
    """Whole lines, whole records, and the week's days whole or absent. A kill
    in the middle of an append may leave a tail its journal names, which the
    next run cuts back before anything else: only what comes before it counts."""
    text = (folder / "Trade").read_bytes()
    journal = folder / ".Trade.append"
    words = journal.read_text().split() if journal.exists() else []
    if len(words) == 2 and (folder / "Trade").stat().st_ino == int(words[0]):
        text = text[:int(words[1])]  # a journal torn while written: the append had not begun
    assert text.endswith(b"\r\n"), "Trade ends inside a line"
    per_day = {}
    for line in text.split(b"\r\n")[1:-1]:
        values = line.split(b"\t")
        assert len(values) == FIELDS, f"a record of {len(values)} fields: {line!r}"
        if values[-1].startswith(b"2023/"):
            per_day.setdefault(values[-1], set()).add(values[0].decode())
    for day, codes in per_day.items():
        assert sorted(codes) == sorted(LISTED), f"{day!r} holds {sorted(codes)}"
    return len(per_day)


def leftovers(folder):
    return sorted(name for name in os.listdir(folder)
                  if name not in {"StockID", "Trade", ".Trade.index", "Securities", "Events", ".collect.lock"})


def catching_signals(pid):
    """Whether the process has reached its first instruction: its TERM handler is in place.
    Before that the dynamic loader is still loading Qt, and TERM ends it by default."""
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("SigCgt:"):
            return int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1)) != 0
    return False


def week(attempt):
    monday = datetime.date(2023, 1, 30) + datetime.timedelta(weeks=attempt)
    return [monday.isoformat(), (monday + datetime.timedelta(days=6)).isoformat()]


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), answers_from(fixtures))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    site = f"http://127.0.0.1:{server.server_port}"
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        (folder / "StockID").write_bytes(("StockID\r\n" + "\r\n".join(LISTED) + "\r\n").encode())
        history(folder / "Trade")
        command = [program, f"--data-dir={folder}", f"--twse-url={site}", f"--tpex-url={site}",
                   "--request-interval=0", "--lock-wait=60", "--collect"]
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        started = time.monotonic()
        subprocess.run(command + week(0), env=environment, capture_output=True, check=False)
        whole_run = time.monotonic() - started
        (folder / "Trade").unlink()
        history(folder / "Trade")
        print(f"seed {seed}; a whole run takes {whole_run:.2f} s", flush=True)
        # Each kill hits the collect of a week of its own, so that every run has days to save.
        for attempt in range(30):
            job = subprocess.Popen(command + week(attempt), env=environment,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            while job.poll() is None and not catching_signals(job.pid):
                pass
            time.sleep(chance.uniform(0, whole_run))
            kind = chance.choice([signal.SIGKILL, signal.SIGTERM])
            job.send_signal(kind)
            status = job.wait()
            days = check_whole(folder)
            assert kind == signal.SIGKILL or status in (0, 1), f"{kind.name} ended with {status}"
            print(f"{attempt + 1:2}: {kind.name} -> exit {status}, {days} whole days", flush=True)
        final = subprocess.run(command + [week(0)[0], week(29)[1]], env=environment, capture_output=True, check=False)
        assert final.returncode == 0, final.stderr.decode()
        assert check_whole(folder) == 30 * 5, "thirty weeks of five trading days"
        assert leftovers(folder) == [], f"left in the folder: {leftovers(folder)}"
    server.shutdown()
    print("Trade whole after every kill; nothing left behind")


main()

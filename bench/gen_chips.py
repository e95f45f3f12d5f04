#!/usr/bin/env python3
"""Writes Institutional, Margin and Valuation for the last DAYS trade dates
of a Trade file, one line per code of its last date: a year of the day's
chips of the whole market, for timing --series --chips.

Usage: bench/gen_chips.py TRADE_FILE DAYS OUT_DIR
"""
import os
import sys


def last_dates_and_codes(trade, days):
    """The last `days` dates of the file, and the codes of its last date."""
    with open(trade, 'rb') as f:
        f.seek(max(0, os.path.getsize(trade) - (1 << 20)))
        tail = f.read().split(b'\r\n')[1:-1]
    last = tail[-1].split(b'\t')[-1]
    codes = [line.split(b'\t')[0].decode('cp950') for line in tail if line.split(b'\t')[-1] == last]
    y, m, d = (int(part) for part in last.decode().split('/'))
    dates, day = [], __import__('datetime').date(y, m, d)
    while len(dates) < days:
        if day.weekday() < 5:
            dates.append(day)
        day -= __import__('datetime').timedelta(days=1)
    return sorted(dates), codes


def main():
    trade, days, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    dates, codes = last_dates_and_codes(trade, days)
    files = {
        'Institutional': ('ForeignNet\tTrustNet\tDealerNet\tInstitutionalNet',
                          lambda i, n: f'{(i * 37 + n) % 9000 * 1000 - 4000000}\t{(i + n) % 50 * 1000}\t'
                                       f'{(i * 7 + n) % 30 * 1000 - 15000}\t{(i * 11 + n) % 9000 * 1000}'),
        'Margin': ('MarginBalance\tShortBalance', lambda i, n: f'{(i * 13 + n) % 20000}\t{(i * 3 + n) % 2000}'),
        'Valuation': ('PER\tDividendYield\tPBR', lambda i, n: f'{(i + n) % 40 + 5}.{n % 100:02d}\t{i % 7}.{n % 100:02d}\t'
                                                                f'{i % 5 + 1}.{(i + n) % 100:02d}'),
    }
    for name, (header, values) in files.items():
        with open(os.path.join(out, name), 'w', encoding='cp950', newline='') as f:
            f.write(f'TradeDate\tStockID\t{header}\r\n')
            for n, date in enumerate(dates):
                day = date.isoformat()
                f.writelines(f'{day}\t{code}\t{values(i, n)}\r\n' for i, code in enumerate(codes))


if __name__ == '__main__':
    main()

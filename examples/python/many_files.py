"""Date phrases in many files, on a process pool or a Dask cluster.

Each worker reads its files with tempiro_prose, which reads as the
`tempiro` program does (word starts, a capital first letter, the rules
against what is no date), evaluates every phrase against the reference day
itself and sends back plain values: for each file, a list of (line number,
date) pairs, the date a `datetime.date`, or None when the phrase names no
day (or one past year 9999). Lines are counted from 1 and end at line feeds,
as `tempiro` counts them on the command line; broken UTF-8 is read as
U+FFFD, as the program reads it.

    python3 many_files.py [--dask ADDRESS] [--today YYYY-MM-DD] FILE...

Run on this machine's cores with a process pool, or on the Dask scheduler at
ADDRESS (e.g. tcp://10.0.0.5:8786), whose workers have tempiro (and so
tempiro_prose) installed and
see the files under the same paths.
"""

import argparse
import concurrent.futures
import datetime
import itertools

import tempiro_prose


def scan_file(path, today):
    """The (line number, date) of each phrase of one file, read a stretch at
    a time. Every form, as the program reads by default."""
    found = []
    for line, _, match in tempiro_prose.scan_file(path):
        try:
            day = match.date(today)
        except OverflowError:  # past what a datetime.date holds
            day = None
        found.append((line, day))
    return found


def scan_serially(paths, today):
    return {path: scan_file(path, today) for path in paths}


def scan_with_processes(paths, today, workers=None):
    """{path: phrases} using a pool of local processes."""
    with concurrent.futures.ProcessPoolExecutor(workers) as pool:
        results = pool.map(scan_file, paths, itertools.repeat(today), chunksize=8)
        return dict(zip(paths, results))


def scan_with_dask(client, paths, today):
    """{path: phrases} using the workers of a dask.distributed Client."""
    client.upload_file(__file__)  # the workers import scan_file from this module
    futures = client.map(scan_file, paths, today=today)
    return dict(zip(paths, client.gather(futures)))


def main():
    parser = argparse.ArgumentParser(description="Date phrases in many files.")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--today", type=datetime.date.fromisoformat, default=datetime.date.today())
    parser.add_argument("--dask", metavar="ADDRESS", help="the Dask scheduler to use")
    args = parser.parse_args()
    if args.dask:
        from dask.distributed import Client

        with Client(args.dask) as client:
            results = scan_with_dask(client, args.files, args.today)
    else:
        results = scan_with_processes(args.files, args.today)
    for path, found in results.items():
        for number, day in found:
            print(f"{path}:{number}: {day}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# The four tables that `kav -G` writes for a small program, read by two dBase readers of their
# own: Debian's python3-dbfread (field names, types, lengths, record counts and every row
# against what the analysis of the program gives) and dbview (the same rows, listed).
#   dbase_tables.py <kav>
# Exits 77 (skipped) only when a reader is not installed.
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import dbfread
except ImportError:
    print("SKIP: python3-dbfread is not installed (apt-get install python3-dbfread)")
    sys.exit(77)
if shutil.which("dbview") is None:
    print("SKIP: dbview is not installed (apt-get install dbview)")
    sys.exit(77)

kav = os.path.abspath(sys.argv[1])
failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append("%s:\n  expected %r\n  actual   %r" % (what, expected, actual))


# MAIN.LSP: main (line 2, calls helper on line 3, a comment of 9 bytes in its body) and helper
# (line 5, calls the external car on line 6); UTIL.LSP defines helper again on line 1.
MAIN = ("; the main program\n"
        "(defun main ()\n"
        "  (helper 1) ; call it\n"
        "  )\n"
        "(defun helper (x)\n"
        "  (car x))\n")
UTIL = ("(defun helper (y)\n"
        "  y)\n")
MODIFIED = 825638400  # 1996-03-01 00:00:00; in 1996 the stored stamp is this very count

work = tempfile.mkdtemp(prefix="kav-readers-")
try:
    for name, text, modified in (("main.lsp", MAIN, MODIFIED), ("util.lsp", UTIL, MODIFIED + 60)):
        with open(os.path.join(work, name), "w") as source:
            source.write(text)
        os.utime(os.path.join(work, name), (modified, modified))
    environment = {k: v for k, v in os.environ.items() if k not in ("KAV", "KAVNEDIT", "KAVNBASE")}
    run = subprocess.run([kav, "-Ecar", "-G", "-N", "main.lsp", "util.lsp"], cwd=work, env=environment,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check("exit status of kav", run.returncode, 0)
    directory = work.upper() + "/"  # PATH: the directory without its drive

    # Field layouts: name, type, length, decimal count.
    LAYOUTS = {
        "ZORFS.DBF": [("NAME", "C", 80), ("ID_D", "N", 5), ("STATUS", "N", 5), ("MCNT", "N", 5)],
        "ZORFD.DBF": [("ID_SRC", "N", 5), ("LINE", "N", 5), ("F_BYTES", "N", 7), ("F_CBYTES", "N", 7),
                      ("F_LINES", "N", 5), ("STATUS", "N", 5)],
        "ZORFE.DBF": [("TYPE", "C", 1), ("ID_D", "N", 5), ("ID_S", "N", 5), ("LINE", "N", 5)],
        "ZORFF.DBF": [("FNAME", "C", 255), ("PATH", "C", 255), ("DRIVE", "C", 1), ("FTIME", "N", 11),
                      ("SIZE", "N", 7), ("CBYTES", "N", 7), ("LINES", "N", 5), ("CNT", "N", 5),
                      ("MCNT", "N", 5), ("FLAG", "N", 5)],
    }
    # The rows the analysis gives. Names in the standard order car (1), helper (2), main (3);
    # files by name: the user-defined place (1), MAIN.LSP (2), UTIL.LSP (3).
    ROWS = {
        "ZORFS.DBF": [
            ("car", 1, 0x0006, 0),     # E, and C from helper's call
            ("helper", 2, 0x0105, 2),  # D, C, defined twice
            ("main", 3, 0x0001, 0),
        ],
        "ZORFD.DBF": [
            (1, 0, 0, 0, 0, 0x0006),
            # the body from after the blank that ends the name to after the closing parenthesis
            (2, 5, 14, 0, 1, 0x0005),
            (2, 2, 29, 9, 2, 0x0001),
        ],
        "ZORFE.DBF": [
            ("E", 2, 1, 6),  # helper calls car
            ("M", 2, 3, 1),  # helper defined again in UTIL.LSP, line 1
            ("E", 3, 2, 3),  # main calls helper
        ],
        "ZORFF.DBF": [
            ("", "user defined name", "", 0, 0, 0, 0, 0, 0, 0x0004),
            ("MAIN.LSP", directory, "C", MODIFIED, 90, 27, 7, 2, 0, 0x0009),
            ("UTIL.LSP", directory, "C", MODIFIED + 60, 23, 0, 3, 0, 1, 0x0009),
        ],
    }

    for table, layout in LAYOUTS.items():
        path = os.path.join(work, table)
        if not os.path.exists(path):
            failures.append("%s was not written" % table)
            continue
        dbf = dbfread.DBF(path, encoding="latin-1", char_decode_errors="strict")
        check(table + " fields", [(f.name, f.type, f.length, f.decimal_count) for f in dbf.fields],
              [(name, kind, length, 0) for name, kind, length in layout])
        check(table + " record count", len(dbf), len(ROWS[table]))
        rows = [tuple(record[name] for name, _, _ in layout) for record in dbf]
        # dbfread gives an empty numeric field as None; every field here holds a number.
        check(table + " rows", rows, ROWS[table])

        info = subprocess.run(["dbview", "-i", "-e", "-r", "-o", path], capture_output=True, text=True,
                              timeout=60)
        check("dbview -i status of " + table, info.returncode, 0)
        for line in ("Number of recs: %d" % len(ROWS[table]), "Header length : %d" % (32 * len(layout) + 34),
                     "Record length : %d" % (1 + sum(length for _, _, length in layout))):
            check("dbview of %s shows %r" % (table, line), line in info.stdout.splitlines(), True)
        for name, kind, length in layout:
            shown = any(line.split()[:3] == [name, kind, str(length)] for line in info.stdout.splitlines()
                        if line.strip())
            check("dbview field %s of %s" % (name, table), shown, True)
        listing = subprocess.run(["dbview", "-b", "-t", "-d", "|", path], capture_output=True, text=True,
                                 timeout=60)
        check("dbview -b status of " + table, listing.returncode, 0)
        check("dbview rows of " + table, listing.stdout.splitlines(),
              ["|".join(str(value) for value in row) + "|" for row in ROWS[table]])

    for name, expected in (("ZORFX.CMD", b"-Ecar\r\n-G\r\n-N\r\n"), ("ZORFX.SRC", b"main.lsp\r\nutil.lsp\r\n")):
        with open(os.path.join(work, name), "rb") as side:
            check(name, side.read(), expected)
finally:
    shutil.rmtree(work)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the four tables read by dbfread and dbview as written")

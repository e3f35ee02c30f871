#!/usr/bin/python3
# The exporter's JSON document as Python's json module reads it, checked against the four
# tables as Debian's python3-dbfread, a dBase reader of its own, reads them: the keys in the
# documented order, one object per row of each table, every link a row number that exists.
#   exporter-json.py <kav> <kavx> <program folder>
# Exits 77 (skipped) only when dbfread is not installed.
import json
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

kav, kavx, program = (os.path.abspath(argument) for argument in sys.argv[1:4])
failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append("%s:\n  expected %r\n  actual   %r" % (what, expected, actual))


STATUS = [(0x1, "D"), (0x8, "M"), (0x2, "E"), (0x4, "C")]


def letters(flags):
    return "".join(letter for bit, letter in STATUS if flags & bit)


work = tempfile.mkdtemp(prefix="kav-exporter-json-")
try:
    shutil.copytree(program, work, dirs_exist_ok=True)
    environment = {name: value for name, value in os.environ.items() if name not in ("KAV", "KAVNEDIT", "KAVNBASE")}
    subprocess.run([kav, "-G", "-N", "-Eext", "-Dshort=long_name", "main.lsp", "util/strings.lsp", "util/later.lsp"],
                   cwd=work, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    exported = subprocess.run([kavx, "json"], cwd=work, env=environment, stdin=subprocess.DEVNULL,
                              capture_output=True, check=True)
    check("messages", exported.stderr, b"")
    document = json.loads(exported.stdout.decode("utf-8"))

    def table(name):
        return list(dbfread.DBF(os.path.join(work, "ZORF%s.DBF" % name), encoding="latin-1", char_decode_errors="strict"))

    names, definitions, elements, files = table("S"), table("D"), table("E"), table("F")
    check("top-level keys", list(document), ["generator", "functions", "definitions", "calls", "files", "criticalPath"])
    check("generator", document["generator"], {"name": "kavx", "version": "1.35"})

    check("function count", len(document["functions"]), len(names))
    for number, (function, row) in enumerate(zip(document["functions"], names), 1):
        check("function %d keys" % number, list(function),
              ["number", "name", "definition", "status", "flags", "definitionsCount", "furtherDefinitions"])
        sites = [{"file": e["ID_S"], "line": e["LINE"]} for e in elements if e["TYPE"] == "M" and e["ID_D"] == number]
        check("function %d" % number, function,
              {"number": number, "name": row["NAME"], "definition": row["ID_D"], "status": letters(row["STATUS"]),
               "flags": row["STATUS"], "definitionsCount": row["MCNT"], "furtherDefinitions": sites})

    check("definition count", len(document["definitions"]), len(definitions))
    for number, (definition, row) in enumerate(zip(document["definitions"], definitions), 1):
        check("definition %d keys" % number, list(definition),
              ["number", "names", "file", "line", "bytes", "commentBytes", "lines", "status", "flags", "callDepth"])
        named = [i for i, name in enumerate(names, 1) if name["ID_D"] == number]
        check("definition %d" % number, {k: v for k, v in definition.items() if k != "callDepth"},
              {"number": number, "names": named, "file": row["ID_SRC"], "line": row["LINE"], "bytes": row["F_BYTES"],
               "commentBytes": row["F_CBYTES"], "lines": row["F_LINES"], "status": letters(row["STATUS"]),
               "flags": row["STATUS"]})
        check("definition %d depth" % number, definition["callDepth"] >= 1, True)

    calls = [{"caller": e["ID_D"], "called": e["ID_S"], "line": e["LINE"]} for e in elements if e["TYPE"] == "E"]
    check("calls", document["calls"], calls)

    check("file count", len(document["files"]), len(files))
    for number, (file, row) in enumerate(zip(document["files"], files), 1):
        check("file %d keys" % number, list(file),
              ["number", "name", "directory", "userDefined", "hostPath", "changed", "timeStamp", "size",
               "commentBytes", "lines", "functions", "redefinitions", "flags"])
        user = row["PATH"] == "user defined name"
        directory = row["PATH"] if user else row["DRIVE"] + ":" + row["PATH"]
        check("file %d" % number, {k: file[k] for k in ("number", "name", "directory", "userDefined")},
              {"number": number, "name": row["FNAME"], "directory": directory, "userDefined": user})
        check("file %d figures" % number,
              [file[k] for k in ("timeStamp", "size", "commentBytes", "lines", "functions", "redefinitions", "flags")],
              [row[k] for k in ("FTIME", "SIZE", "CBYTES", "LINES", "CNT", "MCNT", "FLAG")])
        if user:
            check("file %d on the machine" % number, (file["hostPath"], file["changed"]), (None, None))
        else:
            # the real file, in its real letter case, unchanged since the database was written
            check("file %d host path" % number, os.path.isfile(file["hostPath"]), True)
            check("file %d host name" % number, os.path.basename(file["hostPath"]) in os.listdir(os.path.dirname(file["hostPath"])), True)
            check("file %d same file" % number, file["hostPath"].upper(),
                  ("/" + row["PATH"].strip("/") + "/" + row["FNAME"]).upper())
            check("file %d changed" % number, file["changed"], False)

    path = document["criticalPath"]
    check("critical path length", len(path) >= 2, True)
    for caller, called in zip(path, path[1:]):
        definition = document["functions"][caller - 1]["definition"]
        check("critical path call %d -> %d" % (caller, called),
              any(c["caller"] == definition and c["called"] == called for c in calls), True)
finally:
    shutil.rmtree(work)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the JSON document holds every row of the four tables")

#!/usr/bin/env python3
"""The last steps of the web folder (web/site.cmake).

  finish_site.py page TEMPLATE LIVE_DIR
      writes LIVE_DIR/index.html from TEMPLATE with the sizes of the programs
      (LIVE_DIR/rix4.js, rix4.wasm; rix4-en.js, rix4-en.wasm, the English
      edition's) and of the tunes (LIVE_DIR/../music/),
      which its line of progress tells
  finish_site.py folder SW_TEMPLATE SITE_DIR NAME...
      writes SITE_DIR/sw.js from SW_TEMPLATE with the list of the folder's
      files (those of rix4-pages' list and the NAMEs, the build's own) and a
      version made from their contents, then SITE_DIR/rix4.zip, the whole
      folder under rix4/

Each file is written under a temporary name beside it and renamed into
place, so that a failed run leaves the earlier one.
"""

import hashlib
import json
import os
import sys
import zipfile

ZIP = "rix4.zip"
WORKER = "sw.js"
SITE_LIST = "rix4-pages.list"
TUNES = ("rix4_1.s3m", "rix4_2.s3m")
# What a reader never fetches: the worker itself (the browser fetches it on
# its own), the zip (a download of all the rest) and rix4-pages' own list.
NOT_KEPT = {WORKER, ZIP, SITE_LIST}
# Already compressed: stored in the zip as they are.
STORED = (".png", ".opus", ".zip", ".ico")
# A fixed date for every file in the zip (the year), so that the
# same folder always makes the same zip.
ZIP_DATE = (1997, 1, 1, 0, 0, 0)


def write_atomically(path, data):
    partial = path + ".partial"
    with open(partial, "wb") as out:
        out.write(data)
    os.replace(partial, path)


def page(template, live):
    sizes = {
        "SCRIPT_BYTES": os.path.getsize(os.path.join(live, "rix4.js")),
        "WASM_BYTES": os.path.getsize(os.path.join(live, "rix4.wasm")),
        "SCRIPT_BYTES_EN": os.path.getsize(os.path.join(live, "rix4-en.js")),
        "WASM_BYTES_EN": os.path.getsize(os.path.join(live, "rix4-en.wasm")),
        "TUNE_BYTES": sum(os.path.getsize(os.path.join(live, "..", "music", t)) for t in TUNES),
    }
    sizes["PROGRAM_KB"] = round((sizes["SCRIPT_BYTES"] + sizes["WASM_BYTES"]) / 1000)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for name, value in sizes.items():
        text = text.replace("@" + name + "@", str(value))
    write_atomically(os.path.join(live, "index.html"), text.encode("utf-8"))


def folder_files(site, own):
    """The folder's files, relative to it with '/', in byte order: what
    rix4-pages lists as the archive's, and the build's own (`own`). Anything
    else in the folder is no part of it."""
    with open(os.path.join(site, SITE_LIST), encoding="utf-8") as f:
        names = {n for n in f.read().split("\n") if n}
    names.update(own)
    names.update([SITE_LIST, WORKER])
    return sorted(names, key=lambda n: n.encode("utf-8"))


def folder(sw_template, site, own):
    kept = [n for n in folder_files(site, own) if n not in NOT_KEPT]
    digest = hashlib.sha256()
    with open(sw_template, "rb") as f:
        template = f.read()
    digest.update(template)
    for name in kept:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode("utf-8") + b"\0" + hashlib.sha256(f.read()).digest())
    text = template.decode("utf-8")
    text = text.replace('"@VERSION@"', json.dumps(digest.hexdigest()[:16]))
    text = text.replace('["@FILES@"]', json.dumps(kept, ensure_ascii=False, indent=0).replace("\n", " "))
    write_atomically(os.path.join(site, WORKER), text.encode("utf-8"))

    partial = os.path.join(site, ZIP + ".partial")
    with zipfile.ZipFile(partial, "w") as z:
        for name in folder_files(site, own):
            info = zipfile.ZipInfo("rix4/" + name, ZIP_DATE)
            info.external_attr = 0o644 << 16
            stored = name.endswith(STORED)
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            with open(os.path.join(site, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=None if stored else 9)
    os.replace(partial, os.path.join(site, ZIP))


def main(argv):
    if len(argv) == 4 and argv[1] == "page":
        page(argv[2], argv[3])
    elif len(argv) >= 4 and argv[1] == "folder":
        folder(argv[2], argv[3], argv[4:])
    else:
        sys.exit("usage: finish_site.py page TEMPLATE LIVE_DIR | folder SW_TEMPLATE SITE_DIR NAME...")


if __name__ == "__main__":
    main(sys.argv)

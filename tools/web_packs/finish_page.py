#!/usr/bin/env python3
"""Finishes the web page folder once the engine is linked and the packs are made.

Plan:
1. index.html: the page's source with its loader (boot.js) written in where its script
   tag stands, so the first picture waits for one request fewer.
2. The manifest and the icons are copied next to it.
3. sw.js: the service worker's source with the list of files it keeps (the page, the
   engine, the page's content, the manifest, the icons and every pack, as found in the
   folder) and a version that is a hash of all of them, so any change to any of them is
   a new worker, and the browser updates the page.

Usage: finish_page.py PAGE_SOURCES ICONS_DIR PAGE_DIR
"""
import hashlib
import json
import os
import shutil
import sys

# The engine, written by the link, and the page's own content.
ENGINE = ["index.js", "index.wasm", "index.data"]


def main(sources, icons, page):
    with open(os.path.join(sources, "index.html"), encoding="utf-8") as f:
        html = f.read()
    with open(os.path.join(sources, "boot.js"), encoding="utf-8") as f:
        boot = f.read()
    tag = '<script src="boot.js"></script>'
    if tag not in html:
        sys.exit(f"finish_page: index.html has no {tag}")
    with open(os.path.join(page, "index.html"), "w", encoding="utf-8") as f:
        f.write(html.replace(tag, "<script>\n" + boot + "</script>"))

    shutil.copy(os.path.join(sources, "manifest.webmanifest"), page)
    page_icons = os.path.join(page, "icons")
    if os.path.exists(page_icons):
        shutil.rmtree(page_icons)
    shutil.copytree(icons, page_icons)

    kept = ["index.html", "manifest.webmanifest"] + ENGINE
    kept += sorted("icons/" + name for name in os.listdir(page_icons))
    kept += sorted("packs/" + name for name in os.listdir(os.path.join(page, "packs")))
    version = hashlib.sha256()
    for name in kept:
        version.update(name.encode() + b"\0")
        with open(os.path.join(page, name), "rb") as f:
            version.update(f.read())
    # The page itself is kept as its folder's address, which is what a visit opens.
    urls = ["./" if name == "index.html" else name for name in kept]
    with open(os.path.join(sources, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    for mark in ('"@VERSION@"', '"@FILES@"'):
        if mark not in worker:
            sys.exit(f"finish_page: sw.js has no {mark}")
    worker = worker.replace('"@VERSION@"', json.dumps(version.hexdigest()[:16]))
    worker = worker.replace('"@FILES@"', json.dumps(urls))
    with open(os.path.join(page, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])

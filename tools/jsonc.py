"""Reads the content's JSON with comments (scenes, prefabs, the pack plan).

Plan: comments are cut outside strings, then the text is plain JSON.
"""
import json


def strip_comments(text):
    """JSON with // and /* */ comments -> JSON, leaving strings alone."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_jsonc(path):
    with open(path, encoding="utf-8") as f:
        return json.loads(strip_comments(f.read()))

#!/usr/bin/env python3
"""Writes assets/Docs/ComponentDocs.json: the doc comment of every component type that templates
can name and of each of its fields, taken from the headers, for `ragdoll --list-components`.

The registry knows the types, fields and defaults; the headers know what they mean. A field's doc
is the `///` block above its member (shared by the members that follow it without a blank line)
or the `///<` after it. Run it after changing a component's header:

    python3 tools/make_component_docs.py          # rewrite the file
    python3 tools/make_component_docs.py --check  # exit 1 when the file is out of date
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "Docs" / "ComponentDocs.json"
SOURCE_DIRS = ["engine", "game", "gimmicks", "ui", "kit", "util", "softbody", "effects", "app"]

REFLECT = re.compile(r"REFLECT_COMPONENT\((\w+)\)\s*\{(.*?)\n?\}\s*$", re.S | re.M)
FIELD = re.compile(r'Field\("(\w+)",\s*&(\w+)::(\w+)\)')


def sources(pattern):
    for d in SOURCE_DIRS:
        yield from sorted((ROOT / d).rglob(pattern))


def reflected_fields():
    """{type: [(json name, class, member)]} from the REFLECT_COMPONENT blocks."""
    types = {}
    for cpp in sources("*.cpp"):
        text = cpp.read_text(encoding="utf-8", errors="replace")
        for m in re.finditer(r"REFLECT_COMPONENT\((\w+)\)\s*\{", text):
            depth, i = 1, m.end()
            while depth and i < len(text):
                depth += {"{": 1, "}": -1}.get(text[i], 0)
                i += 1
            body = text[m.end():i]
            types.setdefault(m.group(1), []).extend(FIELD.findall(body))
    return types


def clean(lines):
    return " ".join(l.strip()[3:].strip() for l in lines).strip()


def class_bodies():
    """{class name: (doc, [body lines])} for every class or struct defined in a header."""
    classes = {}
    for header in sources("*.h"):
        lines = header.read_text(encoding="utf-8", errors="replace").splitlines()
        for n, line in enumerate(lines):
            if not re.match(r"\s*(?:class|struct)\s+\w+", line):
                continue
            # A base list may run over several lines before the opening brace.
            last = n
            while last < min(n + 8, len(lines) - 1) and not re.search(r"[{;]", lines[last]):
                last += 1
            head = " ".join(lines[n:last + 1])
            m = re.match(r"\s*(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^{;]*)?\{", head)
            if not m or m.group(1) in classes:
                continue
            doc, k = [], n - 1
            while k >= 0 and lines[k].strip().startswith("///"):
                doc.insert(0, lines[k])
                k -= 1
            body, depth = [], lines[last].count("{") - lines[last].count("}")
            for rest in lines[last + 1:]:
                if depth <= 0:
                    break
                body.append(rest)
                depth += rest.count("{") - rest.count("}")
            classes[m.group(1)] = (clean(doc), body)
    return classes


def member_doc(body, member):
    declaration = re.compile(r"^\s*[\w:<>,\s\*&]+?\b" + re.escape(member) + r"\s*(=|;|\{|\[)")
    for n, line in enumerate(body):
        if line.strip().startswith("//") or not declaration.search(line):
            continue
        if "///<" in line:
            return line.split("///<", 1)[1].strip()
        k = n - 1
        # Members grouped under one comment share it: climb over the group to the comment.
        while k >= 0 and body[k].strip() and not body[k].strip().startswith("//"):
            k -= 1
        doc = []
        while k >= 0 and body[k].strip().startswith("///"):
            doc.insert(0, body[k])
            k -= 1
        return clean(doc)
    return ""


def build():
    classes = class_bodies()
    docs = {}
    for type_name, fields in sorted(reflected_fields().items()):
        doc, body = classes.get(type_name, ("", []))
        entry = {"doc": doc, "fields": {}}
        for json_name, owner, member in fields:
            owner_body = classes.get(owner, (None, body))[1]
            text = member_doc(owner_body, member)
            if text:
                entry["fields"][json_name] = text
        docs[type_name] = entry
    return json.dumps(docs, indent=1, ensure_ascii=False, sort_keys=True) + "\n"


def main():
    text = build()
    if "--check" in sys.argv:
        current = OUT.read_text(encoding="utf-8") if OUT.exists() else ""
        if current != text:
            print(f"{OUT.relative_to(ROOT)} is out of date: run python3 tools/make_component_docs.py")
            return 1
        return 0
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails on an #include that crosses a direction the module table does not allow.

The module table is the list of ragdoll_module(...) rows in CMakeLists.txt: each gives a module's
folder and the modules it USES. A file of a module may include its own module and everything its
USES reach (transitively). A module may also name CONTRACT headers: small headers that modules
below it may include (the level holds its events through LevelEvent.h), provided the header itself
includes nothing its includers could not include. Programs (app/, tools/, tests/, bench/) may
include anything; they link what they include.

Usage: check_include_directions.py <repository root>
"""
import os
import re
import sys

PROGRAM_FOLDERS = ("app/", "tools/", "tests/", "bench/")
KEYWORDS = {"DIR", "REGISTER", "USES", "PUBLIC_LIBS", "PRIVATE_LIBS", "CONTRACT"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_modules(root):
    text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    modules = {}
    for row in re.finditer(r"^\s*ragdoll_module\(([^)]*)\)", text, re.M):
        words = row.group(1).split()
        name, fields, key = words[0], {k: [] for k in KEYWORDS}, None
        for word in words[1:]:
            if word in KEYWORDS:
                key = word
            elif key:
                fields[key].append(word)
        modules[name] = {
            "dir": fields["DIR"][0].rstrip("/") + "/",
            "uses": set(fields["USES"]),
            "contract": {fields["DIR"][0].rstrip("/") + "/" + h for h in fields["CONTRACT"]},
        }
    return modules


def reachable(modules):
    result = {}
    for name in modules:
        seen, pending = {name}, list(modules[name]["uses"])
        while pending:
            m = pending.pop()
            if m in seen or m not in modules:
                continue
            seen.add(m)
            pending.extend(modules[m]["uses"])
        result[name] = seen
    return result


def module_of(path, modules):
    best = None
    for name, m in modules.items():
        if path.startswith(m["dir"]) and (best is None or len(m["dir"]) > len(modules[best]["dir"])):
            best = name
    return best


def includes_of(root, path):
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if os.path.exists(os.path.join(root, target)):
                found.append((number, os.path.normpath(target)))
            else:
                local = os.path.normpath(os.path.join(os.path.dirname(path), target))
                if os.path.exists(os.path.join(root, local)):
                    found.append((number, local))
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    modules = read_modules(root)
    allowed = reachable(modules)
    contracts = {h: name for name, m in modules.items() for h in m["contract"]}
    sources = []
    for name, m in modules.items():
        folder = os.path.join(root, m["dir"])
        for dirpath, _, files in os.walk(folder):
            for f in files:
                if f.endswith((".h", ".hpp", ".cpp")):
                    path = os.path.relpath(os.path.join(dirpath, f), root)
                    if module_of(path, modules) == name:
                        sources.append((path, name))

    errors = []
    for path, name in sorted(sources):
        for number, target in includes_of(root, path):
            owner = module_of(target, modules)
            if owner is None and target.startswith(PROGRAM_FOLDERS):
                errors.append(f"{path}:{number}: includes {target}, which belongs to a program, not to a module")
                continue
            if owner is None or owner in allowed[name]:
                continue
            if target in contracts:
                bad = [t for _, t in includes_of(root, target)
                       if module_of(t, modules) not in allowed[name] and t not in contracts]
                if not bad:
                    continue
                errors.append(f"{path}:{number}: includes the contract header {target}, which includes {bad[0]}")
                continue
            errors.append(f"{path}:{number}: {name} includes {target} of {owner}; {name} may use only "
                          f"{', '.join(sorted(allowed[name] - {name})) or 'nothing'} (module table in CMakeLists.txt)")

    for error in errors:
        print(error)
    if errors:
        print(f"include_directions: {len(errors)} include(s) against the module directions")
        return 1
    print(f"include_directions: {len(sources)} files of {len(modules)} modules follow the module directions")
    return 0


if __name__ == "__main__":
    sys.exit(main())

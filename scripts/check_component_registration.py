#!/usr/bin/env python3
"""Fails when a component type is reflected but its module never registers it.

Every REFLECT_COMPONENT(T) in a module's folder needs a REGISTER_COMPONENT(T) line in that
folder's Registration.cpp (programs register only what those files list, so a forgotten line
shows up as "unknown component type" when a template names the type).

Usage: check_component_registration.py <repository root>
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_include_directions import module_of, read_modules  # noqa: E402

REFLECTED = re.compile(r"^\s*REFLECT_COMPONENT\(([\w:]+)\)", re.M)
REGISTERED = re.compile(r"REGISTER_COMPONENT\(([\w:]+)\)")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    modules = read_modules(root)
    errors = []
    for name, module in sorted(modules.items()):
        folder = os.path.join(root, module["dir"])
        registration = os.path.join(folder, "Registration.cpp")
        registered = set()
        if os.path.exists(registration):
            registered = set(REGISTERED.findall(open(registration, encoding="utf-8").read()))
        for dirpath, _, files in os.walk(folder):
            for f in sorted(files):
                if not f.endswith(".cpp"):
                    continue
                path = os.path.relpath(os.path.join(dirpath, f), root)
                if module_of(path, modules) != name:
                    continue
                text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
                for t in REFLECTED.findall(text):
                    if t not in registered:
                        errors.append(f"{path}: REFLECT_COMPONENT({t}) has no REGISTER_COMPONENT({t}); "
                                      f"add it to {module['dir']}Registration.cpp")
    for error in errors:
        print(error)
    if errors:
        return 1
    print("component_registration: every reflected component type is registered by its module")
    return 0


if __name__ == "__main__":
    sys.exit(main())

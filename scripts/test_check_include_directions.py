#!/usr/bin/env python3
"""The include check over a scratch tree of two modules, `high` above `low`, where high/Port.h is
a contract header that `low` may include as long as it includes nothing above `low`.

Usage: test_check_include_directions.py
"""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_include_directions  # noqa: E402

TABLE = """
ragdoll_module(low   DIR low)
ragdoll_module(high  DIR high USES low CONTRACT Port.h)
"""


def run_check(files):
    """(exit status, printed lines) of the check over a tree holding `files` beside TABLE."""
    with tempfile.TemporaryDirectory() as root:
        files = {"CMakeLists.txt": TABLE, "low/Base.h": "", "high/Top.h": "", "tests/Helper.h": "", **files}
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        argv = sys.argv
        sys.argv = ["check_include_directions.py", root]
        try:
            with contextlib.redirect_stdout(out):
                status = check_include_directions.main()
        finally:
            sys.argv = argv
        return status, out.getvalue().splitlines()


class IncludeDirectionsTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, files, passes, a fragment of the first line printed)
            ("downward include", {"high/Top.cpp": '#include "low/Base.h"\n'}, True, "follow the module directions"),
            ("own module, relative path", {"low/Base.cpp": '#include "Base.h"\n'}, True, "follow"),
            ("upward include", {"low/Base.cpp": '#include "high/Top.h"\n'}, False,
             "low/Base.cpp:1: low includes high/Top.h of high"),
            ("a clean contract header", {"high/Port.h": '#include "low/Base.h"\n',
                                         "low/Base.cpp": '#include "high/Port.h"\n'}, True, "follow"),
            ("a contract header that reaches up", {"high/Port.h": '#include "high/Top.h"\n',
                                                   "low/Base.cpp": '#include "high/Port.h"\n'}, False,
             "includes the contract header high/Port.h, which includes high/Top.h"),
            ("a module including a program's file", {"low/Base.cpp": '#include "tests/Helper.h"\n'}, False,
             "belongs to a program"),
            ("an include of a system or missing header", {"low/Base.cpp": '#include "nlohmann/json.hpp"\n'}, True, "follow"),
        ]
        for what, files, passes, fragment in cases:
            with self.subTest(what):
                status, lines = run_check(files)
                self.assertEqual(status == 0, passes, lines)
                self.assertIn(fragment, lines[0])


if __name__ == "__main__":
    unittest.main()

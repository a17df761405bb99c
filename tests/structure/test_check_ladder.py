#!/usr/bin/env python3
"""The ladder check on small made-up source trees: it must name every
include that runs up the ladder, and only those."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).with_name("check_ladder.py")

# (case, {file: text}, expected exit status, lines the output must hold)
CASES = [
    ("DownAndSidewaysPass",
     {"widget/a.cpp": '#include "widget/a.h"\n#include "placement/p.h"\n#include "core/c.h"\n'
                      '#include "platform/x.h"\n#include <QWidget>\n#include "BuildConfig.h"\n',
      "app/m.cpp": '#include "prefs/p.h"\n#include "menu/m.h"\n'},
     0, ["none runs up"]),
    ("OneStepUpFails",
     {"widget/a.cpp": '#include "core/c.h"\n#include "menu/menuForm.h"\n'},
     1, ['widget/a.cpp:2: #include "menu/menuForm.h"', "1 include(s) break"]),
    ("CoreReachingPlatformFails",
     {"core/ErrorTrap.cpp": '  #  include "platform/Platform.h"\n'},
     1, ['core/ErrorTrap.cpp:1: #  include "platform/Platform.h"  (core may include only core)']),
    ("HeadersCountToo",
     {"placement/S.h": '#pragma once\n#include "widget/cfMain.h"\n'},
     1, ['placement/S.h:2: #include "widget/cfMain.h"']),
    ("EveryOffenceListed",
     {"menu/a.cpp": '#include "prefs/p.h"\n', "prefs/b.cpp": '#include "app/modMain.h"\n'},
     1, ['menu/a.cpp:1: #include "prefs/p.h"', 'prefs/b.cpp:1: #include "app/modMain.h"',
         "2 include(s) break"]),
    ("CoreUsesNoOsOrQt",
     {"core/a.cpp": "#include <unistd.h>\n#include <QString>\n#include <string>\n#include <sys/stat.h>\n"
                    "#include <filesystem>\n",
      "platform/b.cpp": "#include <unistd.h>\n#include <QString>\n"},
     1, ["core/a.cpp:1: #include <unistd.h>", "core/a.cpp:2: #include <QString>",
         "core/a.cpp:4: #include <sys/stat.h>", "core/a.cpp:5: #include <filesystem>",
         "4 include(s) break"]),
    ("FileOutsideTheLadderFails",
     {"stray.cpp": "int x;\n", "extra/y.h": "#pragma once\n"},
     1, ["stray.cpp: not in a folder of the ladder", "extra/y.h: not in a folder of the ladder"]),
]


class CheckLadder(unittest.TestCase):
    def test_cases(self):
        for name, files, status, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                for relative, text in files.items():
                    path = pathlib.Path(tmp, relative)
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(text)
                run = subprocess.run([sys.executable, str(CHECKER), tmp],
                                     capture_output=True, text=True, check=False)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                for line in expected:
                    self.assertIn(line, run.stdout)


if __name__ == "__main__":
    unittest.main()

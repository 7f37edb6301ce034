"""The files named on the command line parse as Python 3.9 (run by typing.sh)."""

import ast, sys
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        ast.parse(f.read(), path, feature_version=(3, 9))

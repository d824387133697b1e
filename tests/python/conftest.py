import os
import pathlib
import subprocess

import numpy as np
import pytest


def _path(name, default=None):
    value = os.environ.get(name, default)
    return pathlib.Path(value) if value else None


EXAMPLES = _path("TORV_EXAMPLES", str(pathlib.Path(__file__).resolve().parents[2] / "examples"))
QUALITY = _path("TORV_QUALITY_DIR")


@pytest.fixture(scope="session")
def torv():
    """Runs the batch command; returns its standard output."""
    executable = os.environ.get("TORV_EXECUTABLE")
    if not executable:
        pytest.skip("TORV_EXECUTABLE names no batch command")

    def run(*args):
        done = subprocess.run([executable, *map(str, args)], capture_output=True)
        assert done.returncode == 0, done.stderr.decode("utf-8", "replace")
        return done.stdout.decode("utf-8", "replace")

    return run


def load(path):
    return np.loadtxt(path, ndmin=2)


@pytest.fixture(scope="session")
def iris():
    return load(EXAMPLES / "iris.txt")

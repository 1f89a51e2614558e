#!/usr/bin/env python3
"""Fails when a source file includes from a layer above its own, or when game code includes a
platform header (POSIX, SDL, GL, Bullet). Run from anywhere; prints every offending line."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SRC = ROOT / "src"

# What each layer may include from our own folders.
ALLOWED = {
    "engine": {"engine"},
    "vehiclekit": {"vehiclekit", "engine"},
    "ads": {"ads", "engine"},
    "game": {"game", "vehiclekit", "ads", "engine"},
    "app": {"app", "game", "vehiclekit", "ads", "engine"},
}
# Inside the engine, physics sits above the scene and nothing else in the engine sees it.
ENGINE_PHYSICS_USERS = {"physics"}

# Headers that only the platform folders and the app may use.
PLATFORM_HEADER = re.compile(
    r"^(unistd\.h|fcntl\.h|dirent\.h|pwd\.h|spawn\.h|signal\.h|sys/.*|SDL.*|GL/.*|EGL/.*|"
    r"btBulletDynamicsCommon\.h|Bullet.*|bullet/.*|LinearMath/.*)$")
PLATFORM_OK = ("engine/platform", "engine/physics", "app")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def main() -> int:
    problems = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(SRC).as_posix()
        layer = rel.split("/")[0]
        for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            if kind == '"':
                top = target.split("/")[0]
                if top in ALLOWED and top not in ALLOWED.get(layer, set()):
                    problems.append(f"{rel}:{n}: {layer} includes {target} from the layer above")
                if (top == "engine" and layer == "engine" and target.startswith("engine/physics/")
                        and rel.split("/")[1] not in ENGINE_PHYSICS_USERS):
                    problems.append(f"{rel}:{n}: the engine's scene includes physics ({target})")
            elif PLATFORM_HEADER.match(target) and not rel.startswith(PLATFORM_OK):
                problems.append(f"{rel}:{n}: platform header <{target}> outside the platform layer")
    for p in problems:
        print(p)
    print(f"layers: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

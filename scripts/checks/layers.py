#!/usr/bin/env python3
"""Fails when a source file includes from a layer above its own, when a game folder includes from a
game folder above it, when a test folder includes from above the layer it tests, or when game code
includes a platform header (POSIX, SDL, GL, Bullet). Run from anywhere; prints every offending
line."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SRC = ROOT / "src"
TESTS = ROOT / "tests"

# What each layer may include from our own folders.
ALLOWED = {
    "engine": {"engine"},
    "vehiclekit": {"vehiclekit", "engine"},
    "ads": {"ads", "engine"},
    "game": {"game", "vehiclekit", "ads", "engine"},
    "app": {"app", "game", "vehiclekit", "ads", "engine"},
}
# Inside the game, bottom to top: a folder may include from its own folder and those before it.
GAME_ORDER = ["profile", "core", "services", "vehicle", "traffic", "frontend", "missions",
              "drivescreen"]
# The upward includes the game's design forces, each with why. Nothing else may point up.
GAME_EXCEPTIONS = {
    ("game/core/GameManager.cpp", "game/frontend/GarageController.h"):
        "the game manager starts the garage on the menu scene's first frame",
    ("game/core/GameManager.cpp", "game/frontend/TrakKontroller.h"):
        "the game manager keeps the chosen track card across the scene load",
}
# Each test folder tests one layer and may include what that layer may.
TEST_LAYER = {"engine": "engine", "vehiclekit": "vehiclekit", "ads": "ads", "game": "game",
              "app": "app", "e2e": "app"}
# Inside the engine, physics sits above the scene and nothing else in the engine sees it.
ENGINE_PHYSICS_USERS = {"physics"}

# Headers that only the platform folders and the app may use.
PLATFORM_HEADER = re.compile(
    r"^(unistd\.h|fcntl\.h|dirent\.h|pwd\.h|spawn\.h|signal\.h|sys/.*|SDL.*|GL/.*|EGL/.*|"
    r"btBulletDynamicsCommon\.h|Bullet.*|bullet/.*|LinearMath/.*)$")
PLATFORM_OK = ("engine/platform", "engine/physics", "app")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes(path: pathlib.Path):
    for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield n, m.group(1), m.group(2)


def sources(root: pathlib.Path):
    for path in sorted(root.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            yield path, path.relative_to(root).as_posix()


def game_folder(path: str):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "game" else None


def main() -> int:
    problems = []
    used_exceptions = set()
    for path, rel in sources(SRC):
        layer = rel.split("/")[0]
        for n, kind, target in includes(path):
            if kind == '"':
                top = target.split("/")[0]
                if top in ALLOWED and top not in ALLOWED.get(layer, set()):
                    problems.append(f"{rel}:{n}: {layer} includes {target} from the layer above")
                if (top == "engine" and layer == "engine" and target.startswith("engine/physics/")
                        and rel.split("/")[1] not in ENGINE_PHYSICS_USERS):
                    problems.append(f"{rel}:{n}: the engine's scene includes physics ({target})")
                own, theirs = game_folder(rel), game_folder(target)
                if own and theirs and own != theirs:
                    if own not in GAME_ORDER or theirs not in GAME_ORDER:
                        problems.append(f"{rel}:{n}: game/{own if own not in GAME_ORDER else theirs}"
                                        " has no place in the game's order")
                    elif GAME_ORDER.index(theirs) > GAME_ORDER.index(own):
                        if (rel, target) in GAME_EXCEPTIONS:
                            used_exceptions.add((rel, target))
                        else:
                            problems.append(f"{rel}:{n}: game/{own} includes {target} from the "
                                            "game folder above")
            elif PLATFORM_HEADER.match(target) and not rel.startswith(PLATFORM_OK):
                problems.append(f"{rel}:{n}: platform header <{target}> outside the platform layer")
    for rel, target in sorted(GAME_EXCEPTIONS.keys() - used_exceptions):
        problems.append(f"{rel}: no longer includes {target}: drop the exception")
    for path, rel in sources(TESTS):
        folder = rel.split("/")[0]
        layer = TEST_LAYER.get(folder)
        if layer is None:
            continue
        for n, kind, target in includes(path):
            top = target.split("/")[0]
            if kind == '"' and top in ALLOWED and top not in ALLOWED[layer]:
                problems.append(f"tests/{rel}:{n}: tests of {layer} include {target} from the "
                                "layer above")
    for p in problems:
        print(p)
    print(f"layers: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

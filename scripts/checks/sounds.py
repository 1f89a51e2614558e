#!/usr/bin/env python3
# The sounds in data/sounds/ and their manifest are what scripts/make_sounds.py writes: a change
# to the generator that was not run, or a hand-edited sound, fails here, naming the file. A clip
# the manifest marks "generated": false (an artist's recording, listed in the generator's
# REPLACED) is left out; the manifest itself is still compared.
import json
import os

import generated


def replaced(out):
    with open(os.path.join(out, "sounds", "sounds.json")) as f:
        clips = json.load(f)["clips"]
    return {os.path.join("sounds", n + ".ogg") for n, c in clips.items() if c.get("generated", True) is False}


generated.compare("make_sounds.py", ("sounds",), replaced, label="sounds")

#!/usr/bin/env python3
# The models and pictures in data/ are what scripts/make_assets.py writes: a change to the
# generator that was not run, or a hand-edited asset, fails here. (Replace an asset with one from
# a modelling tool by teaching the generator to copy it.)
import generated

generated.compare("make_assets.py", ("models", "textures", "icons"), label="assets")

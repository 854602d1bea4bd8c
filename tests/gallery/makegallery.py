#!/usr/bin/env python3
"""Renders the world's models through the engine into a gallery of PNG files.

    python3 tests/gallery/makegallery.py [--home DIR] [--out DIR]

Runs bin/linux/xsceneview on the offscreen driver (build first): the
buildings in rows of four on a grass field, seen from 80 and 160 units as
the game camera sees them, the feedback markers over a house and the
fire visuals, and every level from its game camera (at the
start, under its contamination clouds, and with 90 % of it renatured). The
pictures land in build/gallery/ unless --out says otherwise.
"""
import argparse
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

LIGHT = """new xlightnode light
\tsel light
\t.setposition 150.000000 400.000000 250.000000
\t.setvector "LightDiffuse" 0.750000 0.750000 0.700000 1.000000
\t.setvector "LightAmbient" 0.450000 0.450000 0.450000 1.000000
\tsel ..
new xtransformnode field
\tsel field
\t.setposition 0.000000 -0.050000 0.000000
\t.setscale 400.000000 0.050000 400.000000
\tnew xshapenode s
\t\tsel s
\t\t.setshader "colr" "shaders:plain.fx"
\t\t.setvector "MatDiffuse" 0.45 0.68 0.30 1.000000
\t\t.setmesh "meshes:look/box.xvx2"
\t\t.setgroupindex 0
\t\tsel ..
\tsel ..
"""


def bmp_to_png(src, dst):
    d = open(src, "rb").read()
    off = struct.unpack_from("<I", d, 10)[0]
    w, h = struct.unpack_from("<ii", d, 18)
    bp = struct.unpack_from("<H", d, 28)[0] // 8
    stride = (w * bp + 3) & ~3
    rows = []
    for y in range(abs(h)):
        sy = abs(h) - 1 - y if h > 0 else y
        row = d[off + sy * stride: off + sy * stride + w * bp]
        out = bytearray(w * 3)
        out[0::3], out[1::3], out[2::3] = row[2::bp], row[1::bp], row[0::bp]
        rows.append(b"\0" + bytes(out))

    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xffffffff)
    with open(dst, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, abs(h), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def resource_models(home):
    """The product models and the wrecking ball of data/resource.x, each
    as (name, its node's lines)."""
    text = open(os.path.join(home, "data", "resource.x"), encoding="ascii").read()
    blocks = re.findall(r"^new xtransformnode (\w+)\n(.*?)^\tsel \.\.\n", text, re.S | re.M)
    return [(n, "\n".join(l[1:] for l in b.splitlines()[1:])) for n, b in blocks if not n.startswith("debug_")]


def scene(home, names, spacing, bodies=None):
    text = "# ---\n# $parser:xtclserver$ $class:xtransformnode$\n# ---\n" + LIGHT
    for i, name in enumerate(names):
        if bodies:
            body = bodies[name]
        else:
            body = open(os.path.join(home, "export", "meshes", name), encoding="ascii").read()
        x, z = (i % 4 - 1.5) * spacing, (i // 4 - 0.5) * spacing
        text += "new xtransformnode g%d\n\tsel g%d\n\t.setposition %.3f 0 %.3f\n" % (i, i, x, z)
        text += "\n".join(l for l in body.splitlines() if not l.startswith("#")) + "\n\tsel ..\n"
    return text + "# ---\n# Eof\n"


def view(home, args, shot, log):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    r = subprocess.run([os.path.join(home, "bin", "linux", "xsceneview"), "--frames", "3", "--shot", shot] + args,
                       cwd=home, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    log.write(r.stdout)
    if r.returncode != 0:
        sys.exit("makegallery: xsceneview failed:\n" + r.stdout[-2000:])
    bmp_to_png(shot, shot[:-4] + ".png")
    os.remove(shot)


def n2_body(home, name):
    return "\n".join(l for l in open(os.path.join(home, "export", "meshes", name), encoding="ascii").read().splitlines()
                     if not l.startswith("#"))


def feedback(args, tmp, log):
    """The feedback markers as the game shows them: over a house's roof (the
    top of its box), the aura as a ring of range 18 round it, and each
    fire visual on its own."""
    house = n2_body(args.home, "buildings/wohnhaus_01.n2")
    box = [float(v) for v in re.search(r"\.setlocalbox (.*)", house).group(1).split()]
    top = box[1] + box[4]
    markers = [n for n in ("idle", "task", "sales", "powerout", "strike", "aura")
               if re.search(args.only, "feedback/" + n)]
    bodies = {}
    for n in markers:
        lift, scale = (0.25, 36.0) if n == "aura" else (top, 1.0)
        bodies[n] = (house + "\nnew xtransformnode fb\n\tsel fb\n\t.setposition 0 %.3f 0\n"
                     "\t.setscale %.3f 1 %.3f\n" % (lift, scale, scale)
                     + n2_body(args.home, "feedback/%s.n2" % n) + "\n\tsel ..")
    fires = sorted(os.path.relpath(p, os.path.join(args.home, "export", "meshes"))
                   for p in glob.glob(os.path.join(args.home, "export", "meshes", "feedback", "fire_*.n2")))
    fires = [n for n in fires if re.search(args.only, n)]
    pages = [("feedback_markers", markers, bodies)] + [
        ("feedback_fire_%02d" % (i // 8), fires[i:i + 8], None) for i in range(0, len(fires), 8)]
    for stem, group, b in pages:
        if not group:
            continue
        path = os.path.join(tmp, "page.x")
        with open(path, "w") as f:
            f.write(scene(args.home, group, 45.0, b))
        with open(os.path.join(args.out, stem + ".txt"), "w") as f:
            f.write("\n".join("%d: %s" % (i, n) for i, n in enumerate(group)) + "\n")
        for dist, (ey, ez) in (("near", (60, 95)), ("far", (120, 170))):
            view(args.home, ["--eye", "0,%d,%d" % (ey, ez), "--look", "0,0,0", path],
                 os.path.join(args.out, "%s_%s.bmp" % (stem, dist)), log)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    home_default = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--home", default=home_default)
    parser.add_argument("--out", default=os.path.join(home_default, "build", "gallery"))
    parser.add_argument("--only", default="", help="a regular expression the object names (and \"levels\" for the level views) must match")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    names = sorted(os.path.relpath(p, os.path.join(args.home, "export", "meshes"))
                   for d in ("buildings", "streets", "bridges")
                   for p in glob.glob(os.path.join(args.home, "export", "meshes", d, "*.n2")))
    names = [n for n in names if re.search(args.only, n)]
    with tempfile.TemporaryDirectory() as tmp, open(os.path.join(args.out, "log.txt"), "w") as log:
        for page in range(0, len(names), 8):
            group = names[page:page + 8]
            path = os.path.join(tmp, "page.x")
            with open(path, "w") as f:
                f.write(scene(args.home, group, 45.0))
            stem = "models_%02d" % (page // 8)
            with open(os.path.join(args.out, stem + ".txt"), "w") as f:
                f.write("\n".join("%d: %s" % (i, n) for i, n in enumerate(group)) + "\n")
            for dist, (ey, ez) in (("near", (60, 95)), ("far", (120, 170))):
                view(args.home, ["--eye", "0,%d,%d" % (ey, ez), "--look", "0,0,0", path],
                     os.path.join(args.out, "%s_%s.bmp" % (stem, dist)), log)
        models = dict(resource_models(args.home))
        picked = [n for n in sorted(models) if re.search(args.only, "resource/" + n)]
        for page in range(0, len(picked), 8):
            group = picked[page:page + 8]
            path = os.path.join(tmp, "page.x")
            with open(path, "w") as f:
                f.write(scene(args.home, group, 12.0, models))
            stem = "resource_%02d" % (page // 8)
            with open(os.path.join(args.out, stem + ".txt"), "w") as f:
                f.write("\n".join("%d: %s" % (i, n) for i, n in enumerate(group)) + "\n")
            view(args.home, ["--eye", "0,14,26", "--look", "0,1,0", path],
                 os.path.join(args.out, stem + ".bmp"), log)
        feedback(args, tmp, log)
        if re.search(args.only, "levels"):
            for level in sorted(os.listdir(os.path.join(args.home, "levels"))):
                if os.path.isfile(os.path.join(args.home, "levels", level, "level.x")) or level.startswith("testlevel"):
                    # At the start the contamination clouds hang over the
                    # level; with most of the land renatured they are gone.
                    for percent, suffix in ((0, ""), (90, "_renatured")):
                        view(args.home, ["--level", level, "--renaturation", str(percent)],
                             os.path.join(args.out, "level_%s%s.bmp" % (level, suffix)), log)


if __name__ == "__main__":
    main()

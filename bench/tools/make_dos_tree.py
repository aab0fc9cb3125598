#!/usr/bin/env python3
"""Builds the trees the DOS walk benchmark reads, once; a finished tree is
marked by a file named .complete-200 and reused.

  tree/    200 directories with the root (10 at the top, 19 below each but
           the last, which has 18) holding 1,000,000
           files: long, spaced, dotted, mixed-case and some non-ASCII names,
           one file in eight with a sparse size up to 4 GiB.
  wide/    one directory of 200,000 long names.
  chain/   150 directories nested in one another, each holding 3,000 files.

With --huge N PATH it builds only PATH: N empty files given sizes with
ftruncate, 1,000 to a directory, 100 directories to a parent; marked by
.complete.

With --dirs D N PATH it builds only PATH: D directories below it (the
root's children each holding 999 more) and N files dealt over them in turn,
names as in tree/ and each one twice, in two directories; marked by
.complete.
"""
import os
import shutil
import random
import sys

FILES = 1_000_000
WIDE = 200_000
SHAPES = [
    "Quarterly Report {i:06d}.docx", "img_{i:06d}.JPG", "notes.{i:06d}.tar.gz",
    ".hidden config {i:06d}", "R\u00e9sum\u00e9 {i:06d}.pdf", "MiXeD CaSe File {i:06d}.TxT",
    "f{i:06d}.c", "a.b.c.d.{i:06d}", "README{i:06d}", "Ma\u00f1ana y {i:06d} m\u00e1s.txt",
]


def make_file(path, rng):
    fd = os.open(path, os.O_CREAT | os.O_WRONLY, 0o644)
    if rng.random() < 0.125:
        os.ftruncate(fd, rng.randrange(1, 1 << 32))
    os.close(fd)


def make_tree(root, rng):
    dirs = []
    for top in range(10):
        t = os.path.join(root, f"Top Level {top:02d}")
        os.mkdir(t)
        dirs.append(t)
        for sub in range(19 if top < 9 else 18):
            d = os.path.join(t, f"sub.dir {sub:02d} Long Name")
            os.mkdir(d)
            dirs.append(d)
    for i in range(FILES):
        name = SHAPES[i % len(SHAPES)].format(i=i)
        make_file(os.path.join(dirs[i % len(dirs)], name), rng)


def make_wide(root, rng):
    for i in range(WIDE):
        name = f"A rather long file name in one big directory, number {i:07d}.data"
        make_file(os.path.join(root, name), rng)


CHAIN_DEPTH = 150
CHAIN_FILES = 3_000


def make_chain(root, rng):
    d = root
    for level in range(CHAIN_DEPTH):
        d = os.path.join(d, f"level {level:03d} of the chain")
        os.mkdir(d)
        for i in range(CHAIN_FILES):
            make_file(os.path.join(d, f"chain file {i:05d}.dat"), rng)


def build(path, maker, marker=".complete-200"):
    """Makes the tree at path with maker(path, rng) once; a finished tree is
    marked by the file marker and kept, a half-made one made again."""
    if os.path.exists(os.path.join(path, marker)):
        return
    if os.path.exists(path):
        shutil.rmtree(path)
    os.makedirs(path)
    maker(path, random.Random(1991))
    open(os.path.join(path, marker), "w").close()


def make_huge(root, rng, count):
    for i in range(count):
        if i % 1000 == 0:
            d = os.path.join(root, f"group {i // 100_000:04d}", f"dir {i // 1000 % 100:02d}")
            os.makedirs(d, exist_ok=True)
        fd = os.open(os.path.join(d, f"file {i:08d}.bin"), os.O_CREAT | os.O_WRONLY, 0o644)
        os.ftruncate(fd, rng.randrange(0, 1 << 20))
        os.close(fd)


def make_dirs(root, rng, ndirs, count):
    dirs = []
    for n in range(ndirs):
        if n % 1000 == 0:
            parent = os.path.join(root, f"Branch {n // 1000:03d} of the tree")
            d = parent
        else:
            d = os.path.join(parent, f"leaf.dir {n % 1000:03d}")
        os.mkdir(d)
        dirs.append(d)
    # Files i and i + 10 of each block of 20 share a name and go to two
    # neighbouring directories, so half the names have a twin for F3.
    for i in range(count):
        name = SHAPES[i % len(SHAPES)].format(i=i // 20 * 10 + i % 10)
        make_file(os.path.join(dirs[i % len(dirs)], name), rng)


if __name__ == "__main__":
    if sys.argv[1] == "--huge":
        count = int(sys.argv[2])
        build(sys.argv[3], lambda root, rng: make_huge(root, rng, count), ".complete")
        sys.exit(0)
    if sys.argv[1] == "--dirs":
        ndirs, count = int(sys.argv[2]), int(sys.argv[3])
        build(sys.argv[4], lambda root, rng: make_dirs(root, rng, ndirs, count), ".complete")
        sys.exit(0)
    base = sys.argv[1]
    build(os.path.join(base, "tree"), make_tree)
    build(os.path.join(base, "wide"), make_wide)
    build(os.path.join(base, "chain"), make_chain)

#!/usr/bin/env python3
"""Runs clang's thread-safety analysis over every C++ translation unit of a configured build tree,
so that an access to state without the lock that guards it (platform/base/AnalyseThreads.h) fails
CI whatever compiler builds the program.

The commands come from the build tree's compile_commands.json (written at configure time, with the
batched sources and the precompiled headers' texts: nothing needs to be built first). Each one is
run again by clang with -fsyntax-only: no object, no link. Of its options only those that say
what the source means are kept (definitions, include folders, language level); the compiler's
warnings are all off but the analysis, whose findings are errors. The precompiled header of g++
(a .gch beside the header) means nothing to clang: a header given by -include is included as text,
through a copy that has no .gch beside it.

Only the units that reach the lock types' header (platform/base/AnalyseThreads.h) through their
own include lines or a forced -include are analysed: a unit that never sees an annotation has
nothing the analysis could find, and parsing the others again cost the most (370 units of which
about a third reach it). --all analyses every unit.

Prints the errors of every unit that fails and exits with 1 when one does.
Usage: scripts/check-thread-safety.py <build tree> [--clang clang++-14] [-j N] [--all]
                                     [--only SOURCE...]
(--only: the units that are, or whose batch includes, one of the sources given)
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

# The options of a compile command that do not change what the source means, with the number of
# arguments that follow each.
DROPPED_WITH_ARGUMENT = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD", "-pipe"}
DROPPED_PREFIXES = ("-W", "-fsanitize", "-fno-sanitize", "-g", "-O", "-fdiagnostics-color",
                    "-fno-omit-frame-pointer", "-no-pie", "-fuse-ld")
ANALYSIS = ["-fsyntax-only", "-Wno-everything", "-Wthread-safety", "-Werror=thread-safety"]
CXX_SUFFIXES = (".cpp", ".cc", ".cxx", ".c++")


def clang_command(entry, clang, copies):
    """The entry's command for the analysis, or None for a unit that is not C++."""
    if not entry["file"].endswith(CXX_SUFFIXES):
        return None
    # The resources compiled into C++ by the build (Qt's rcc) hold no code of ours and exist only
    # once built.
    if not os.path.exists(os.path.join(entry.get("directory", "."), entry["file"])):
        return None
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command = [clang]
    i = 1
    while i < len(words):
        word = words[i]
        if word in DROPPED_WITH_ARGUMENT:
            i += 2
            continue
        if word in DROPPED or word.startswith(DROPPED_PREFIXES) or word == entry["file"]:
            i += 1
            continue
        if word == "-include" and i + 1 < len(words):
            command += ["-include", header_without_pch(words[i + 1], copies)]
            i += 2
            continue
        command.append(word)
        i += 1
    return command + ANALYSIS + [entry["file"]]


def header_without_pch(header, copies):
    """A copy of the header's text, with no precompiled form beside it (the build may make one
    while the pass runs)."""
    if header not in copies["made"]:
        with open(header, "rb") as f:
            text = f.read()
        name = hashlib.sha1(header.encode()).hexdigest()[:16] + ".hxx"
        path = os.path.join(copies["folder"], name)
        with open(path, "wb") as f:
            f.write(text)
        copies["made"][header] = path
    return copies["made"][header]


LOCK_HEADER = "AnalyseThreads.h"
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


class IncludeGraph:
    """Whether a file reaches the lock types' header through its quoted include lines, each
    resolved as the compiler does (the including file's folder, then the -I folders)."""

    def __init__(self):
        self.reaches = {}

    def reach(self, path, folders):
        path = os.path.normpath(path)
        if os.path.basename(path) == LOCK_HEADER:
            return True
        if path in self.reaches:
            return self.reaches[path]
        self.reaches[path] = False  # a cycle of includes adds nothing
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            return False
        found = False
        for name in INCLUDE_LINE.findall(text):
            for folder in [os.path.dirname(path), *folders]:
                candidate = os.path.join(folder, name)
                if os.path.isfile(candidate):
                    found = self.reach(candidate, folders)
                    break
            if found:
                break
        self.reaches[path] = found
        return found


def unit_reaches_locks(entry, graph):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    directory = entry.get("directory", ".")
    folders, forced = [], []
    for i, word in enumerate(words):
        if word.startswith("-I") and len(word) > 2:
            folders.append(os.path.join(directory, word[2:]))
        elif word in ("-I", "-isystem", "-iquote") and i + 1 < len(words):
            folders.append(os.path.join(directory, words[i + 1]))
        elif word == "-include" and i + 1 < len(words):
            forced.append(os.path.join(directory, words[i + 1]))
    source = os.path.join(directory, entry["file"])
    return any(graph.reach(f, folders) for f in [*forced, source])


def names_one_of(entry, sources):
    """Whether the unit is one of the sources (by the end of its path), or a batch including one."""
    path = os.path.join(entry.get("directory", "."), entry["file"])
    if any(path.endswith("/" + s.lstrip("./")) for s in sources):
        return True
    if "/Unity/" not in path:
        return False
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    return any("/" + s.lstrip("./") + '"' in text for s in sources)


def analyse(entry, command):
    result = subprocess.run(command, cwd=entry.get("directory", "."), capture_output=True,
                            text=True)
    return entry["file"], result.returncode, result.stdout + result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--clang", default=os.environ.get("VELMO_CLANGXX", "clang++-14"))
    parser.add_argument("-j", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--only", nargs="*", default=None)
    parser.add_argument("--all", action="store_true")
    args = parser.parse_args()
    if shutil.which(args.clang) is None:
        print(f"check-thread-safety: no {args.clang}: install clang-14 (scripts/install-deps.sh)")
        return 1
    database = os.path.join(args.build, "compile_commands.json")
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    folder = os.path.join(os.path.abspath(args.build), "analyse-threads")
    os.makedirs(folder, exist_ok=True)
    copies = {"folder": folder, "made": {}}
    graph = IncludeGraph()
    work = []
    for entry in entries:
        command = clang_command(entry, args.clang, copies)
        if command is None or (args.only is not None and not names_one_of(entry, args.only)):
            continue
        if args.all or unit_reaches_locks(entry, graph):
            work.append((entry, command))
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        for source, code, output in pool.map(lambda w: analyse(*w), work):
            if code != 0:
                failed.append(source)
                print(output, end="")
    if failed:
        print(f"check-thread-safety: {len(failed)} of {len(work)} unit(s) fail clang's "
              f"thread-safety analysis: {', '.join(sorted(failed))}")
        return 1
    print(f"check-thread-safety: {len(work)} unit(s) pass clang's thread-safety analysis")
    return 0


if __name__ == "__main__":
    sys.exit(main())

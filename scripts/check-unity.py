#!/usr/bin/env python3
"""Keeps the build's batches of files from breaking: no two files of one batched target name the
same file-local thing, and each such target compiles as one unit.

The build compiles a library's or test executable's files in batches, each batch one unit
(VELMO_UNITY, cmake/Velmo.cmake): what a file keeps to itself (an anonymous namespace, a static
function, a namespace-scope constant, a type of its own, a macro) meets what the other files of
its batch keep. Two files that declare the same such name build only while they fall in different
batches, and a file added or removed elsewhere in the folder moves the batches' edges: a file
nobody touched breaks, or a call finds the other file's overload without a word. Two checks:

- names: every file-local name of a target's .cpp files (anonymous namespaces, static functions
  and variables, constants and types at namespace scope, unscoped enumerators there, macros not
  undefined) is declared by one file only; a constant two files need lives in one header. Read from
  the sources, in a second or two.
- one unit (unless --names-only): every batch of a target that has several, end to end in one unit
  under BUILD/lot-unique/, compiled with the command of its first batch (definitions, warnings as
  errors, precompiled header) and -fsyntax-only: no object, no link. All the files of a target in
  one unit are every batch the target could ever form, so whatever the names check cannot see (a
  macro meeting another file's word, a using directive making a call ambiguous) fails here. A
  target of one batch is that unit already in the build itself. The precompiled headers must be
  built (run it after the build).

The targets and their files, in the build's order, come from the batch files CMake writes (listed
by the build tree's compile_commands.json). A target that compiles each file alone (SEPARES) has
no batch.

Prints every clash with its files and lines (the compiler's messages for a unit that fails) and
exits with 1 when there is one.
Usage: scripts/check-unity.py <build tree> [--names-only] [-j N] [--only TARGET...] [--times]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

BATCH = re.compile(r"^(.*/CMakeFiles/([^/]+)\.dir)/Unity/unity_(\d+)_cxx\.cxx$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
# The options of a compile command that name its output, with the number of arguments after each.
DROPPED_WITH_ARGUMENT = {"-o": 1, "-MF": 1, "-MT": 1, "-MQ": 1}
DROPPED = {"-c", "-MD", "-MMD"}


def targets_of(entries):
    """Each batched target's name, the command of its first batch, its number of batches and the
    sources of all its batches in the build's order."""
    found = {}
    for entry in entries:
        path = os.path.join(entry.get("directory", "."), entry["file"])
        m = BATCH.match(path)
        if m:
            found.setdefault(m.group(2), {})[int(m.group(3))] = (entry, path)
    targets = []
    for name, batches in sorted(found.items()):
        sources = []
        for number in sorted(batches):
            with open(batches[number][1], encoding="utf-8") as f:
                sources += INCLUDE.findall(f.read())
        targets.append((name, batches[min(batches)][0], len(batches), sources))
    return targets


# ---- names ------------------------------------------------------------------------------------

COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
TYPE_HEAD = re.compile(
    r"(?:template\s*<.*>\s*)?(class|struct|union|enum(?:\s+class|\s+struct)?)\b\s*"
    r"(?:\[\[[^\]]*\]\]\s*|alignas\s*\([^)]*\)\s*|[A-Z][A-Z0-9_]*(?:\([^)]*\))?\s+)*"
    r"([A-Za-z_]\w*)?(?:\s*final)?(?:\s*:[^:].*)?", re.S)
DECLARED_NAME = re.compile(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*$")
CALLED_NAME = re.compile(r"(~?[A-Za-z_][\w:]*)\s*(?:<[^()]*>)?\s*\(")
MACRO_CASE = re.compile(r"[A-Z][A-Z0-9_]*")
# Names a library imposes on the files that use it, one overload per file-local type.
IMPOSED = {
    "PrintTo": "GoogleTest prints a value of a file's own type by the PrintTo overload of that type",
}


def blanked(text):
    """The text with comments and literals blanked, its line breaks kept."""
    return COMMENT_OR_LITERAL.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def without_preprocessor(code):
    """The code with its directive lines blanked (continuations included), and the macros it
    defines and does not undefine, with their lines."""
    lines = code.split("\n")
    defined, undefined = {}, set()
    continued = False
    for number, line in enumerate(lines):
        if continued or re.match(r"\s*#", line):
            m = re.match(r"\s*#\s*(define|undef)\s+(\w+)", line) if not continued else None
            if m and m.group(1) == "define":
                defined.setdefault(m.group(2), number + 1)
            elif m:
                undefined.add(m.group(2))
            continued = line.rstrip().endswith("\\")
            lines[number] = ""
    macros = [(name, line) for name, line in defined.items() if name not in undefined]
    return "\n".join(lines), macros


def matching_brace(code, i):
    """The position after the brace that closes the one at i."""
    depth = 0
    for j in range(i, len(code)):
        if code[j] == "{":
            depth += 1
        elif code[j] == "}":
            depth -= 1
            if depth == 0:
                return j + 1
    return len(code)


def strip_groups(text, opening, closing):
    """The text without its (nested) groups of the given brackets."""
    out, depth = [], 0
    for c in text:
        if c == opening:
            depth += 1
        elif c == closing and depth:
            depth -= 1
        elif not depth:
            out.append(c)
    return "".join(out)


def enumerators(body):
    names = []
    for item in strip_groups(strip_groups(body, "(", ")"), "{", "}").split(","):
        m = re.match(r"\s*([A-Za-z_]\w*)", item)
        if m:
            names.append(m.group(1))
    return names


def file_local_names(text):
    """The names a .cpp file keeps to itself, each (scope, name, line, kind): the scope is the
    named namespaces around it ("" for the global one), where another file's name would meet it."""
    code, macros = without_preprocessor(blanked(text))
    found = [("#", name, line, "macro") for name, line in macros]
    stack = []  # one entry per open namespace: its name, or None for an anonymous one

    def line_of(position):
        return code.count("\n", 0, position) + 1

    def scope():
        return "::".join(n for n in stack if n)

    declared = []  # every name at namespace scope, with whether it is file-local
    opened, directives = set(), set()

    def add(name, position, kind, local):
        if name and not MACRO_CASE.fullmatch(name) and name != "operator" and name not in IMPOSED:
            declared.append((scope(), name, line_of(position), kind, local))

    i, start = 0, 0
    after_type = None  # after a type's body: whether the variables declared with it are local
    while i < len(code):
        c = code[i]
        if c not in ";{}":
            i += 1
            continue
        raw = code[start:i]
        head = " ".join(raw.split())
        position = start + len(raw) - len(raw.lstrip())
        in_anonymous = None in stack
        if c == "}":
            if stack:
                stack.pop()
            start = i = i + 1
            continue
        if c == "{" and re.fullmatch(r"(?:inline\s+)?namespace(?:\s+([\w:]+))?", head):
            stack.append(re.fullmatch(r"(?:inline\s+)?namespace(?:\s+([\w:]+))?", head).group(1))
            opened.add(scope())
            start = i = i + 1
            continue
        directive = re.fullmatch(r"using\s+namespace\s+:*([\w:]+)", head) if c == ";" else None
        if directive and not stack:
            directives.add(directive.group(1))
        if c == "{" and re.fullmatch(r'extern\s*', head):  # extern "C" (its literal blanked)
            stack.append("")
            start = i = i + 1
            continue
        words = head.split("=", 1)[0]
        static = bool(re.match(r"(?:inline\s+|constexpr\s+)*static\b", head))
        constant = bool(re.match(r"(?:static\s+|inline\s+)*(?:constexpr|const)\b", head)) and \
            not head.startswith(("extern", "inline"))
        m = TYPE_HEAD.fullmatch(head) if c == "{" else None
        if m:
            # A type of its own: file-local in an anonymous namespace, and an ODR breach anywhere
            # else if another file defines the same; an unscoped enum's enumerators are names of
            # the scope around it.
            end = matching_brace(code, i)
            add(m.group(2), position, "type", True)
            if m.group(1) == "enum":
                for name in enumerators(code[i + 1:end - 1]):
                    add(name, position, "enumerator", True)
            # What follows the body up to its ";" declares variables of that type.
            after_type = in_anonymous or static
            start = i = end
            continue
        if c == "{":
            end = matching_brace(code, i)
            operator = re.search(r"\boperator\b", head)
            if "(" not in head or ("=" in strip_groups(head, "(", ")") and not operator):
                # A braced initializer, or a lambda's body in one: the declaration goes on to
                # its ";".
                i = end
                continue
            called = CALLED_NAME.search(strip_groups(head, "<", ">") if "<" in head else head)
            if called and "::" not in called.group(1):
                add(called.group(1), position, "function", in_anonymous or static)
            start = i = end
            continue
        # A declaration that ends with ";".
        if after_type is not None:
            named = DECLARED_NAME.search(strip_groups(words, "{", "}").strip())
            if named:
                add(named.group(1), position, "variable", after_type)
            after_type = None
        elif head and not re.match(r"(?:using\s+namespace|friend|static_assert|template\b)", head):
            alias = re.match(r"using\s+(\w+)\s*=", head)
            if alias:
                add(alias.group(1), position, "alias", in_anonymous)
            elif head.startswith("typedef"):
                named = DECLARED_NAME.search(strip_groups(head, "(", ")"))
                add(named.group(1) if named else None, position, "alias", in_anonymous)
            elif not head.startswith(("using", "extern")) and \
                    re.search(r"\)\s*(?:const|noexcept|override|final|\s)*$", words):
                called = CALLED_NAME.search(words)
                if called and "::" not in called.group(1):
                    add(called.group(1), position, "function", in_anonymous or static)
            elif not head.startswith(("using", "extern")):
                declarator = strip_groups(strip_groups(words, "{", "}"), "(", ")").strip()
                named = DECLARED_NAME.search(declarator)
                if named and "::" not in declarator.rsplit(" ", 1)[-1]:
                    add(named.group(1), position, "variable", in_anonymous or static or constant)
        start = i = i + 1
    for scope_, name, line, kind, local in declared:
        if local:
            found.append((scope_, name, line, kind))
        # A file that opens a namespace and then uses it at file scope puts every name of it in
        # the global scope of the files after it in its batch.
        if scope_ in directives and scope_ in opened:
            found.append(("", name, line, f"{kind} of {scope_}, by its using directive"))
    return found


def name_clashes(targets, root_of):
    """Every file-local name two files of one target declare, with both places."""
    clashes = []
    for name, _, _, sources in targets:
        owners = {}
        for source in sources:
            path = root_of(source)
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                continue
            seen = set()
            for scope, local, line, kind in file_local_names(text):
                key = (scope, local)
                if key in seen:
                    continue  # overloads or a redeclaration within one file
                seen.add(key)
                owners.setdefault(key, []).append((source, line, kind))
        for (scope, local), places in sorted(owners.items()):
            if len(places) > 1:
                qualified = f"{scope}::{local}" if scope and scope != "#" else local
                where = ", ".join(f"{s}:{line} ({kind})" for s, line, kind in places)
                clashes.append(f"{name}: {qualified} is declared file-locally by {len(places)} "
                               f"files: {where}")
    return clashes


# ---- one unit ---------------------------------------------------------------------------------

def command_of(entry, unit):
    """The batch's command for the whole target's unit, syntax only."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    command, i = [], 0
    while i < len(words):
        word = words[i]
        if word in DROPPED_WITH_ARGUMENT:
            i += 1 + DROPPED_WITH_ARGUMENT[word]
            continue
        if word in DROPPED or word == entry["file"]:
            i += 1
            continue
        command.append(word)
        i += 1
    return command + ["-fsyntax-only", unit]


def write_unit(folder, name, sources):
    """The unit of every source of the target, rewritten only when its text changes."""
    text = f"/* every batch of {name}, end to end (scripts/check-unity.py) */\n"
    text += "".join(f'#include "{s}"\n' for s in sources)
    path = os.path.join(folder, name + ".cxx")
    if not os.path.isfile(path) or open(path, encoding="utf-8").read() != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return path


def compile_unit(entry, command):
    start = time.monotonic()
    result = subprocess.run(command, cwd=entry.get("directory", "."), capture_output=True,
                            text=True)
    return result.returncode, result.stdout + result.stderr, time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--names-only", action="store_true", help="no compilation")
    parser.add_argument("-j", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--only", nargs="*", default=None, help="these targets only")
    parser.add_argument("--times", action="store_true", help="each unit's compile time")
    args = parser.parse_args()
    with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as f:
        targets = [t for t in targets_of(json.load(f))
                   if args.only is None or t[0] in args.only]
    failed = []
    clashes = name_clashes(targets, lambda source: source)
    for clash in clashes:
        print(clash)
    if clashes:
        failed.append(f"{len(clashes)} file-local name(s) declared by several files of a target")
    if not args.names_only:
        folder = os.path.join(os.path.abspath(args.build), "lot-unique")
        os.makedirs(folder, exist_ok=True)
        work = [(name, entry, command_of(entry, write_unit(folder, name, sources)))
                for name, entry, batches, sources in targets if batches > 1]
        broken = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
            for (name, _, _), (code, output, seconds) in zip(
                    work, pool.map(lambda w: compile_unit(w[1], w[2]), work)):
                if args.times:
                    print(f"check-unity: {name} as one unit: {seconds:.1f} s")
                if code != 0:
                    broken.append(name)
                    print(output, end="")
        if broken:
            failed.append(f"{len(broken)} of {len(work)} target(s) of several batches do not "
                          f"compile as one unit: {', '.join(broken)}")
    if failed:
        print("check-unity: " + "; ".join(failed))
        return 1
    print(f"check-unity: the file-local names of {len(targets)} batched target(s) are their "
          f"files' own" + ("" if args.names_only else ", and those of several batches compile "
                           "as one unit"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

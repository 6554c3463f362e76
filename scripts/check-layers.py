#!/usr/bin/env python3
"""Checks the folder tiers listed in cmake/tiers.txt (quoted by docs/architecture.md).

A folder uses only folders of its own tier or of earlier ones, both in its sources (the project's
own `#include "folder/..."` lines) and in its CMake dependencies (the project targets named by
velmo_library DEPS and target_link_libraries). Libraries of one tier may use each other, but
never in a cycle. tools/ may use any library; tests/, bench/ and fuzz/ may use anything; no
library uses tests/, tools/, bench/ or fuzz/. A library also links, itself, every project library
whose headers it includes (not only through another one), so that its CMake line says what it uses.

Two habits of the tree are checked with the order, as nothing else would keep them:
- a README.md stays a map: at most README_CAP bytes, and no Markdown line (of any .md file) runs
  past MARKDOWN_LINE_MAX characters; records of what was measured go to docs/mesures/;
- the libraries name no standard mutex nor lock outside platform/base: they take TMutex and TVerrou
  of platform/base/AnalyseThreads.h, which clang's thread-safety analysis sees.
The files that do not keep them yet are listed in PENDING_FILE, which only shrinks: a listed file
that keeps them is a breach too, until its line goes.

The code's conventions, each kept here rather than by a comment:
- BANNED: a table of patterns the code does not use (a standard clock where Horloge() is the rule,
  a literal caption where a resource string is, a header included twice), each with its reason,
  the folders where it is allowed and the files allowed it with their own reason;
- a README's "Locks it owns:" line names each lock with the type its file declares, and a
  library's README names no standard mutex or lock (its code may not declare one);
- a library's member fields are F + PascalCase: no camelCase_ declaration but in the files listed
  in FIELDS_PENDING_FILE, which only shrinks.

And one habit of the code: no function of a .cpp file (outside third_party/) runs over
FUNCTION_LINES_MAX lines, from the first line of its signature to its closing brace, but those
listed with their length in LONG_FUNCTIONS_FILE; a listed one may shrink, never grow, and its line
goes once it is cut (or gone). clang-format puts a definition at namespace scope at column 0 and
its closing brace alone at column 0; what a class body defines is indented and is not measured.

Prints every breach with its file and line and exits with 1 when there is one.
Usage: scripts/check-layers.py [root]   (root: the source tree, by default this script's parent)
"""
import os
import re
import sys

# The one list of the folder order, shared with the top CMakeLists.txt and quoted by the map.
TIER_FILE = "cmake/tiers.txt"


def read_tiers(root):
    """The tiers of TIER_FILE (one list of folders per line, earliest first) and the folders
    outside the order (its "free:" line). Comments and blank lines are skipped."""
    tiers, free = [], []
    with open(os.path.join(root, TIER_FILE), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("free:"):
                free.extend(line[len("free:"):].split())
            else:
                tiers.append(line.split())
    return tiers, free


# A folder's README.md is a map of the folder (what it is for, its headers in reading order, its
# threads and locks, its files): this many bytes at most. The one place that says the cap.
README_CAP = 10 * 1024
# The files not moved to the two habits yet, one path a line ("#" comments).
PENDING_FILE = "scripts/habits-pending.txt"
# A Markdown line longer than this is a paragraph nobody wrapped (or a record pasted in a map).
MARKDOWN_LINE_MAX = 600
# The longest function a .cpp file may hold, in lines, its signature and closing brace included.
FUNCTION_LINES_MAX = 150
# The functions over it not cut yet: "<length> <file> <name>" a line ("#" comments).
LONG_FUNCTIONS_FILE = "scripts/fonctions-longues-pending.txt"

TIERS = []
FREE = []
ROOT = "."  # the source tree, set by main()
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CMAKE_CALL = re.compile(r"\b(velmo_library|target_link_libraries)\s*\(([^)]*)\)", re.S)
CMAKE_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "DEPS", "SOURCES_DIR"}


def tier_of(path):
    """The tier index of a path relative to the root, "free" for tools/tests/bench, None when
    the path is not in a tiered folder."""
    parts = path.split("/")
    if parts[0] in FREE:
        return "free"
    for index, tier in enumerate(TIERS):
        for folder in tier:
            f = folder.split("/")
            if parts[: len(f)] == f:
                return index
    return None


def area_of(path):
    """The folder that is one library: platform/x, core/x, security/x, serialisation/x, network/x
    (or one of their sub-folders that has a library of its own), or the top folder (drawing, html,
    ...)."""
    parts = path.split("/")
    if parts[0] in ("platform", "core", "security", "serialisation", "network") and len(parts) > 2:
        # A sub-folder with a CMakeLists.txt of its own (platform/vcl/graphique) is a library too.
        if len(parts) > 3 and os.path.isfile(os.path.join(ROOT, *parts[:3], "CMakeLists.txt")):
            return "/".join(parts[:3])
        return "/".join(parts[:2])
    return parts[0]


def tier_name(index):
    return "/".join(TIERS[index]) if isinstance(index, int) else "tools/tests/bench/fuzz"


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and not d.startswith("build")]
            continue
        dirnames.sort()
        for name in sorted(filenames):
            yield rel_dir + "/" + name


def check_includes(root, breaches, edges, included):
    for rel in source_files(root):
        if not rel.endswith(SOURCE_EXTENSIONS):
            continue
        own = tier_of(rel)
        if own is None or own == "free":
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if "/" not in target or not os.path.exists(os.path.join(root, target)):
                    continue  # a header of the same folder by its bare name, or not the project's
                used = tier_of(target)
                if used is None:
                    continue
                if used != "free" and used <= own and area_of(target) != area_of(rel):
                    included.setdefault(area_of(rel), {}).setdefault(
                        os.path.dirname(target), f"{rel}:{number}")
                if used == "free" or used > own:
                    breaches.append(
                        f"{rel}:{number}: includes {target} ({tier_name(used)} comes after "
                        f"{tier_name(own)})")
                elif area_of(target) != area_of(rel):
                    edges.setdefault(area_of(rel), {}).setdefault(area_of(target), f"{rel}:{number}")


def cmake_targets(root):
    """Every project target and the folder it is built from, and every dependency call."""
    folders = {}
    calls = []
    for rel in source_files(root):
        if not rel.endswith("CMakeLists.txt"):
            continue
        folder = rel[: -len("/CMakeLists.txt")]
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        text_without_comments = re.sub(r"#[^\n]*", "", text)
        for m in CMAKE_CALL.finditer(text_without_comments):
            words = m.group(2).split()
            if not words:
                continue
            line = text_without_comments.count("\n", 0, m.start()) + 1
            if m.group(1) == "velmo_library":
                folders[words[0]] = folder
            calls.append((rel, line, folder, words[0], [w for w in words[1:] if w not in CMAKE_KEYWORDS]))
        for m in re.finditer(r"\badd_(?:library|executable)\s*\(\s*([A-Za-z0-9_]+)", text_without_comments):
            folders.setdefault(m.group(1), folder)
        for m in re.finditer(r"\b(?:velmo_tests|velmo_bench)\s*\(\s*([A-Za-z0-9_]+)", text_without_comments):
            folders.setdefault(m.group(1), folder)
    return folders, calls


def library_of(by_folder, folder):
    """The library built from the folder or from its nearest parent that builds one, or None."""
    while folder:
        if folder in by_folder:
            return by_folder[folder]
        folder = os.path.dirname(folder)
    return None


def check_cmake(root, breaches, edges, included):
    folders, calls = cmake_targets(root)
    libraries = {}  # the first velmo_library of each area, with its CMakeLists.txt
    by_folder = {}  # every velmo_library by the folder it is built from
    linked = {}     # the project targets each area's libraries name themselves
    for rel, line, folder, target, deps in calls:
        if folder.split("/")[0] in FREE:
            continue
        area = area_of(folders.get(target, folder) + "/x")
        if rel.endswith("CMakeLists.txt") and folders.get(target) == folder:
            libraries.setdefault(area, (target, rel))
            by_folder.setdefault(folder, target)
        linked.setdefault(area, set()).update(deps)
    for area, uses in sorted(included.items()):
        if area not in libraries:
            continue
        target, rel = libraries[area]
        # A header belongs to the library of its nearest folder that builds one: a folder split
        # into several libraries (listgrid/grille, listgrid/skinliste, ...) is linked library by
        # library.
        missing = {}
        for used_folder, where in sorted(uses.items()):
            used = library_of(by_folder, used_folder)
            if used is not None and used not in linked.get(area, set()):
                missing.setdefault(used, where)
        for used, where in sorted(missing.items()):
            breaches.append(
                f"{rel}: {target} does not link {used} although {where} includes its headers")
    for rel, line, folder, target, deps in calls:
        own_folder = folders.get(target, folder)
        own = tier_of(own_folder)
        if own is None or own == "free":
            continue
        for dep in deps:
            if dep not in folders:
                continue  # Qt, OpenSSL, ...: not a project target
            used = tier_of(folders[dep])
            if used is None:
                continue
            if used == "free" or used > own:
                breaches.append(
                    f"{rel}:{line}: {target} links {dep} of {folders[dep]} ({tier_name(used)} "
                    f"comes after {tier_name(own)})")
            elif area_of(folders[dep] + "/x") != area_of(own_folder + "/x"):
                edges.setdefault(area_of(own_folder + "/x"), {}).setdefault(
                    area_of(folders[dep] + "/x"), f"{rel}:{line}")


def check_cycles(edges, what, breaches):
    """Folders of one tier may use each other, as long as no folder ends up using itself."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, {})):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt]
                where = ", ".join(edges[a][b] for a, b in zip(cycle, cycle[1:]))
                breaches.append(f"cycle of {what}: {' -> '.join(cycle)} ({where})")
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node)


def check_listed(root, breaches):
    """A top folder that builds something (a CMakeLists.txt in it or below) is named by the tier
    file: otherwise the top CMakeLists.txt would not add it and no rule would hold for it."""
    listed = {folder.split("/")[0] for tier in TIERS for folder in tier} | set(FREE)
    for rel in source_files(root):
        top = rel.split("/")[0]
        if rel.endswith("/CMakeLists.txt") and top not in listed:
            listed.add(top)
            breaches.append(
                f"{rel}: the folder {top}/ is in no tier: add its line to {TIER_FILE} "
                f"(the top CMakeLists.txt and docs/architecture.md read the order there)")


def listed_lines(root, name):
    """The lines of a list of pending exceptions, without comments or blanks, with their numbers."""
    path = os.path.join(root, name)
    if not os.path.isfile(path):
        return
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if line:
                yield number, line


def read_pending(root):
    return {line: number for number, line in listed_lines(root, PENDING_FILE)}


def check_habits(root, breaches):
    """The README cap, the Markdown lines and the locking types, but for the files still listed as
    pending, each of which must still break one of them."""
    found = []
    check_markdown(root, found)
    check_standard_locking(root, found)
    pending = read_pending(root)
    breaking = set()
    for breach in found:
        rel = breach.split(":", 1)[0]
        if rel in pending:
            breaking.add(rel)
        else:
            breaches.append(breach)
    for rel, number in sorted(pending.items(), key=lambda p: p[1]):
        if rel not in breaking:
            breaches.append(
                f"{PENDING_FILE}:{number}: {rel} keeps the READMEs' cap and the locking types "
                f"now (or is gone): remove its line")


def check_markdown(root, breaches):
    """Every README.md within its cap, and no Markdown line past the longest allowed."""
    for rel in source_files(root):
        if not rel.endswith(".md"):
            continue
        path = os.path.join(root, rel)
        if os.path.basename(rel) == "README.md":
            size = os.path.getsize(path)
            if size > README_CAP:
                breaches.append(
                    f"{rel}: {size} bytes, over the cap of {README_CAP} of a README: keep the map "
                    f"(what the folder is for, its headers, threads and files), move the records "
                    f"to docs/mesures/ and the contracts to the headers")
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                length = len(line.rstrip("\n"))
                if length > MARKDOWN_LINE_MAX:
                    breaches.append(
                        f"{rel}:{number}: a Markdown line of {length} characters (at most "
                        f"{MARKDOWN_LINE_MAX}): wrap it")


# The standard mutexes and the standard locks that hold them: the thread-safety analysis sees none
# of them (libstdc++ carries no annotations).
STANDARD_LOCKING = re.compile(
    r"\bstd::(mutex|recursive_mutex|timed_mutex|recursive_timed_mutex|shared_mutex|"
    r"shared_timed_mutex|lock_guard|unique_lock|scoped_lock|shared_lock)\b")
# The folder whose types wrap the standard ones for the analysis.
LOCKING_HOME = "platform/base/"
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)


def check_standard_locking(root, breaches):
    """No library nor tool names a standard mutex or lock outside platform/base (comments and
    strings may): the simulators of tools/ run their servers on threads of their own, and the
    thread-safety pass covers only the locks it is told about."""
    for rel in source_files(root):
        if not rel.endswith(SOURCE_EXTENSIONS) or rel.startswith(LOCKING_HOME):
            continue
        own = tier_of(rel)
        if own is None or rel.startswith("third_party/"):
            continue
        if own == "free" and not rel.startswith("tools/"):
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        # Comments and strings blanked, their line breaks kept so that the line numbers hold.
        code = COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
        for m in STANDARD_LOCKING.finditer(code):
            number = code.count("\n", 0, m.start()) + 1
            breaches.append(
                f"{rel}:{number}: std::{m.group(1)} outside {LOCKING_HOME}: take TMutex and "
                f"TVerrou of platform/base/AnalyseThreads.h, with VELMO_GUARDED_BY on what the "
                f"mutex guards")


# The patterns the code does not use (as Chromium's banned functions and curl's checksrc keep
# theirs): each says what it is, why, the folders where it is allowed, and the files allowed it
# with the reason of each; a listed file that no longer uses it is a breach too, until its line
# goes. A pattern is matched against the code with its comments and literals blanked ("code"), or
# with its comments only ("literals", for what is in a literal: a caption, an included header).
BANNED = [
    {
        "what": "a standard clock",
        "pattern": r"\b(?:steady_clock|system_clock|high_resolution_clock|QElapsedTimer|"
                   r"QDeadlineTimer)\b|\bQDateTime::current(?:DateTime(?:Utc)?|MSecsSinceEpoch)\b",
        "text": "code",
        "reason": "deadlines, waits and times come from Horloge() of platform/base/Horloge.h, "
                  "which a test's clock moves (docs/design/clock.md)",
        "allowed": ["platform/base/", "tests/", "tools/", "bench/", "fuzz/"],
        "files": {
            "platform/winhttp/HandlesWinHttp.h":
                "the worker's real clock bounds its processor spin and gathers notifications, never "
                "a time-out a caller set (those run on Horloge()): a test's clock standing still "
                "would keep the worker spinning",
            "network/confighttp/TraitementsConfigClientsHttp.cpp":
                "an idle worker thread outlives the test that made it: its 60 s of idleness "
                "are counted on the real clock, since a test's clock may be destroyed while "
                "the thread still reads it",
            "security/chiffrement/NombreAleatoire.cpp":
                "seeds the generator: a seed, not a time, which a test's clock would make the "
                "same in every process",
        },
    },
    {
        "what": "a literal caption",
        "pattern": r"\b(?:SetCaption|SetHint|SetText|SetTitle|setText|setWindowTitle|setToolTip|"
                   r"setPlaceholderText)\s*\(\s*(?:(?:QStringLiteral|QString::fromUtf8|QString|"
                   r"QLatin1String|tr)\s*\(\s*)?(?:u8|u|L)?\"[^\"\n]*?[^\W\d_][^\"\n]*?[^\W\d_][^\"\n]*\"",
        "text": "literals",
        "reason": "a text the user reads is a resource string (RESOURCESTRING of "
                  "platform/base/ResourceString.h), which the language module translates "
                  "(docs/translation.md); the stand-ins of platform/ show the system's own texts",
        "allowed": ["platform/", "tests/", "tools/", "bench/", "fuzz/"],
        "files": {},
    },
    {
        "what": "a header included twice",
        "pattern": r"^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"\n]+[>\"])"
                   r"(?=(?:.*\n)*?[ \t]*#[ \t]*include[ \t]*\1)",
        "text": "literals",
        "reason": "the second line adds nothing, and hides which of the two a change should keep",
        "allowed": [],
        "files": {},
    },
]
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\'', re.S)


def without_comments(text, literals_too):
    """The text with its comments (and its literals too) blanked, its line breaks kept."""
    def blank(m):
        if not literals_too and m.group(0)[0] in "\"'":
            return m.group(0)
        return re.sub(r"[^\n]", " ", m.group(0))
    return COMMENT.sub(blank, text)


def check_banned(root, breaches, banned=None):
    """No banned pattern outside its folders but in the files listed with their reason, and no
    listed file that no longer uses it."""
    banned = BANNED if banned is None else banned
    compiled = [(b, re.compile(b["pattern"], re.M)) for b in banned]
    using = {}
    for rel in source_files(root):
        if not rel.endswith(SOURCE_EXTENSIONS) or rel.startswith("third_party/"):
            continue
        texts = {}
        for rule, pattern in compiled:
            if rel.startswith(tuple(rule["allowed"])):
                continue
            if rule["text"] not in texts:
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    texts[rule["text"]] = without_comments(f.read(), rule["text"] == "code")
            text = texts[rule["text"]]
            for m in pattern.finditer(text):
                if rel in rule["files"]:
                    using.setdefault(rule["what"], set()).add(rel)
                    continue
                number = text.count("\n", 0, m.start()) + 1
                allowed = ", ".join(rule["allowed"]) or "nowhere"
                breaches.append(
                    f"{rel}:{number}: {rule['what']} ({' '.join(m.group(0).split())}): "
                    f"{rule['reason']} (allowed in: {allowed})")
    for rule in banned:
        for rel in sorted(rule["files"]):
            if rel not in using.get(rule["what"], set()):
                breaches.append(
                    f"scripts/check-layers.py: {rel} is allowed {rule['what']} but uses none "
                    f"(or is gone): remove its line from BANNED")


# A README's "Locks it owns:" line (to the end of its paragraph) names each lock as `NAME` (TYPE, `FILE`): FILE, under the
# README's folder, declares NAME of that type.
LOCKS_LINE = "Locks it owns:"
LOCK_ENTRY = re.compile(r"`([^`]+)`\s+\(([^,()`]+),\s+`([^`]+)`\)")


def declared_type(code, name):
    """The type a source declares a variable of that name with, or None."""
    m = re.search(r"(?:^|[;{}])\s*(?:(?:static|mutable|inline|thread_local|constinit)\s+)*"
                  r"(?!(?:return|throw|delete|new|case|else|goto)\b)([\w:]+(?:<[^;<>]*>)?)\s+" +
                  re.escape(name) +
                  r"\s*(?:VELMO_\w+\([^()]*\)\s*)*(?:[;={]|\[)", code, re.M)
    return m.group(1) if m else None


def check_readme_locks(root, breaches):
    """Each README's locks line says what the code declares: every entry's file declares the lock
    with the type the line gives; and a library's README, whose code may not declare a standard
    mutex or lock outside platform/base, names none."""
    for rel in source_files(root):
        if os.path.basename(rel) != "README.md":
            continue
        folder = os.path.dirname(rel)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        own = tier_of(rel)
        if own is not None and own != "free" and not rel.startswith(LOCKING_HOME):
            for m in STANDARD_LOCKING.finditer(text):
                number = text.count("\n", 0, m.start()) + 1
                breaches.append(
                    f"{rel}:{number}: names std::{m.group(1)}, which the folder's code may not "
                    f"declare (TMutex and TVerrou of platform/base/AnalyseThreads.h): name the type "
                    f"the code declares")
        for paragraph in re.finditer(r"(?:^|\n)(" + re.escape(LOCKS_LINE) + r".*?)(?=\n\n|$)",
                                     text, re.S):
            for entry in LOCK_ENTRY.finditer(paragraph.group(1)):
                name, kind, source = entry.group(1), " ".join(entry.group(2).split()), entry.group(3)
                number = text.count("\n", 0, paragraph.start(1) + entry.start()) + 1
                where = f"{rel}:{number}: `{name}` ({kind}, `{source}`)"
                paths = [os.path.join(folder, source)] if os.path.isfile(
                    os.path.join(root, folder, source)) else [
                    p for p in source_files(os.path.join(root, folder))
                    if os.path.basename(p) == os.path.basename(source)]
                paths = [p if p.startswith(folder + "/") else os.path.join(folder, p)
                         for p in paths]
                if not paths:
                    breaches.append(f"{where}: no file {source} under {folder}/")
                    continue
                found = set()
                for path in paths:
                    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                        code = COMMENT_OR_STRING.sub(" ", f.read())
                    found.add(declared_type(code, name.split("::")[-1]))
                found.discard(None)
                if kind not in found:
                    said = f"declares it as {' or '.join(sorted(found))}" if found else \
                        f"declares no {name.split('::')[-1]}"
                    breaches.append(f"{where}: {source} {said}: make the line say what the code "
                                    f"declares")


# A member field of the libraries is F + PascalCase (docs/conventions.md); the older camelCase
# with a trailing underscore is found by its declarations: a type (or its last "*", "&", ">" or
# "]") then the name, then an initializer, a lock annotation or the end of the declaration.
CAMEL_FIELD = re.compile(r"(\w+|(?<!-)>|\])[ \t]*[*&]*[ \t]*\b([a-z][A-Za-z0-9]*_)[ \t]*"
                         r"(?:VELMO_[A-Z_]+\([^()]*\)[ \t]*)?(?=[;={\[])")
NOT_A_TYPE = {"return", "throw", "case", "delete", "else", "goto", "new", "sizeof", "do"}
# The library files whose fields keep the older names, not renamed yet: one path a line.
FIELDS_PENDING_FILE = "scripts/champs-pending.txt"


def check_field_names(root, breaches):
    """No library file declares a name in camelCase with a trailing underscore, but those listed
    in FIELDS_PENDING_FILE, each of which must still declare one."""
    pending = {line: number for number, line in listed_lines(root, FIELDS_PENDING_FILE)}
    declaring = set()
    for rel in source_files(root):
        if not rel.endswith(SOURCE_EXTENSIONS) or rel.startswith("third_party/"):
            continue
        own = tier_of(rel)
        if own is None or own == "free":
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            code = without_comments(f.read(), True)
        for m in CAMEL_FIELD.finditer(code):
            if m.group(1) in NOT_A_TYPE:
                continue
            declaring.add(rel)
            if rel not in pending:
                number = code.count("\n", 0, m.start(2)) + 1
                breaches.append(
                    f"{rel}:{number}: {m.group(2)} is camelCase with a trailing underscore: a "
                    f"member field is F + PascalCase (F{m.group(2)[0].upper()}{m.group(2)[1:-1]}), "
                    f"a local camelCase (docs/conventions.md)")
    for rel, number in sorted(pending.items(), key=lambda p: p[1]):
        if rel not in declaring:
            breaches.append(
                f"{FIELDS_PENDING_FILE}:{number}: {rel} declares no camelCase_ name now (or is "
                f"gone): remove its line")


# The column-0 lines that open no function definition.
NOT_A_FUNCTION = ("namespace", "class ", "struct ", "enum ", "union ", "extern ", "#", "//", "/*",
                  "}", "using ", "typedef ", "template", "static_assert")
# The test macros, named with their arguments: their first word is the same for every test.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST"}


def function_name(signature):
    """The qualified name before the signature's first parenthesis; a test macro with its
    arguments."""
    m = re.search(r"([\w:~]+)\s*\(", signature)
    if not m:
        return signature.strip()
    name = m.group(1)
    if name in TEST_MACROS:
        end = signature.find(")", m.end())
        return re.sub(r"\s+", " ", signature[m.start():end + 1])
    return name


def functions(text):
    """The (first line, length in lines, name) of each function defined at namespace scope."""
    lines = text.split("\n")
    found = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line or line[0].isspace() or line.startswith(NOT_A_FUNCTION) or \
                line.rstrip().endswith(";"):
            i += 1
            continue
        # The signature runs on over indented lines up to the one that opens the body.
        j, signature = i, line
        while not lines[j].rstrip().endswith(("{", ";")) and j + 1 < len(lines) and \
                (lines[j + 1][:1].isspace() or not lines[j + 1]):
            j += 1
            signature += " " + lines[j].strip()
        if not lines[j].rstrip().endswith("{") or "(" not in signature:
            i = j + 1
            continue
        k = j + 1
        while k < len(lines) and not lines[k].startswith("}"):
            k += 1
        # A closing brace followed by a semicolon ends a variable's initializer, not a function.
        if k < len(lines) and not lines[k].startswith("};"):
            found.append((i + 1, k - i + 1, function_name(signature)))
        i = k + 1
    return found


def read_long_functions(root):
    listed = {}
    for number, line in listed_lines(root, LONG_FUNCTIONS_FILE):
        length, rel, name = line.split(maxsplit=2)
        listed[(rel, name)] = (int(length), number)
    return listed


def check_function_lengths(root, breaches):
    """No function over FUNCTION_LINES_MAX lines but the listed ones, none past its listed
    length, and no line left for a function cut or gone."""
    listed = read_long_functions(root)
    seen = set()
    for rel in source_files(root):
        if not rel.endswith(".cpp") or rel.startswith("third_party/"):
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for first, length, name in functions(text):
            if length <= FUNCTION_LINES_MAX:
                continue
            key = (rel, name)
            seen.add(key)
            if key not in listed:
                breaches.append(
                    f"{rel}:{first}: {name} runs over {length} lines (at most "
                    f"{FUNCTION_LINES_MAX}): cut it into named steps")
            elif length > listed[key][0]:
                breaches.append(
                    f"{rel}:{first}: {name} grew to {length} lines, past the {listed[key][0]} of "
                    f"{LONG_FUNCTIONS_FILE}:{listed[key][1]}: cut it instead")
    for (rel, name), (length, number) in sorted(listed.items(), key=lambda p: p[1][1]):
        if (rel, name) not in seen:
            breaches.append(
                f"{LONG_FUNCTIONS_FILE}:{number}: {rel} {name} is within {FUNCTION_LINES_MAX} "
                f"lines now (or is gone): remove its line")


def main():
    global ROOT
    root = ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    tiers, free = read_tiers(root)
    TIERS[:] = tiers
    FREE[:] = free
    breaches = []
    check_listed(root, breaches)
    include_edges, link_edges, included = {}, {}, {}
    check_includes(root, breaches, include_edges, included)
    check_cmake(root, breaches, link_edges, included)
    check_cycles(include_edges, "includes", breaches)
    check_cycles(link_edges, "CMake dependencies", breaches)
    check_habits(root, breaches)
    check_banned(root, breaches)
    check_readme_locks(root, breaches)
    check_field_names(root, breaches)
    check_function_lengths(root, breaches)
    for b in breaches:
        print(b)
    if breaches:
        print(f"check-layers: {len(breaches)} breach(es) of the folder order of {TIER_FILE}, "
              f"the READMEs' cap, the locking types, the banned patterns, the READMEs' locks, "
              f"the fields' names or the functions' length")
        return 1
    print("check-layers: folder order respected")
    return 0


if __name__ == "__main__":
    sys.exit(main())

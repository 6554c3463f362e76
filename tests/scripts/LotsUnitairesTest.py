#!/usr/bin/env python3
"""The check of the build's batches (scripts/check-unity.py) refuses two files of one target that
name the same file-local thing, wherever the batches' edges fall: the same constant, type or static
function, an overload another file's call could pick up without a word, the names a file's own
namespace spreads with its using directive; it compiles a target of several batches as one unit,
which finds what the names alone do not (a macro meeting another file's word); and it passes on a
sound tree written as CMake writes the batches, without compiling a target of one batch.
Exits 77 (skipped) without a C++ compiler.

Usage: LotsUnitairesTest.py <source root>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

RACINE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                         os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(RACINE, "scripts", "check-unity.py")
COMPILATEUR = shutil.which("c++") or shutil.which("g++")

# A library of four files in two batches, and a test executable of one batch.
SAIN = {
    "lib/Alpha.cpp": "namespace {\nconstexpr int TailleAlpha = 3;\nint DoublerAlpha(int a) "
                     "{ return 2 * a; }\n}  // namespace\nint Alpha() { return DoublerAlpha("
                     "TailleAlpha); }\n",
    "lib/Beta.cpp": "static int DoublerBeta(int a) { return 2 * a; }\nint Beta() { return "
                    "DoublerBeta(4); }\n",
    "lib/Gamma.cpp": "namespace gamma {\nnamespace {\nstruct TEtat { int N = 0; };\n}  // "
                     "namespace\nint Gamma() { return TEtat{}.N; }\n}  // namespace gamma\n",
    # Overloads within one file, and a name of its own namespace that another file's local name
    # bears elsewhere in the global scope: no clash.
    "lib/Delta.cpp": "namespace delta {\nint TailleAlpha() { return 1; }\n}  // namespace delta\n"
                     "namespace {\nint Un(int a) { return a; }\nint Un(double a) { return int(a); }"
                     "\n}  // namespace\nint Delta() { return Un(1) + Un(2.0) + "
                     "delta::TailleAlpha(); }\n",
    # GoogleTest's printer is one overload per file-local type, in every file that has one.
    "tests/UnTest.cpp": "#include <ostream>\nnamespace {\nstruct TCasUn {};\nvoid PrintTo(const "
                        "TCasUn &, std::ostream *) {}\nconstexpr int TailleAlpha = 5;\n}  // "
                        "namespace\nint UnTest() { return TailleAlpha; }\n",
    "tests/DeuxTest.cpp": "#include <ostream>\nnamespace {\nstruct TCasDeux {};\nvoid PrintTo(const "
                          "TCasDeux &, std::ostream *) {}\n}  // namespace\n",
}
LOTS = {"lib": [["Alpha.cpp", "Beta.cpp"], ["Gamma.cpp", "Delta.cpp"]],
        "tests": [["UnTest.cpp", "DeuxTest.cpp"]]}

# Each case plants a clash (files replaced) and names what the message must say.
CAS_FAUTIFS = [
    ("meme constante dans deux lots",
     {"lib/Gamma.cpp": "namespace {\nconstexpr int TailleAlpha = 3;\n}  // namespace\nint Gamma() "
                       "{ return TailleAlpha; }\n"},
     ["lib: TailleAlpha", "lib/Alpha.cpp:2", "lib/Gamma.cpp:2", "do not compile as one unit"]),
    # A call of the first file would find the second's overload in one batch, without a word.
    ("surcharge d'une fonction statique d'un autre fichier",
     {"lib/Delta.cpp": "static double DoublerBeta(double a) { return 2 * a; }\n"},
     ["lib: DoublerBeta", "lib/Beta.cpp:1", "lib/Delta.cpp:1"]),
    ("meme type dans un espace anonyme de deux fichiers",
     {"lib/Alpha.cpp": "namespace gamma {\nnamespace {\nstruct TEtat { int M = 0; };\n}  // "
                       "namespace\n}  // namespace gamma\n"},
     ["lib: gamma::TEtat", "lib/Alpha.cpp:3", "lib/Gamma.cpp:3"]),
    ("enumerateur d'une enumeration sans portee",
     {"lib/Beta.cpp": "namespace {\nenum { Rouge, TailleAlpha };\n}  // namespace\n"},
     ["lib: TailleAlpha", "lib/Beta.cpp:2 (enumerator)"]),
    # A file's own namespace used at file scope spreads its names to the files after it.
    ("espace de noms propre repandu par sa directive",
     {"lib/Delta.cpp": "namespace delta {\nint DoublerAlpha(int a) { return a + a; }\n}  // "
                       "namespace delta\nusing namespace delta;\n"},
     ["lib: DoublerAlpha", "lib/Alpha.cpp:3", "lib/Delta.cpp:2", "by its using directive"]),
    ("macro de deux fichiers",
     {"lib/Beta.cpp": "#define VELMO_ESSAI 1\n", "lib/Delta.cpp": "#define VELMO_ESSAI 2\n"},
     ["lib: VELMO_ESSAI", "lib/Beta.cpp:1 (macro)", "lib/Delta.cpp:1 (macro)"]),
    # What the names cannot see: a macro of one file that is another file's word.
    ("macro d'un fichier qui est un mot d'un autre",
     {"lib/Beta.cpp": "#define Un 7\nint Beta() { return Un; }\n"},
     ["Delta.cpp", "do not compile as one unit: lib"]),
]


def ecrire(chemin, texte):
    os.makedirs(os.path.dirname(chemin), exist_ok=True)
    with open(chemin, "w", encoding="utf-8") as f:
        f.write(texte)


class LotsUnitaires(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if COMPILATEUR is None:
            print("no C++ compiler: skipped")
            sys.exit(77)

    def arbre(self, remplacements):
        """A source tree and a build tree whose database lists each target's batches as CMake
        writes them, compiled with warnings as errors."""
        dossier = tempfile.mkdtemp(prefix="lots-unitaires-")
        self.addCleanup(shutil.rmtree, dossier)
        source, build = os.path.join(dossier, "source"), os.path.join(dossier, "build")
        for nom, texte in {**SAIN, **remplacements}.items():
            ecrire(os.path.join(source, nom), texte)
        base = []
        for cible, lots in LOTS.items():
            for numero, fichiers in enumerate(lots):
                lot = os.path.join(build, cible, "CMakeFiles", f"{cible}.dir", "Unity",
                                   f"unity_{numero}_cxx.cxx")
                ecrire(lot, "/* generated by CMake */\n\n" + "".join(
                    f'#include "{os.path.join(source, cible, f)}"\n\n' for f in fichiers))
                base.append({"directory": build, "file": lot,
                             "command": f"{COMPILATEUR} -std=c++20 -Wall -Werror "
                                        f"-Wno-unused-function -o {cible}/lot{numero}.o -c {lot}"})
        ecrire(os.path.join(build, "compile_commands.json"), json.dumps(base))
        return build

    def verifier(self, build, *options):
        resultat = subprocess.run([sys.executable, SCRIPT, build, "-j", "2", "--times", *options],
                                  capture_output=True, text=True)
        return resultat, resultat.stdout.replace(os.path.dirname(build) + "/source/", "")

    def test_arbre_sain_accepte_sans_compiler_la_cible_d_un_lot(self):
        resultat, sortie = self.verifier(self.arbre({}))
        self.assertEqual(resultat.returncode, 0, sortie + resultat.stderr)
        self.assertIn("lib as one unit", sortie)
        self.assertNotIn("tests as one unit", sortie)

    def test_chaque_conflit_refuse_avec_ses_fichiers(self):
        for nom, remplacements, attendus in CAS_FAUTIFS:
            with self.subTest(nom):
                resultat, sortie = self.verifier(self.arbre(remplacements))
                self.assertEqual(resultat.returncode, 1, sortie + resultat.stderr)
                for attendu in attendus:
                    self.assertIn(attendu, sortie)

    def test_noms_seuls_sans_compilation(self):
        # The same clash of names, refused without a compiler's run; a unit that would not
        # compile is not compiled.
        resultat, sortie = self.verifier(self.arbre({
            "lib/Delta.cpp": "static double DoublerBeta(double a) { return 2 * a; }\n",
            "lib/Gamma.cpp": "ceci n'est pas du C++;\n"}), "--names-only")
        self.assertEqual(resultat.returncode, 1, sortie + resultat.stderr)
        self.assertIn("lib: DoublerBeta", sortie)
        self.assertNotIn("as one unit", sortie)


if __name__ == "__main__":
    unittest.main(verbosity=2)

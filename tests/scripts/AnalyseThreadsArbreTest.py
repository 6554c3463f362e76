#!/usr/bin/env python3
"""The whole-tree pass of clang's thread-safety analysis (scripts/check-thread-safety.py) fails on
an access without its lock wherever it is planted (a source, a header brought by the precompiled
header, one unit among several), names the unit, and passes on a sound database written as the
g++ build writes it (its warnings, sanitizers, precompiled header with a .gch beside it), leaving
out a unit that sees no annotation.
Exits 77 (skipped) without clang.

Usage: AnalyseThreadsArbreTest.py <source root>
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
SCRIPT = os.path.join(RACINE, "scripts", "check-thread-safety.py")
CLANG = os.environ.get("VELMO_CLANGXX", "clang++-14")

COMPTE_SAIN = """#pragma once
#include "platform/base/AnalyseThreads.h"
struct TCompte {
  TMutex M;
  int Solde VELMO_GUARDED_BY(M) = 0;
};
"""
COMPTE_FAUTIF = COMPTE_SAIN + "inline int Lire(TCompte &c) { return c.Solde; }\n"

CREDIT_SAIN = """#include "compte.h"
void Crediter(TCompte &c, int n) {
  TVerrou l(c.M);
  c.Solde += n;
}
"""
CREDIT_FAUTIF = """#include "compte.h"
void Crediter(TCompte &c, int n) {
  c.Solde += n;
}
"""
DEBIT = """#include "compte.h"
void Debiter(TCompte &c, int n) {
  TVerrou l(c.M);
  c.Solde -= n;
}
"""

# Reaches the lock types only through two headers found by -I, with no forced header.
RELAIS_SAIN = '#pragma once\n#include "compte.h"\n'
RELAIS_FAUTIF = RELAIS_SAIN + "inline void Vider(TCompte &c) { c.Solde = 0; }\n"
CHAINE = """#include "relais.h"
int Interroger(TCompte &c) {
  TVerrou l(c.M);
  return c.Solde;
}
"""
# Sees no annotation at all: not analysed.
LIBRE = "int Libre(int n) { return n + 1; }\n"

# Each case plants one fault (files replaced) and names the unit the message must name.
CAS_FAUTIFS = [
    ("acces sans verrou dans une source", {"credit.cpp": CREDIT_FAUTIF}, "credit.cpp"),
    # Every unit sees it through the header the precompiled header brings: both are named.
    ("acces sans verrou dans l'en-tete precompile", {"compte.h": COMPTE_FAUTIF}, "debit.cpp"),
    ("acces sans verrou au bout d'une chaine d'en-tetes", {"sous/relais.h": RELAIS_FAUTIF},
     "chaine.cpp"),
]


class AnalyseThreadsArbre(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which(CLANG) is None:
            print(f"no {CLANG}: skipped")
            sys.exit(77)

    def arbre(self, remplacements):
        """A source tree with two units and a build tree whose database compiles them as the g++
        build does, with a precompiled header (and a .gch of g++ beside it) and a resource file
        that only a build would make."""
        dossier = tempfile.mkdtemp(prefix="analyse-threads-")
        self.addCleanup(shutil.rmtree, dossier)
        source = os.path.join(dossier, "source")
        build = os.path.join(dossier, "build")
        os.makedirs(os.path.join(source, "sous"))
        os.makedirs(os.path.join(build, "pch"))
        fichiers = {"compte.h": COMPTE_SAIN, "credit.cpp": CREDIT_SAIN, "debit.cpp": DEBIT,
                    "sous/relais.h": RELAIS_SAIN, "chaine.cpp": CHAINE, "libre.cpp": LIBRE,
                    "naif.c": "int naif(void) { return 0; }\n", **remplacements}
        for nom, texte in fichiers.items():
            with open(os.path.join(source, nom), "w", encoding="utf-8") as f:
                f.write(texte)
        pch = os.path.join(build, "pch", "cmake_pch.hxx")
        with open(pch, "w", encoding="utf-8") as f:
            f.write(f'#include "{os.path.join(source, "compte.h")}"\n')
        with open(pch + ".gch", "wb") as f:
            f.write(b"not a clang precompiled header")
        options = (f"-DQT_NO_KEYWORDS -I{RACINE} -I{source} -g1 -O1 -fPIC "
                   f"-fsanitize=address,undefined -fno-sanitize-recover=undefined "
                   f"-fno-omit-frame-pointer -Wall -Wextra -Wno-subobject-linkage -Werror "
                   f"-std=c++20 -Winvalid-pch -include {pch}")
        base = [
            {"directory": build, "file": os.path.join(source, "credit.cpp"),
             "command": f"/usr/bin/c++ {options} -o credit.o -c {os.path.join(source, 'credit.cpp')}"},
            # The other form of an entry: its arguments listed one by one.
            {"directory": build, "file": os.path.join(source, "debit.cpp"),
             "arguments": ["/usr/bin/c++", *options.split(), "-o", "debit.o", "-c",
                           os.path.join(source, "debit.cpp")]},
            {"directory": build, "file": os.path.join(source, "chaine.cpp"),
             "command": f"/usr/bin/c++ -I{RACINE} -I{source} -I{os.path.join(source, 'sous')} "
                        f"-std=c++20 -o chaine.o -c {os.path.join(source, 'chaine.cpp')}"},
            {"directory": build, "file": os.path.join(source, "libre.cpp"),
             "command": f"/usr/bin/c++ -std=c++20 -o libre.o -c {os.path.join(source, 'libre.cpp')}"},
            {"directory": build, "file": os.path.join(source, "naif.c"),
             "command": f"/usr/bin/cc -o naif.o -c {os.path.join(source, 'naif.c')}"},
            {"directory": build, "file": os.path.join(build, ".rcc", "qrc_images.cpp"),
             "command": f"/usr/bin/c++ {options} -o qrc.o -c {os.path.join(build, '.rcc', 'qrc_images.cpp')}"},
        ]
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(base, f)
        return build

    def verifier(self, build):
        return subprocess.run([sys.executable, SCRIPT, build, "--clang", CLANG, "-j", "2"],
                              capture_output=True, text=True)

    def test_base_saine_acceptee(self):
        resultat = self.verifier(self.arbre({}))
        self.assertEqual(resultat.returncode, 0, resultat.stdout + resultat.stderr)
        self.assertIn("3 unit(s) pass", resultat.stdout)

    def test_chaque_faute_refusee_avec_son_unite(self):
        for nom, remplacements, unite in CAS_FAUTIFS:
            with self.subTest(nom):
                resultat = self.verifier(self.arbre(remplacements))
                self.assertEqual(resultat.returncode, 1, resultat.stdout + resultat.stderr)
                self.assertIn("-Wthread-safety", resultat.stdout)
                self.assertIn(unite, resultat.stdout.splitlines()[-1])


if __name__ == "__main__":
    unittest.main(verbosity=2)

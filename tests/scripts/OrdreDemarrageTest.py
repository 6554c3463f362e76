#!/usr/bin/env python3
"""The check of the start-up list (scripts/ordre-demarrage.py --verifier) counts the sections of
the list that still name a function the build's objects define, a clone's section by its
function's name, and fails below its floor, saying how many remain. Exits 77 (skipped) without a
C++ compiler or nm.

Usage: OrdreDemarrageTest.py <source root>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

RACINE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                         os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(RACINE, "scripts", "ordre-demarrage.py")
COMPILATEUR = shutil.which("c++") or shutil.which("g++")

# Two functions of the build, a clone of one of them, and one renamed since the list was written.
LISTE = """SECTIONS
{
  .text.demarrage :
  {
    *(.text._Z5Gardev)
    *(.text._Z5Restei.part.0)
    *(.text._Z5Restei)
    *(.text._Z7Renommev)
  }
}
INSERT BEFORE .text;
"""


class OrdreDemarrage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if COMPILATEUR is None or shutil.which("nm") is None:
            print("no C++ compiler or nm: skipped")
            sys.exit(77)

    def setUp(self):
        self.dossier = tempfile.mkdtemp(prefix="ordre-demarrage-")
        self.addCleanup(shutil.rmtree, self.dossier)
        source = os.path.join(self.dossier, "a.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write("int Garde() { return 1; }\nint Reste(int a) { return a + 1; }\n")
        os.makedirs(os.path.join(self.dossier, "build", "lib"))
        subprocess.run([COMPILATEUR, "-c", source, "-o",
                        os.path.join(self.dossier, "build", "lib", "a.o")], check=True)
        self.liste = os.path.join(self.dossier, "ordre.ld")
        with open(self.liste, "w", encoding="utf-8") as f:
            f.write(LISTE)

    def verifier(self, seuil):
        return subprocess.run([sys.executable, SCRIPT, "--verifier",
                               os.path.join(self.dossier, "build"), "--script", self.liste,
                               "--seuil", str(seuil)], capture_output=True, text=True)

    def test_sous_le_seuil_echoue_en_disant_combien_restent(self):
        resultat = self.verifier(90)
        self.assertEqual(resultat.returncode, 1, resultat.stdout + resultat.stderr)
        self.assertIn("3 of the 4 sections", resultat.stdout)
        self.assertIn("write it again", resultat.stdout)

    def test_au_seuil_passe(self):
        resultat = self.verifier(75)
        self.assertEqual(resultat.returncode, 0, resultat.stdout + resultat.stderr)
        self.assertIn("3 of the 4 sections", resultat.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""scripts/bancs-avant-apres.py on stand-in programs that write Google Benchmark's JSON: each
figure read as the after tree's targets read it (the median of the repetitions, wall or processor
time, a counter, the benchmark's time unit, the option parts of its name left out), the filter
selecting each benchmark whole, a benchmark a tree has not (none of a line's: the file left
empty), a missing program, and a program that does not end stopped with its children at the
line's limit.

Usage: BancsAvantApresTest.py <source root>
"""
import contextlib
import importlib.util
import io
import json
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

RACINE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                         os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SPEC = importlib.util.spec_from_file_location(
    "bancs_avant_apres", os.path.join(RACINE, "scripts", "bancs-avant-apres.py"))
BANCS = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(BANCS)

# A benchmark program: writes the runs its filter selects, as Google Benchmark does, to the file
# of --benchmark_out (leaving it empty when none is); with a file "<its name>.bloque" beside it,
# starts a child and never ends.
PROGRAMME = """#!{python}
import json, os, re, subprocess, sys, time
moi = os.path.abspath(__file__)
args = dict(a[2:].split("=", 1) for a in sys.argv[1:] if "=" in a)
if os.path.exists(moi + ".bloque"):
    enfant = subprocess.Popen(["sleep", "600"])
    open(moi + ".enfant", "w").write(str(enfant.pid))
    time.sleep(600)
runs = json.load(open(moi + ".runs.json"))
choisis = [r for r in runs if re.search(args["benchmark_filter"], r["name"].rsplit("_", 1)[0]
                                        if r["run_type"] == "aggregate" else r["name"])]
if not choisis:
    open(args["benchmark_out"], "w").close()
    sys.exit(print("Failed to match any benchmarks against regex: " + args["benchmark_filter"],
                   file=sys.stderr))
json.dump({{"benchmarks": choisis}}, open(args["benchmark_out"], "w"))
"""


def repetitions(nom, unite, murs, processeurs, compteurs=None, moyenne_fausse=True):
    """Three repetitions of a benchmark and their aggregates, the mean put far from the median,
    as a run with one slow repetition gives them."""
    runs = []
    for i, (mur, processeur) in enumerate(zip(murs, processeurs)):
        runs.append({"name": nom, "run_name": nom, "run_type": "iteration", "repetition_index": i,
                     "real_time": mur, "cpu_time": processeur, "time_unit": unite,
                     **{k: v[i] for k, v in (compteurs or {}).items()}})
    for agregat in ("mean", "median"):
        choix = (lambda v: sum(v) / len(v) * 3) if agregat == "mean" else (
            lambda v: sorted(v)[len(v) // 2])
        runs.append({"name": nom + "_" + agregat, "run_name": nom, "run_type": "aggregate",
                     "aggregate_name": agregat, "real_time": choix(murs),
                     "cpu_time": choix(processeurs), "time_unit": unite,
                     **{k: choix(v) for k, v in (compteurs or {}).items()}})
    return runs


class BancsAvantApres(unittest.TestCase):
    def setUp(self):
        if shutil.which("taskset") is None:
            self.skipTest("no taskset")
        self.dossier = tempfile.mkdtemp(prefix="bancs-avant-apres-")
        self.addCleanup(shutil.rmtree, self.dossier)
        self.lignes = BANCS.LIGNES
        self.addCleanup(setattr, BANCS, "LIGNES", self.lignes)

    def programme(self, cote, nom, runs, bloque=False):
        dossier = os.path.join(self.dossier, cote, "build-bench", "bench")
        os.makedirs(dossier, exist_ok=True)
        chemin = os.path.join(dossier, nom)
        with open(chemin, "w", encoding="utf-8") as f:
            f.write(PROGRAMME.format(python=sys.executable))
        os.chmod(chemin, 0o755)
        with open(chemin + ".runs.json", "w", encoding="utf-8") as f:
            json.dump(runs, f)
        if bloque:
            open(chemin + ".bloque", "w").close()
        return chemin

    def tableau(self, lignes):
        """The table's rows, by line, as (before, after)."""
        BANCS.LIGNES = tuple(lignes)
        sortie = io.StringIO()
        with contextlib.redirect_stdout(sortie), contextlib.redirect_stderr(io.StringIO()):
            BANCS.main([os.path.join(self.dossier, "avant", "build-bench"),
                        os.path.join(self.dossier, "apres", "build-bench"), "0"])
        rangees = {}
        for texte in sortie.getvalue().splitlines():
            cellules = [c.strip() for c in texte.strip("|").split("|")]
            if texte.startswith("| ") and len(cellules) == 5 and cellules[0] not in ("line", "---"):
                rangees[cellules[0]] = (cellules[1], cellules[2])
        return rangees

    def test_chaque_figure_comme_les_cibles_la_lisent(self):
        http = "Couche/0/3/iterations:3/process_time/real_time"
        reference = "Libcurl/0/iterations:3/process_time/real_time"
        apres = (repetitions(http, "ms", [30, 20, 90], [12, 10, 11])
                 + repetitions(reference, "ms", [10, 10, 10], [5, 5, 5])
                 + repetitions("BM_Extension", "ns", [24.1, 24.0, 99.0], [24.1] * 3)
                 + repetitions("Route/iterations:10/real_time", "ms", [900] * 3, [1] * 3,
                               {"4_certificat_ms": [83.3, 80.0, 300.0]})
                 + repetitions("BM_Retirer<ArbreXi>/1000000/min_time:0.200", "us", [2, 2, 2],
                               [1.5, 1.5, 1.5])
                 + repetitions("BM_Retirer<ArbreAbsl>/1000000/min_time:0.200", "ms",
                               [0.001] * 3, [0.001] * 3))
        self.programme("apres", "bench_a", apres)
        # The before tree: the extension lookup under its older name, no tree erase.
        self.programme("avant", "bench_a",
                       repetitions("BM_AncienneExtension", "us", [0.05] * 3, [0.05] * 3))
        M, F = BANCS.Mesure, BANCS.Figure
        rangees = self.tableau([BANCS.Ligne("a", "bench_a", (
            F(M("Couche/0/3"), M("Libcurl/0"), "≤ 1.15", "wall"),
            F(M("Couche/0/3", processeur=True), M("Libcurl/0", processeur=True), "—", "proc"),
            F(M("BM_Extension", avant="BM_AncienneExtension"), None, "≤ 20 ns"),
            F(M("Route", "4_certificat_ms"), None, "≤ 100 ms", unite="ms"),
            F(M("BM_Retirer<ArbreXi>/1000000", processeur=True),
              M("BM_Retirer<ArbreAbsl>/1000000", processeur=True), "≤ 1.0")))])
        attendu = {
            "bench_a Couche/0/3 / Libcurl/0 (wall)": ("not in this tree", "3"),
            "bench_a Couche/0/3 / Libcurl/0 (proc)": ("not in this tree", "2.2"),
            "bench_a BM_AncienneExtension before, BM_Extension after (names differ)":
                ("50 ns", "24.1 ns"),
            "bench_a Route[4_certificat_ms]": ("not in this tree", "83.3 ms"),
            "bench_a BM_Retirer<ArbreXi>/1000000 / BM_Retirer<ArbreAbsl>/1000000":
                ("not in this tree", "1.5"),
        }
        self.assertEqual(rangees, attendu)

    def test_le_filtre_prend_chaque_banc_entier(self):
        motif = re.compile(BANCS.filtre(["BM_TextOut_TCanvas", "BM_Retirer<ArbreXi>/1000000",
                                         "CoucheRequetes/0/3"]))
        for nom, pris in (("BM_TextOut_TCanvas", True),
                          ("BM_TextOut_TCanvas_TextesNeufs", False),
                          ("BM_Retirer<ArbreXi>/1000000/min_time:0.200", True),
                          ("BM_Retirer<ArbreXi>/100000/min_time:0.200", False),
                          ("CoucheRequetes/0/3/iterations:3/process_time/real_time", True),
                          ("CoucheRequetes/0/30/iterations:3", False),
                          ("XCoucheRequetes/0/3", False)):
            with self.subTest(nom=nom):
                self.assertEqual(bool(motif.search(nom)), pris)

    def test_un_programme_qui_ne_finit_pas_est_arrete_avec_ses_enfants(self):
        bloque = self.programme("avant", "bench_b", [], bloque=True)
        self.programme("apres", "bench_b", repetitions("BM_B", "ms", [2] * 3, [2] * 3)
                       + repetitions("BM_R", "ms", [4] * 3, [4] * 3))
        # A program whose before tree has none of the line's benchmarks.
        self.programme("avant", "bench_d", repetitions("BM_Autre", "ms", [1] * 3, [1] * 3))
        self.programme("apres", "bench_d", repetitions("BM_D", "ms", [3] * 3, [3] * 3)
                       + repetitions("BM_R", "ms", [4] * 3, [4] * 3))
        M, F = BANCS.Mesure, BANCS.Figure
        debut = time.monotonic()
        rangees = self.tableau([
            BANCS.Ligne("b", "bench_b", (F(M("BM_B"), M("BM_R"), "≤ 1"),), limite_avant=2),
            BANCS.Ligne("c", "bench_absent", (F(M("BM_C"), M("BM_R"), "≤ 1"),)),
            BANCS.Ligne("d", "bench_d", (F(M("BM_D"), M("BM_R"), "≤ 1"),))])
        self.assertLess(time.monotonic() - debut, 30)
        self.assertEqual(rangees, {"bench_b BM_B / BM_R": ("did not end in 2 s", "0.5"),
                                   "bench_absent BM_C / BM_R": ("no program", "no program"),
                                   "bench_d BM_D / BM_R": ("not in this tree", "0.75")})
        with open(bloque + ".enfant", encoding="utf-8") as f:
            enfant = int(f.read())
        # Waits for the child's end (its parent gone, init reaps it): a zombie has ended.
        for _ in range(100):
            try:
                with open(f"/proc/{enfant}/stat", encoding="utf-8") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        break
            except FileNotFoundError:
                break
            time.sleep(0.1)
        else:
            self.fail("the stopped program's child still runs")


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The benchmarks issue's lines, before and after, in one run.

Usage:
  python3 scripts/bancs-avant-apres.py AVANT APRES COEURS [--lignes REGEX] [--garder DOSSIER]
    AVANT, APRES  the build-bench folders of the two trees (each configured in release with
                  -DVELMO_BENCH=ON and its programs built), e.g. /work/wt-avant-7fb/build-bench
                  and build-bench
    COEURS        the cores both sides run on, as taskset takes them: 6,7
    --lignes      only the lines whose name matches (a Python regular expression)
    --garder      keeps each run's JSON and output there (else a temporary folder)
    --programmes  prints the programs the lines run, for ninja, and ends
  Example:
    ninja -C build-bench $(python3 scripts/bancs-avant-apres.py --programmes)
    python3 scripts/bancs-avant-apres.py /work/wt-avant-7fb/build-bench build-bench 6,7

For each line of LIGNES, the before program and then the after program run on the same pinned
cores, once each, with the line's benchmarks alone (--benchmark_filter), three repetitions and
their results written as JSON to a file (the programs print their own targets on stdout). Each
figure is read as the after tree's targets read it (bench/Cibles.h): the median of the
repetitions, in wall time, processor time or one counter. A program whose tree is a git
worktree runs through `dans-src` from that tree: the programs that start the tests' servers find
their files under /work/src. A program that does not end within the line's limit is stopped
(its process group) and its figures read "did not end in N s". The table, in Markdown, goes to
stdout; each run's wall and processor time go to stderr as it ends.
"""

import argparse
import json
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from typing import Optional


@dataclass(frozen=True)
class Mesure:
    """What a figure reads of one benchmark, named as the after tree's targets name it (its
    function, its arguments, "threads:N")."""

    banc: str
    # One of its counters; empty: its time per iteration.
    compteur: str = ""
    # Its processor time per iteration instead of its wall time.
    processeur: bool = False
    # Its name in the before tree, where it differs.
    avant: Optional[str] = None

    def nom(self, cote):
        return self.avant if cote == "avant" and self.avant else self.banc

    def libelle(self, cote="apres"):
        texte = self.nom(cote)
        if self.compteur:
            texte += f"[{self.compteur}]"
        return texte


@dataclass(frozen=True)
class Figure:
    """A ratio of `mesure` to `reference`, or `mesure` alone (reference None) printed in `unite`:
    "s" for a time (in the fitting unit), else the counter's own unit."""

    mesure: Mesure
    reference: Optional[Mesure]
    cible: str
    quoi: str = ""
    unite: str = "s"

    def mesures(self):
        return [m for m in (self.mesure, self.reference) if m]

    def libelle(self, cote="apres"):
        texte = self.mesure.libelle(cote)
        if self.reference:
            texte += " / " + self.reference.libelle(cote)
        if self.quoi:
            texte += f" ({self.quoi})"
        return texte


@dataclass(frozen=True)
class Ligne:
    nom: str
    programme: str
    figures: tuple
    # Where the work measured differs between the trees, said in the table.
    note: str = ""
    # Seconds each side may run before it is stopped.
    limite_avant: int = 300
    limite_apres: int = 300
    options: tuple = field(default_factory=tuple)


def ratios(paires, cible, quoi="", processeur=False, compteur=""):
    return tuple(
        Figure(Mesure(m, compteur, processeur), Mesure(r, compteur, processeur), cible, quoi)
        for m, r in paires)


def murs_et_processeur(paires, cible_mur, cible_processeur):
    figures = []
    for m, r in paires:
        figures += ratios([(m, r)], cible_mur, "wall")
        figures += ratios([(m, r)], cible_processeur, "processor", processeur=True)
    return tuple(figures)


# The lines, with the benchmarks that carry them; the targets are those the after tree's
# programs register.
LIGNES = (
    Ligne("TLS throughput", "bench_tls",
          ratios([("BM_DebitMemoire", "BM_DebitBioOpenssl"),
                  ("BM_DebitMemoireParEnregistrement", "BM_DebitBioOpensslParEnregistrement")],
                 "≤ 1.0"),
          note="BM_DebitBioOpenssl's work differs: before, one 16 KiB record written then read at "
          "a time; after, the whole megabyte written before any is read, as on our side (the "
          "former work is BM_DebitBioOpensslParEnregistrement's)"),
    Ligne("HTTP under the message-pumping wait", "bench_http",
          murs_et_processeur([("CoucheRequetes/0/3", "LibcurlRequetes/0"),
                              ("CoucheRequetes/1/3", "LibcurlRequetes/1")], "≤ 1.15", "—")
          + ratios([("CoucheGrosCorps/3", "LibcurlGrosCorps")], "≤ 1.15", "wall")),
    Ligne("SOAP under the message-pumping wait", "bench_soap",
          murs_et_processeur([("AppelsSoap/0/3", "ReferenceLibcurl/0")], "—", "≤ 1.1")
          + murs_et_processeur([("AppelsSoap/1/3", "ReferenceLibcurl/1")], "≤ 1.2", "≤ 1.1")),
    Ligne("Skinned list copy", "bench_copie_skinliste",
          ratios([("BM_CopierListe", "BM_BoucleSetText"),
                  ("BM_CopierListeTextes", "BM_BoucleSetText")], "≤ 1.2"),
          note="BM_CopierListe's described columns differ: before, the benchmark's column built "
          "each text with QString::arg and a whole cell record at each read; after, it reads "
          "held data (TColonneTenue)"),
    Ligne("Skinned list statistics", "bench_statistiques_liste",
          ratios([("BM_StatistiquesColonne", "BM_AccumulateMinmax")], "≤ 1.5"),
          note="the described columns differ as for the copy (TColonneTenue after)"),
    Ligne("Option editor fill", "bench_editeur_options",
          ratios([("BM_Editeur_Remplir", "BM_QStandardItemModel_Remplir")], "≤ 1.5"),
          note="the work differs: 100 wrappers of 1,000 options before, of 100 after",
          limite_avant=120),
    Ligne("Number cells' text", "bench_cellules",
          ratios([("BM_ToStringCellulesNombre", "BM_QStringNumberSeparateurRegional")], "≤ 1.5")),
    Ligne("Skinned list search, keystrokes", "bench_recherche_liste",
          ratios([(f"BM_FrappeListe/{k}", f"BM_FrappeEdit/{k}") for k in range(5)], "≤ 1.5"),
          note="the same keystrokes; a sample is half a second of them before, 5 after"),
    Ligne("Store sort field", "bench_xi_index",
          ratios([("BM_ChampTri_OrdreInchange", "BM_StdIsSorted_MemeComparaison")], "≤ 1.2",
                 "processor", processeur=True)),
    Ligne("Store against a vector with a free list", "bench_xi",
          ratios([("BM_Xi_AjoutsLecturesSuppressions",
                   "BM_VecteurLibres_AjoutsLecturesSuppressions")], "≤ 1.5", "processor",
                 processeur=True)),
    Ligne("B+ tree erase at 10^6", "bench_xi_arbre",
          ratios([("BM_Retirer<ArbreXi>/1000000", "BM_Retirer<ArbreAbsl>/1000000")], "≤ 1.0",
                 "processor", processeur=True),
          note="a sample is 0.5 s before, 0.2 s after (same work per erase)"),
    Ligne("Canvas text", "bench_canvas",
          ratios([("BM_TextOut_TCanvas_TextesNeufs", "BM_TextOut_QPainter_TextesNeufs")],
                 "≤ 1.0", "new texts")
          + ratios([("BM_TextOut_TCanvas", "BM_TextOut_QPainter_QStaticText")], "≤ 1.0",
                   "kept runs")),
    Ligne("Containers' sort", "bench_conteneurs",
          ratios([("BM_TypeListe_Sort", "BM_Vector_StdSort")], "≤ 1.0")),
    Ligne("Password rules' keystroke", "bench_regles_mot_de_passe",
          ratios([("BM_FrappeReglesMotDePasse", "BM_DocumentHtmlNuMemesRegles")], "≤ 1.5")),
    Ligne("SMTP asynchronous road", "bench_smtp",
          ratios([("VelmoAsyncPuits", "VelmoPuits")], "≤ 1.1")),
    Ligne("Peer calls' 1 MiB echo", "bench_interlocuteur",
          ratios([("BM_InterlocuteurOctets1Mio", "BM_CommunicationOctets1Mio")], "≤ 6")),
    Ligne("Launcher's certificate step", "bench_etapes_lanceur",
          (Figure(Mesure("RouteGestionnaire", "4_certificat_ms"), None, "≤ 100 ms", unite="ms"),
           Figure(Mesure("RouteAdministrateur", "5_certificat_ms"), None, "≤ 100 ms",
                  unite="ms"))),
    Ligne("Interface lookups", "bench_objets",
          (Figure(Mesure("BM_QueryInterface"), None, "≤ 20 ns"),
           Figure(Mesure("BM_ObtenirExtension"), None, "≤ 20 ns"))),
    Ligne("Event log at 10^6 events", "bench_journal_evenements",
          ratios([("BM_PagesJournal/1000000", "BM_Journalctl/1000000")], "≤ 1.0", "wall")
          + ratios([("BM_PagesJournal/1000000", "BM_Journalctl/1000000")], "≤ 1.0",
                   compteur="processeur_ms"),
          note="before, journalctl's file was written again at each repetition (outside the "
          "measure)",
          # Both sides under the same load: their repetitions alternate (the program's header).
          options=("--benchmark_enable_random_interleaving=true",)),
    Ligne("HTML nested lists", "bench_html",
          ratios([("BM_Html_Listes_AnalyseEtMesure/600",
                   "BM_QTextDocument_Listes_AnalyseEtMesure/600"),
                  ("BM_Html_ListesProfondes_AnalyseEtMesure/8",
                   "BM_QTextDocument_ListesProfondes_AnalyseEtMesure/8")], "≤ 0.333",
                 "parse and measure")
          + ratios([("BM_Html_Listes_PeindrePage/600", "BM_QTextDocument_Listes_PeindrePage/600")],
                   "≤ 0.333", "paint")),
    Ligne("XML load and save", "bench_xml",
          ratios([("BM_TXMLUtils_ChargerEtSauver", "Libxml2_ChargerEtSauver")], "≤ 1.2"),
          note="the conditions differ: before, ours loaded in the benchmark's process and "
          "libxml2 in a child per load that first grew a 256 MB heap; after, both in fresh "
          "children",
          limite_avant=180),
    Ligne("Parameter file load and save", "bench_parametres",
          ratios([("BM_Persistance_ChargerEtSauver", "Libxml2_ChargerEtSauver")], "≤ 1.2"),
          note="the conditions differ as for XML",
          limite_avant=180),
)

# What Google Benchmark appends to a name for its options, which a target's name leaves out.
OPTION_DU_NOM = re.compile(
    r"^(min_time|min_warmup_time|iterations|repeats):|^(real_time|process_time|manual_time)$")
UNITES = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def cle(nom_du_run):
    """The name a target gives a benchmark, from the run's name in the JSON."""
    return "/".join(p for p in nom_du_run.split("/") if not OPTION_DU_NOM.match(p))


def filtre(noms):
    """A --benchmark_filter that selects these benchmarks and no other: each name whole, then
    its options or nothing."""
    echappes = [re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", n) for n in sorted(set(noms))]
    return "^(" + "|".join(echappes) + ")(/|$)"


class Resultats:
    """One run of a program: its JSON results by name, or why it gave none."""

    def __init__(self, runs=None, echec=""):
        self.runs = {}
        for r in runs or []:
            self.runs.setdefault(cle(r.get("run_name", r.get("name", ""))), []).append(r)
        self.echec = echec

    def lire(self, m, cote):
        """(figure, None) or (None, why not): the median of the repetitions, as Cibles.cpp
        reads it."""
        if self.echec:
            return None, self.echec
        runs = self.runs.get(m.nom(cote))
        if not runs:
            return None, "not in this tree"
        for r in runs:
            if r.get("error_occurred"):
                return None, "error: " + r.get("error_message", "")
        medianes = [r for r in runs if r.get("run_type") == "aggregate"
                    and r.get("aggregate_name") == "median"]
        choisis = medianes[:1] or [r for r in runs if r.get("run_type") == "iteration"]
        figures = []
        for r in choisis:
            if m.compteur:
                if m.compteur not in r:
                    return None, f"no counter {m.compteur}"
                figures.append(float(r[m.compteur]))
            else:
                temps = r["cpu_time"] if m.processeur else r["real_time"]
                figures.append(float(temps) * UNITES[r.get("time_unit", "ns")])
        if not figures:
            return None, "no figure"
        return statistics.median(figures), None


def nombre(v):
    return f"{v:.3g}"


def avec_unite(v, unite):
    if unite != "s":
        return nombre(v) + (" " + unite if unite else "")
    for echelle, nom in ((1, "s"), (1e-3, "ms"), (1e-6, "µs"), (1e-9, "ns")):
        if abs(v) >= echelle or echelle == 1e-9:
            return nombre(v / echelle) + " " + nom
    return nombre(v) + " s"


def texte_figure(figure, resultats, cote):
    valeur, pourquoi = resultats.lire(figure.mesure, cote)
    if pourquoi:
        return pourquoi
    if not figure.reference:
        return avec_unite(valeur, figure.unite)
    reference, pourquoi = resultats.lire(figure.reference, cote)
    if pourquoi:
        return pourquoi + " (reference)"
    if reference == 0:
        return "reference 0"
    return nombre(valeur / reference)


def arbre_git(dossier):
    """The git worktree that holds the folder, or None."""
    try:
        sortie = subprocess.run(["git", "-C", dossier, "rev-parse", "--show-toplevel"],
                                capture_output=True, text=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return sortie.stdout.strip() or None


def commit(arbre):
    if not arbre:
        return "?"
    sortie = subprocess.run(["git", "-C", arbre, "log", "-1", "--format=%h %s"],
                            capture_output=True, text=True)
    return sortie.stdout.strip() or "?"


def processeur_enfants():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def executer(build, ligne, cote, coeurs, repetitions, dossier_sortie):
    """Runs the line's program of one tree; (Resultats, wall seconds, processor seconds)."""
    programme = os.path.join(build, "bench", ligne.programme)
    if not os.access(programme, os.X_OK):
        return Resultats(echec="no program"), 0.0, 0.0
    noms = [m.nom(cote) for f in ligne.figures for m in f.mesures()]
    base = os.path.join(dossier_sortie, f"{ligne.programme}.{cote}")
    fichier_json = base + ".json"
    if os.path.exists(fichier_json):
        os.remove(fichier_json)
    commande = [programme, "--benchmark_filter=" + filtre(noms),
                f"--benchmark_repetitions={repetitions}", "--benchmark_out=" + fichier_json,
                "--benchmark_out_format=json", *ligne.options]
    arbre = arbre_git(build)
    # The programs find the tests' servers' files under the source path they were built with,
    # /work/src: dans-src mounts their own tree there.
    if arbre and shutil.which("dans-src"):
        commande = ["dans-src", arbre, "--"] + commande
    commande = ["taskset", "-c", coeurs] + commande
    limite = ligne.limite_avant if cote == "avant" else ligne.limite_apres
    debut, processeur = time.monotonic(), processeur_enfants()
    with open(base + ".log", "w") as journal:
        # A session of its own, so that a stop reaches the servers, hogs and children it started.
        p = subprocess.Popen(commande, cwd=arbre or os.path.dirname(os.path.abspath(build)),
                             stdin=subprocess.DEVNULL, stdout=journal, stderr=subprocess.STDOUT,
                             start_new_session=True)
        try:
            code = p.wait(timeout=limite)
        except subprocess.TimeoutExpired:
            arreter(p)
            return (Resultats(echec=f"did not end in {limite} s"), time.monotonic() - debut,
                    processeur_enfants() - processeur)
    mur, processeur = time.monotonic() - debut, processeur_enfants() - processeur
    if code != 0:
        return Resultats(echec=f"failed (code {code})"), mur, processeur
    try:
        with open(fichier_json) as f:
            runs = json.load(f).get("benchmarks", [])
    except (OSError, ValueError) as e:
        # A filter that selects none of the tree's benchmarks leaves the file empty.
        with open(base + ".log", errors="replace") as journal:
            if "Failed to match any benchmarks" in journal.read():
                return Resultats([]), mur, processeur
        return Resultats(echec=f"no results ({e.__class__.__name__})"), mur, processeur
    return Resultats(runs), mur, processeur


def arreter(p):
    for sig, attente in ((signal.SIGTERM, 5), (signal.SIGKILL, 30)):
        try:
            os.killpg(p.pid, sig)
        except ProcessLookupError:
            return
        try:
            p.wait(timeout=attente)
            return
        except subprocess.TimeoutExpired:
            continue


def charge():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def cellule(texte):
    return texte.replace("|", "\\|")


def main(argv=None):
    parseur = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parseur.add_argument("avant", nargs="?", help="the before tree's build-bench folder")
    parseur.add_argument("apres", nargs="?", help="the after tree's build-bench folder")
    parseur.add_argument("coeurs", nargs="?", help="the cores both sides run on (taskset -c)")
    parseur.add_argument("--programmes", action="store_true",
                         help="prints the programs the lines run, to build them, and ends")
    parseur.add_argument("--lignes", default="", help="only the lines whose name matches")
    parseur.add_argument("--garder", default="", help="keeps each run's JSON and output there")
    parseur.add_argument("--repetitions", type=int, default=3)
    args = parseur.parse_args(argv)
    lignes = [l for l in LIGNES if re.search(args.lignes, l.nom)]
    if not lignes:
        parseur.error("no line matches " + args.lignes)
    if args.programmes:
        print(" ".join(sorted({l.programme for l in lignes})))
        return 0
    if not args.coeurs:
        parseur.error("AVANT, APRES and COEURS are needed")
    temporaire = None
    if args.garder:
        os.makedirs(args.garder, exist_ok=True)
        dossier_sortie = args.garder
    else:
        temporaire = tempfile.TemporaryDirectory(prefix="bancs-avant-apres.")
        dossier_sortie = temporaire.name
    builds = {"avant": os.path.abspath(args.avant), "apres": os.path.abspath(args.apres)}
    debut, processeur_debut, charge_debut = time.monotonic(), processeur_enfants(), charge()
    rangees = []
    for ligne in lignes:
        resultats = {}
        for cote in ("avant", "apres"):
            resultats[cote], mur, processeur = executer(builds[cote], ligne, cote, args.coeurs,
                                                        args.repetitions, dossier_sortie)
            etat = resultats[cote].echec or "ended"
            print(f"{ligne.programme} {cote}: {mur:.1f} s, processor {processeur:.1f} s, {etat}",
                  file=sys.stderr, flush=True)
        for i, figure in enumerate(ligne.figures):
            noms = figure.libelle("apres")
            if figure.libelle("avant") != noms:
                noms = f"{figure.libelle('avant')} before, {noms} after (names differ)"
            note = ligne.note if i == 0 else ""
            rangees.append((f"{ligne.programme} {noms}", texte_figure(figure, resultats["avant"],
                                                                     "avant"),
                            texte_figure(figure, resultats["apres"], "apres"), figure.cible,
                            note))
    mur = time.monotonic() - debut
    processeur = processeur_enfants() - processeur_debut
    print(f"Before: {args.avant} ({commit(arbre_git(args.avant))})")
    print(f"After: {args.apres} ({commit(arbre_git(args.apres))})")
    print(f"Cores {args.coeurs}; load average {charge_debut} at the start, {charge()} at the end; "
          f"medians of {args.repetitions} repetitions.")
    print()
    print("| line | before | after | target | note |")
    print("| --- | --- | --- | --- | --- |")
    for rangee in rangees:
        print("| " + " | ".join(cellule(c) for c in rangee) + " |")
    print()
    print(f"Run: {mur:.0f} s wall ({mur / 60:.1f} min), {processeur:.0f} s processor.")
    if temporaire:
        temporaire.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())

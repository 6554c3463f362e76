#!/usr/bin/env python3
"""Writes the linker script that groups the launcher's start-up code, or says how much of it
still names the program's code.

Usage:
  python3 scripts/ordre-demarrage.py BUILD/apps/LanceurDozorevIzaergementQo \
      > apps/programme/ordre-demarrage.ld
  python3 scripts/ordre-demarrage.py --verifier BUILD [--script FILE] [--seuil PERCENT]

--verifier reads the sections the script lists (apps/programme/ordre-demarrage.ld by default) and
the functions the build's libraries and objects define, of any build (a section is a function's
own, ".text.NAME", in optimised builds; a clone's, NAME.isra.0 or NAME.part.0, counts by its
function): it prints how many of the sections still name a function of the program, and exits
with 1 below the floor (SEUIL_POURCENT), when the list no longer describes the start and must
be written again as below.

The program must be linked without the grouping (configure with -DVELMO_GROUPER_DEMARRAGE=OFF):
valgrind reads no function names in an output section of a name of its own.

The program is started twice under valgrind's callgrind, offscreen, with HOME, the XDG folders and
the machine root in a temporary folder, until its identification frame shows (its measurement hook,
VELMO_MESURE_DEMARRAGE, ends it there): the first start makes the user's folders and finds no
update service, the second is a start as any later one with the update-service simulator of the
same build (BUILD/tools/svcmaj/simulateur_svcmaj) answering, its latest version older than the
program's, so that the start-up check's code is grouped too. Every function of the program's own
file that either start ran is listed, in the order callgrind first names it, as the section the
compiler gave it (one section per function in optimised builds; found with objdump in the build's
libraries, since a constructor's or destructor's name is often an alias in its other form's
section). The linker script puts those sections first, in an output section of their own before the
rest of the code: the kernel maps 64 KiB around each page of code a start touches, so code spread
over the whole file made nearly all of it resident.

A function renamed or added since the list was written is only left with the rest of the code:
the program stays correct, its start touches a few more pages. Run again after large changes.
"""
import argparse
import contextlib
import os
import re
import subprocess
import sys
import tempfile
import threading


def lancer_sous_callgrind(programme, racine, sortie):
    env = dict(os.environ)
    for var, sous in [("HOME", "home"), ("XDG_CONFIG_HOME", "home/.config"),
                      ("XDG_DATA_HOME", "home/.local/share"), ("XDG_CACHE_HOME", "home/.cache"),
                      ("XDG_STATE_HOME", "home/.local/state"), ("XDG_RUNTIME_DIR", "run"),
                      ("XDG_DOCUMENTS_DIR", "home/Documents"), ("TMPDIR", "tmp"),
                      ("VELMO_MACHINE_ROOT", "machine")]:
        chemin = os.path.join(racine, sous)
        os.makedirs(chemin, mode=0o700, exist_ok=True)
        env[var] = chemin
    for var in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                "ALL_PROXY"):
        env.pop(var, None)
    env.update({"QT_QPA_PLATFORM": "offscreen", "VELMO_MESURE_DEMARRAGE": "1",
                "GSETTINGS_BACKEND": "memory", "VELMO_DNS_SERVEUR": "aucun",
                "VELMO_WINHTTP_BOUCLE_LOCALE": "1"})
    resultat = subprocess.run(
        ["valgrind", "--tool=callgrind", "--demangle=no", "--dump-instr=no",
         "--callgrind-out-file=" + sortie, programme],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600, check=False)
    if b"identification affich" not in resultat.stdout:
        sys.exit("le programme n'a pas montré sa fenêtre d'identification sous callgrind")


@contextlib.contextmanager
def simulateur_svcmaj(simulateur, racine):
    """The update-service simulator listening in the start's runtime folder, during the block."""
    scenario = os.path.join(racine, "scenario.json")
    with open(scenario, "w", encoding="utf-8") as f:
        f.write('{"DerniereVersion": "0.1"}')
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(racine, "run"),
               HOME=os.path.join(racine, "home"), TMPDIR=os.path.join(racine, "tmp"),
               VELMO_MACHINE_ROOT=os.path.join(racine, "machine"))
    processus = subprocess.Popen([simulateur, "--scenario", scenario], env=env,
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
    try:
        if not processus.stdout.readline().startswith(b"pret "):
            sys.exit("le simulateur du service de mise à jour n'a pas démarré")
        # Its call lines are read as they come, so that its output never fills.
        lecteur = threading.Thread(target=processus.stdout.read, daemon=True)
        lecteur.start()
        yield
    finally:
        processus.stdin.close()
        processus.wait(timeout=60)


def fonctions_du_programme(fichier, programme):
    """The functions of the program's own object, in the order the profile first names them."""
    objets, noms = {}, {}
    objet_courant = None
    vues, ordre = set(), []
    compresse = re.compile(r"^\((\d+)\)(?: (.*))?$")

    def nommer(table, texte):
        m = compresse.match(texte)
        if not m:
            return texte
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1))

    with open(fichier, encoding="utf-8", errors="replace") as f:
        for ligne in f:
            ligne = ligne.rstrip("\n")
            if ligne.startswith("ob="):
                objet_courant = nommer(objets, ligne[3:])
            elif ligne.startswith("cob="):
                nommer(objets, ligne[4:])
            elif ligne.startswith("cfn="):
                nommer(noms, ligne[4:])
            elif ligne.startswith("fn="):
                nom = nommer(noms, ligne[3:])
                if objet_courant and os.path.realpath(objet_courant) == programme and nom:
                    if nom not in vues:
                        vues.add(nom)
                        ordre.append(nom)
    return ordre


def sections_des_fonctions(dossier):
    """Each function symbol of the build's libraries and objects, with the sections holding it.

    A constructor or destructor is often an alias of its other form (C1 of C2), which has the
    section: the profile names whichever the symbol table gave first.
    """
    fichiers = []
    for racine, _, noms in os.walk(dossier):
        fichiers += [os.path.join(racine, n) for n in noms if n.endswith((".a", ".o"))]
    sections = {}
    for i in range(0, len(fichiers), 200):
        sortie = subprocess.run(["objdump", "-t"] + fichiers[i:i + 200], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, check=False).stdout
        for ligne in sortie.decode("utf-8", "replace").splitlines():
            # "0000000000000000 g     F .text.NAME\t00000000000000c5 SYMBOL"
            if " F .text" not in ligne or "\t" not in ligne:
                continue
            gauche, droite = ligne.split("\t", 1)
            section = gauche.split()[-1]
            nom = droite.split()[-1]
            sections.setdefault(nom, set()).add(section)
    return sections


# Below this share of sections still naming a function, the list is written again.
SEUIL_POURCENT = 90
SCRIPT_ORDRE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "apps", "programme",
                            "ordre-demarrage.ld")
SECTION_LISTEE = re.compile(r"^\s*\*\((\.text\.[^)\s]+)\)", re.MULTILINE)


def symboles_definis(dossier):
    """Every symbol the build's libraries and objects define."""
    fichiers = []
    for racine, _, noms in os.walk(dossier):
        fichiers += [os.path.join(racine, n) for n in noms if n.endswith((".a", ".o"))]
    symboles = set()
    for i in range(0, len(fichiers), 200):
        sortie = subprocess.run(["nm", "--defined-only", "--format=just-symbols"] +
                                fichiers[i:i + 200], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, check=False).stdout
        symboles.update(sortie.decode("utf-8", "replace").split())
    return symboles


def verifier(dossier, script, seuil):
    with open(script, encoding="utf-8") as f:
        sections = SECTION_LISTEE.findall(f.read())
    symboles = symboles_definis(dossier)
    # A clone's section (NAME.isra.0, NAME.part.0.constprop.0) is its function's.
    restantes = [s for s in sections if s[len(".text."):] in symboles
                 or s[len(".text."):].split(".", 1)[0] in symboles]
    part = 100.0 * len(restantes) / len(sections) if sections else 0.0
    print(f"ordre-demarrage: {len(restantes)} of the {len(sections)} sections of "
          f"{os.path.relpath(script)} still name a function of the build ({part:.1f} %, at "
          f"least {seuil} % wanted)")
    if part < seuil:
        print("ordre-demarrage: the start-up list no longer describes the start: write it again "
              "(scripts/ordre-demarrage.py, see apps/README.md)")
        return 1
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--verifier":
        parser = argparse.ArgumentParser(description="the start-up list's sections still found")
        parser.add_argument("--verifier", metavar="BUILD", required=True)
        parser.add_argument("--script", default=SCRIPT_ORDRE)
        parser.add_argument("--seuil", type=float, default=SEUIL_POURCENT)
        args = parser.parse_args()
        return verifier(args.verifier, args.script, args.seuil)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    programme = os.path.realpath(sys.argv[1])
    entetes = subprocess.run(["readelf", "-SW", programme], stdout=subprocess.PIPE,
                             check=True).stdout.decode()
    if ".text.demarrage" in entetes:
        sys.exit("le programme groupe déjà son démarrage : reconfigurer avec "
                 "-DVELMO_GROUPER_DEMARRAGE=OFF et le lier à nouveau")
    # The build folder holding the program's libraries: BUILD/apps/PROGRAM.
    sections = sections_des_fonctions(os.path.dirname(os.path.dirname(programme)))
    simulateur = os.path.join(os.path.dirname(os.path.dirname(programme)), "tools", "svcmaj",
                              "simulateur_svcmaj")
    fonctions, vues = [], set()
    with tempfile.TemporaryDirectory(prefix="ordre-demarrage-") as racine:
        for i in range(2):
            sortie = os.path.join(racine, "callgrind.%d" % i)
            if i == 0:
                lancer_sous_callgrind(programme, racine, sortie)
            else:
                with simulateur_svcmaj(simulateur, racine):
                    lancer_sous_callgrind(programme, racine, sortie)
            for nom in fonctions_du_programme(sortie, programme):
                if nom not in vues:
                    vues.add(nom)
                    fonctions.append(nom)
    # The sections in the order of their first function; only the names a script can carry as
    # they are (the compiler's clones keep their suffix). The static initialisers already go
    # together with the start's other ".text.startup" code.
    ordre, retenues = [], set()
    for nom in fonctions:
        for section in sorted(sections.get(nom, {".text." + nom})):
            if (section not in retenues and not section.startswith(".text.startup")
                    and re.fullmatch(r"\.text\.[A-Za-z0-9_.$]+", section)):
                retenues.add(section)
                ordre.append(section)
    print("/* The launcher's start-up code first, grouped: written by scripts/ordre-demarrage.py")
    print("   from the functions two starts ran; do not edit by hand. */")
    print("SECTIONS")
    print("{")
    print("  .text.demarrage :")
    print("  {")
    for section in ordre:
        print("    *(%s)" % section)
    print("  }")
    print("}")
    print("INSERT BEFORE .text;")


if __name__ == "__main__":
    sys.exit(main())

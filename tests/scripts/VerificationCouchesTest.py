#!/usr/bin/env python3
"""The layer check refuses every kind of breach of the folder order, names the tier file when a
folder is in no tier, refuses a README over its cap, a Markdown line too long, a standard mutex
or lock in a library outside platform/base, each banned pattern outside its folders and files (a
standard clock, a literal caption, a header included twice), a README's locks line that names
another type than the code declares, a camelCase_ field in a library file not listed, and a
function over its length but for the listed ones, passes on the real tree, and the map quotes the
tier file as it is.

Usage: VerificationCouchesTest.py <source root>
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

RACINE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                         os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(RACINE, "scripts", "check-layers.py")
FICHIER_TIERS = os.path.join(RACINE, "cmake", "tiers.txt")

# The cap and the longest line as the checker says them.
_spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
_verificateur = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_verificateur)
PLAFOND_README = _verificateur.README_CAP
LIGNE_MAX = _verificateur.MARKDOWN_LINE_MAX
EN_ATTENTE = _verificateur.PENDING_FILE
LONGUEUR_MAX = _verificateur.FUNCTION_LINES_MAX
FONCTIONS_EN_ATTENTE = _verificateur.LONG_FUNCTIONS_FILE
CHAMPS_EN_ATTENTE = _verificateur.FIELDS_PENDING_FILE
# The real tree's files allowed a banned pattern, with their reason: copied as they are into each
# small tree, which must pass with them.
FICHIERS_AUTORISES = sorted({f for regle in _verificateur.BANNED for f in regle["files"]})


def texte_markdown(octets):
    """A Markdown text of exactly that many bytes, in lines of 80 characters."""
    ligne = "mot " * 19 + "fin\n"
    texte = ligne * (octets // len(ligne))
    return texte + "x" * (octets - len(texte))

def source_fonction(lignes, entete="int Longue(int a) {"):
    """A .cpp file whose function, from its signature to its closing brace, has that many lines
    and starts at line 2."""
    corps = "  a += 1;\n" * (lignes - 3 - entete.count("\n")) + "  return a;\n"
    return f'#include "core/objets/Objet.h"\n{entete}\n{corps}}}\n'


# A tree of three libraries of three tiers that respects the order.
ARBRE_SAIN = {
    "platform/base/CMakeLists.txt": "velmo_library(platform_base)\n",
    "platform/base/Base.h": "#pragma once\n",
    "core/objets/CMakeLists.txt": "velmo_library(core_objets DEPS platform_base)\n",
    "core/objets/Objet.h": '#pragma once\n#include "platform/base/Base.h"\n',
    "core/texte/CMakeLists.txt": "velmo_library(core_texte DEPS platform_base core_objets)\n",
    "core/texte/Texte.h": '#pragma once\n#include "core/objets/Objet.h"\n',
    "network/http/CMakeLists.txt": "velmo_library(network_http DEPS platform_base core_objets)\n",
    "network/http/Http.h": '#pragma once\n#include "core/objets/Objet.h"\n',
    "tests/support/Aide.h": "#pragma once\n",
}

# A top folder split into two libraries, one per sub-folder, as listgrid/ is.
DOSSIER_DEUX_BIBLIOTHEQUES = {
    "listgrid/grille/CMakeLists.txt": "velmo_library(listgrid_grille DEPS core_objets)\n",
    "listgrid/grille/Grille.h": '#pragma once\n#include "core/objets/Objet.h"\n',
    "listgrid/vue/CMakeLists.txt": "velmo_library(listgrid_vue DEPS listgrid_grille)\n",
    "listgrid/vue/Vue.h": '#pragma once\n#include "listgrid/grille/Grille.h"\n',
}

# Each case plants one breach (files added or replaced) and names what the message must say.
CAS_FAUTIFS = [
    ("inclusion vers un tier posterieur",
     {"core/objets/Objet.h": '#pragma once\n#include "network/http/Http.h"\n'},
     ["core/objets/Objet.h:2", "network/http/Http.h", "comes after"]),
    ("edition de liens vers un tier posterieur",
     {"core/objets/CMakeLists.txt": "velmo_library(core_objets DEPS platform_base network_http)\n"},
     ["core/objets/CMakeLists.txt", "links network_http", "comes after"]),
    ("bibliotheque qui inclut sans lier",
     {"network/http/Http.h": '#pragma once\n#include "core/texte/Texte.h"\n'},
     ["network/http/CMakeLists.txt", "does not link core_texte"]),
    # A folder split into two libraries: linking the first does not cover the second's headers.
    ("bibliotheque qui inclut la seconde bibliotheque d'un dossier en liant la premiere",
     {**DOSSIER_DEUX_BIBLIOTHEQUES,
      "mail/CMakeLists.txt": "velmo_library(mail DEPS listgrid_grille)\n",
      "mail/Courrier.h": '#pragma once\n#include "listgrid/vue/Vue.h"\n'},
     ["mail/CMakeLists.txt", "does not link listgrid_vue", "mail/Courrier.h:2"]),
    ("bibliotheque qui inclut les tests",
     {"core/objets/Objet.h": '#pragma once\n#include "tests/support/Aide.h"\n'},
     ["core/objets/Objet.h:2", "tests/support/Aide.h"]),
    ("cycle dans un meme tier",
     {"core/objets/Objet.h": '#pragma once\n#include "core/texte/Texte.h"\n',
      "core/objets/CMakeLists.txt": "velmo_library(core_objets DEPS platform_base core_texte)\n"},
     ["cycle of includes", "core/objets", "core/texte"]),
    # A folder that no line of the tier file names, however many folders the tree has by then.
    ("dossier nouveau absent des tiers",
     {"dossierabsent/CMakeLists.txt": "velmo_library(dossierabsent DEPS core_objets)\n",
      "dossierabsent/Courrier.h": '#pragma once\n#include "core/objets/Objet.h"\n'},
     ["dossierabsent/CMakeLists.txt", "dossierabsent/", "cmake/tiers.txt"]),
    ("README au-dela du plafond",
     {"core/objets/README.md": texte_markdown(PLAFOND_README + 1)},
     ["core/objets/README.md", f"{PLAFOND_README + 1} bytes", "docs/mesures/"]),
    # Any Markdown file, not only a README; counted in characters.
    ("ligne Markdown trop longue",
     {"docs/mesures/2026-12-essai.md": "# Essai\n\n" + "é" * (LIGNE_MAX + 1) + "\nfin\n"},
     ["docs/mesures/2026-12-essai.md:3", f"{LIGNE_MAX + 1} characters"]),
    ("mutex standard dans un en-tete",
     {"core/objets/Objet.h": '#pragma once\n#include <mutex>\nstruct T {\n  std::mutex m;\n};\n'},
     ["core/objets/Objet.h:4", "std::mutex", "TMutex"]),
    # The simulators' state is shared by their servers' threads as a library's would be.
    ("mutex standard dans un simulateur",
     {"tools/simulateur/Simulateur.cpp": '#include <mutex>\nclass TEtat {\n'
                                         '  std::mutex verrou_;\n};\n'},
     ["tools/simulateur/Simulateur.cpp:3", "std::mutex", "TMutex"]),
    ("verrou standard sur un mutex du socle",
     {"network/http/Http.cpp": '#include "network/http/Http.h"\nvoid f(TMutex &m) {\n'
                               '  std::lock_guard<TMutex> l(m);\n}\n'},
     ["network/http/Http.cpp:3", "std::lock_guard"]),
    # A file whose line says it is not moved yet, but that is.
    ("fichier en attente qui ne l'est plus",
     {EN_ATTENTE: "# en attente\ncore/texte/Texte.h\n"},
     [f"{EN_ATTENTE}:2", "core/texte/Texte.h", "remove its line"]),
    ("fonction trop longue",
     {"core/objets/Objet.cpp": source_fonction(LONGUEUR_MAX + 1)},
     ["core/objets/Objet.cpp:2", "Longue", f"{LONGUEUR_MAX + 1} lines"]),
    # A signature on several lines counts from its first one.
    ("methode a la signature sur deux lignes trop longue",
     {"core/objets/Objet.cpp": source_fonction(
         LONGUEUR_MAX + 1, "int TObjet::Longue(int a,\n                     int b) {")},
     ["core/objets/Objet.cpp:2", "TObjet::Longue", f"{LONGUEUR_MAX + 1} lines"]),
    ("test trop long nomme par sa suite et son nom",
     {"tests/objets/ObjetTest.cpp": source_fonction(LONGUEUR_MAX + 1, "TEST(Objet, Long) {")},
     ["tests/objets/ObjetTest.cpp:2", "TEST(Objet, Long)"]),
    ("fonction en attente qui a grandi",
     {FONCTIONS_EN_ATTENTE: f"{LONGUEUR_MAX + 10} core/objets/Objet.cpp Longue\n",
      "core/objets/Objet.cpp": source_fonction(LONGUEUR_MAX + 11)},
     ["core/objets/Objet.cpp:2", f"grew to {LONGUEUR_MAX + 11}", f"{FONCTIONS_EN_ATTENTE}:1"]),
    ("horloge standard dans une bibliotheque",
     {"network/http/Http.cpp": '#include "network/http/Http.h"\n'
                               'auto t = std::chrono::steady_clock::now();\n'},
     ["network/http/Http.cpp:2", "a standard clock (steady_clock)", "Horloge()",
      "allowed in: platform/base/"]),
    # The exception of a listed file is its own: another file of its folder is refused.
    ("horloge standard a cote d'un fichier autorise",
     {"platform/winhttp/Autre.h": "#pragma once\nusing THorloge = std::chrono::steady_clock;\n"},
     ["platform/winhttp/Autre.h:2", "a standard clock"]),
    ("fichier autorise qui ne l'utilise plus",
     {"security/chiffrement/NombreAleatoire.cpp": "int Graine() { return 4; }\n"},
     ["security/chiffrement/NombreAleatoire.cpp is allowed a standard clock but uses none",
      "remove its line"]),
    ("legende litterale",
     {"core/texte/Fiche.cpp": '#include "core/texte/Texte.h"\n'
                              'void f(TLabel *l) { l->SetCaption(QString::fromUtf8("Mémo :")); }\n'},
     ["core/texte/Fiche.cpp:2", 'a literal caption (SetCaption(QString::fromUtf8("Mémo :")',
      "RESOURCESTRING"]),
    ("titre litteral en texte brut",
     {"core/texte/Fiche.cpp": 'void f(QWidget *w) {\n  w->setWindowTitle(u"A propos");\n}\n'},
     ["core/texte/Fiche.cpp:2", "a literal caption"]),
    # Anywhere, the tests' own files too.
    ("en-tete inclus deux fois",
     {"tests/support/Aide.h": '#pragma once\n#include <QString>\n#include "core/objets/Objet.h"\n'
                              '#include <QString>\n'},
     ["tests/support/Aide.h:2", "a header included twice (#include <QString>)"]),
    ("verrou d'un README d'un autre type que celui du code",
     {"core/objets/Objet.h": "#pragma once\nstruct TObjet {\n  TMutexRecursif FVerrou;\n};\n",
      "core/objets/README.md": "# Objets\n\nLocks it owns: `FVerrou` (TMutex, `Objet.h`).\n"},
     ["core/objets/README.md:3: `FVerrou` (TMutex, `Objet.h`)", "declares it as TMutexRecursif"]),
    ("verrou d'un README que le code ne declare pas",
     {"core/objets/README.md": "# Objets\n\nThreads: none.\nLocks it owns: `GVerrou` (TMutex,\n"
                               "`Objet.h`), `m` (TMutex, `Absent.cpp`).\n"},
     ["core/objets/README.md:4: `GVerrou` (TMutex, `Objet.h`): Objet.h declares no GVerrou",
      "core/objets/README.md:5: `m` (TMutex, `Absent.cpp`): no file Absent.cpp under core/objets/"]),
    ("mutex standard nomme par le README d'une bibliotheque",
     {"network/http/README.md": "# HTTP\n\nEach table owns one `std::mutex`.\n"},
     ["network/http/README.md:3: names std::mutex", "TMutex"]),
    ("champ camelCase_ d'un fichier nouveau",
     {"network/http/Http.h": '#pragma once\n#include "core/objets/Objet.h"\nclass THttp {\n'
                             "  int FTaille = 0;\n  std::vector<int> *octets_ VELMO_GUARDED_BY(m);\n};\n"},
     ["network/http/Http.h:5: octets_ is camelCase with a trailing underscore", "FOctets"]),
    ("fichier en attente dont les champs sont renommes",
     {CHAMPS_EN_ATTENTE: "# en attente\ncore/texte/Texte.h\n"},
     [f"{CHAMPS_EN_ATTENTE}:2", "core/texte/Texte.h declares no camelCase_ name", "remove its line"]),
    ("fonction en attente coupee",
     {FONCTIONS_EN_ATTENTE: f"# en attente\n{LONGUEUR_MAX + 10} core/objets/Objet.cpp Longue\n",
      "core/objets/Objet.cpp": source_fonction(LONGUEUR_MAX)},
     [f"{FONCTIONS_EN_ATTENTE}:2", "Longue", "remove its line"]),
]

# Each standard mutex and lock, planted alone in a library's source.
NOMS_VERROUILLAGE = ["mutex", "recursive_mutex", "timed_mutex", "recursive_timed_mutex",
                     "shared_mutex", "shared_timed_mutex", "lock_guard", "unique_lock",
                     "scoped_lock", "shared_lock"]

# Each standard clock, planted alone in a library's source.
NOMS_HORLOGES = ["std::chrono::steady_clock::now", "std::chrono::system_clock::now",
                 "std::chrono::high_resolution_clock::now", "QElapsedTimer", "QDeadlineTimer",
                 "QDateTime::currentDateTime", "QDateTime::currentDateTimeUtc",
                 "QDateTime::currentMSecsSinceEpoch"]

# Each case is at the limit or where the rules let the thing be, and passes.
CAS_ACCEPTES = [
    ("bibliotheque qui lie la seconde bibliotheque d'un dossier dont elle inclut les en-tetes",
     {**DOSSIER_DEUX_BIBLIOTHEQUES,
      "mail/CMakeLists.txt": "velmo_library(mail DEPS listgrid_vue)\n",
      "mail/Courrier.h": '#pragma once\n#include "listgrid/vue/Vue.h"\n'}),
    ("README au plafond exact", {"core/objets/README.md": texte_markdown(PLAFOND_README)}),
    ("ligne Markdown a la limite exacte, en caracteres accentues",
     {"docs/mesures/2026-12-essai.md": "é" * LIGNE_MAX + "\n"}),
    # A long Markdown file that is not a README is a record, not a map.
    ("long document hors README",
     {"docs/mesures/2026-12-essai.md": texte_markdown(PLAFOND_README * 3)}),
    ("mutex standard dans le socle",
     {"platform/base/Base.h": "#pragma once\n#include <mutex>\nusing TNatif = std::mutex;\n"}),
    ("mutex standard dans les tests",
     {"tests/support/Aide.h": "#pragma once\n#include <mutex>\ninline std::mutex m;\n"}),
    ("mutex standard nomme par un commentaire ou un texte",
     {"core/objets/Objet.h": '#pragma once\n// not a std::mutex: a TMutex\n/* std::unique_lock\n'
                             '   neither */\nconst char *t = "std::scoped_lock";\n'}),
    ("type qui ne fait que commencer comme un mutex",
     {"core/objets/Objet.h": "#pragma once\nstruct T { std::mutex_like m; };\n"}),
    ("fichier en attente qui l'est encore",
     {EN_ATTENTE: "core/objets/Objet.h\n",
      "core/objets/Objet.h": "#pragma once\n#include <mutex>\ninline std::mutex m;\n"}),
    ("fonction a la longueur exacte", {"core/objets/Objet.cpp": source_fonction(LONGUEUR_MAX)}),
    # The clock's own folder, the tests, a comment, a literal.
    ("horloges permises",
     {"platform/base/Horloge.cpp": "auto t = std::chrono::steady_clock::now();\n",
      "tests/support/Aide.h": "#pragma once\nauto t = std::chrono::steady_clock::now();\n",
      "core/objets/Objet.h": '#pragma once\n// never std::chrono::steady_clock\n'
                             'const char *n = "QElapsedTimer";\n'}),
    # A resource string, a text without a word, a stand-in's system text, a test's text.
    ("legendes permises",
     {"core/texte/Fiche.cpp": 'void f(TLabel *l, TMenuItem *s) {\n  l->SetCaption(Fiche_RS_Memo);\n'
                              '  s->SetCaption(QStringLiteral("-"));\n  l->SetCaption(QString());\n'
                              '  // l->SetCaption(QStringLiteral("Ancien"));\n}\n',
      "platform/aclui/Editeur.cpp": 'void f(QPushButton *b) { b->setText(QStringLiteral("Annuler")); }\n',
      "tests/support/Aide.h": '#pragma once\ninline void f(TLabel *l) { l->SetCaption(u"Essai"); }\n'}),
    ("en-tetes distincts et inclusion commentee",
     {"core/objets/Objet.h": '#pragma once\n#include "platform/base/Base.h"\n'
                             '// #include "platform/base/Base.h" came first\n#include <QStringList>\n'
                             '#include <QString>\n'}),
    ("verrous du README tels que le code les declare",
     {"core/objets/Objet.h": "#pragma once\nstruct TObjet {\n  mutable TMutexRecursif FVerrou;\n"
                             "  TMutex m_ VELMO_ACQUIRED_BEFORE(FVerrou);\n  TMutex &M() { return m_; }\n};\n",
      "core/objets/README.md": "# Objets\n\nLocks it owns: `FVerrou` (TMutexRecursif, `Objet.h`),\n"
                               "`TObjet::m_` (TMutex, `Objet.h`).\n",
      CHAMPS_EN_ATTENTE: "core/objets/Objet.h\n",
      # The tests may take the standard ones, and their README says so.
      "tests/support/Aide.h": "#pragma once\n#include <mutex>\ninline std::mutex m;\n",
      "tests/support/README.md": "# Aide\n\nLocks it owns: `m` (std::mutex, `Aide.h`).\n"}),
    ("champs F, locaux et champs camelCase_ des tests",
     {"network/http/Http.cpp": '#include "network/http/Http.h"\nclass T {\n  int FTaille = 0;\n};\n'
                               "int f(T *t) {\n  int taille = t->FTaille;\n  return taille;\n}\n",
      "tests/support/Aide.h": "#pragma once\nstruct TAide {\n  int compte_ = 0;\n};\n"}),
    ("fonction en attente raccourcie sans etre coupee",
     {FONCTIONS_EN_ATTENTE: f"{LONGUEUR_MAX + 10} core/objets/Objet.cpp Longue\n",
      "core/objets/Objet.cpp": source_fonction(LONGUEUR_MAX + 5)}),
    # A class body's members are indented, and a variable's initializer ends with "};".
    ("corps de classe et initialiseur longs",
     {"core/objets/Objet.cpp": '#include "core/objets/Objet.h"\nclass TLongue {\n  int f() {\n'
                               + "    g();\n" * LONGUEUR_MAX + "  }\n};\nconst auto h = [] {\n"
                               + "  g();\n" * LONGUEUR_MAX + "};\n"}),
    ("fonction longue d'une bibliotheque externe",
     {"third_party/lib/Lib.cpp": source_fonction(LONGUEUR_MAX + 1).split("\n", 1)[1]}),
]


def premier_entete(racine, dossier):
    """The first header under a folder of the tree, by name (folders may be split meanwhile)."""
    for chemin, dossiers, fichiers in sorted(os.walk(os.path.join(racine, dossier))):
        dossiers.sort()
        for nom in sorted(fichiers):
            if nom.endswith(".h"):
                return os.path.relpath(os.path.join(chemin, nom), racine).replace(os.sep, "/")
    raise AssertionError(f"no header under {dossier}/")


def verifier(racine):
    return subprocess.run([sys.executable, SCRIPT, racine], capture_output=True, text=True)


class VerificationCouches(unittest.TestCase):
    def arbre(self, modifications):
        dossier = tempfile.mkdtemp(prefix="verification-couches-")
        self.addCleanup(shutil.rmtree, dossier)
        os.makedirs(os.path.join(dossier, "cmake"))
        shutil.copy(FICHIER_TIERS, os.path.join(dossier, "cmake", "tiers.txt"))
        for chemin in FICHIERS_AUTORISES:
            os.makedirs(os.path.dirname(os.path.join(dossier, chemin)), exist_ok=True)
            shutil.copy(os.path.join(RACINE, chemin), os.path.join(dossier, chemin))
        for chemin, texte in {**ARBRE_SAIN, **modifications}.items():
            os.makedirs(os.path.dirname(os.path.join(dossier, chemin)), exist_ok=True)
            with open(os.path.join(dossier, chemin), "w", encoding="utf-8") as f:
                f.write(texte)
        return dossier

    def test_arbre_sain_accepte(self):
        resultat = verifier(self.arbre({}))
        self.assertEqual(resultat.returncode, 0, resultat.stdout + resultat.stderr)

    def test_chaque_breche_refusee_avec_son_fichier(self):
        for nom, modifications, attendus in CAS_FAUTIFS:
            with self.subTest(nom):
                resultat = verifier(self.arbre(modifications))
                self.assertEqual(resultat.returncode, 1, resultat.stdout + resultat.stderr)
                for attendu in attendus:
                    self.assertIn(attendu, resultat.stdout)

    def test_chaque_mutex_et_verrou_standard_refuse(self):
        for nom in NOMS_VERROUILLAGE:
            with self.subTest(nom):
                resultat = verifier(self.arbre({
                    "core/texte/Texte.cpp": f'#include "core/texte/Texte.h"\nstd::{nom}<int> *p;\n'}))
                self.assertEqual(resultat.returncode, 1, resultat.stdout + resultat.stderr)
                self.assertIn(f"core/texte/Texte.cpp:2: std::{nom} ", resultat.stdout)

    def test_chaque_horloge_standard_refusee(self):
        for nom in NOMS_HORLOGES:
            with self.subTest(nom):
                resultat = verifier(self.arbre({
                    "core/texte/Texte.cpp": f'#include "core/texte/Texte.h"\nauto t = {nom}();\n'}))
                self.assertEqual(resultat.returncode, 1, resultat.stdout + resultat.stderr)
                self.assertIn("core/texte/Texte.cpp:2: a standard clock", resultat.stdout)

    def test_chaque_cas_permis_accepte(self):
        for nom, modifications in CAS_ACCEPTES:
            with self.subTest(nom):
                resultat = verifier(self.arbre(modifications))
                self.assertEqual(resultat.returncode, 0, resultat.stdout + resultat.stderr)

    def test_arbre_reel_accepte(self):
        resultat = verifier(RACINE)
        self.assertEqual(resultat.returncode, 0, resultat.stdout + resultat.stderr)

    def test_inclusion_remontante_plantee_dans_une_copie_reelle_refusee(self):
        # The real tree's libraries, with one header of core/ made to include the launcher.
        copie = tempfile.mkdtemp(prefix="verification-couches-reel-")
        self.addCleanup(shutil.rmtree, copie)
        for haut in os.listdir(RACINE):
            source = os.path.join(RACINE, haut)
            # Build trees and the demo's working folder (its sockets cannot be copied) hold no
            # library of the tree.
            if haut.startswith((".", "build", "demo-run")) or not os.path.isdir(source):
                continue
            shutil.copytree(source, os.path.join(copie, haut),
                            ignore=shutil.ignore_patterns("*.png", "*.ttf", "*.otf", "seeds"))
        cible = premier_entete(copie, "core/objets")
        incluse = premier_entete(copie, "launcher")
        with open(os.path.join(copie, cible), "a", encoding="utf-8") as f:
            f.write(f'#include "{incluse}"\n')
        resultat = verifier(copie)
        self.assertEqual(resultat.returncode, 1, resultat.stdout)
        self.assertIn(cible + ":", resultat.stdout)
        self.assertIn(incluse, resultat.stdout)

    def test_carte_cite_la_liste_des_tiers(self):
        # The map's tier block is the tier file's lines without their comments.
        with open(FICHIER_TIERS, encoding="utf-8") as f:
            lignes = [l.split("#", 1)[0].strip() for l in f]
        attendu = [l for l in lignes if l]
        with open(os.path.join(RACINE, "docs", "architecture.md"), encoding="utf-8") as f:
            carte = f.read()
        bloc = re.search(r"<!-- tiers -->\n```text\n(.*?)```", carte, re.S)
        self.assertIsNotNone(bloc, "docs/architecture.md has no tier block")
        cite = [l.strip() for l in bloc.group(1).splitlines() if l.strip()]
        self.assertEqual(cite, attendu)


if __name__ == "__main__":
    unittest.main(verbosity=2)

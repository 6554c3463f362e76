// The copy of a grid as text (CopierTexteListe), on a grid built offscreen from the input: the
// column count, each column's kind (text, number, date), cell texts with any characters, merged
// cells, group rows of any level drawn as a line, a selection of rows or of cells, the separator,
// the selection-only flag and the level copied.
// Properties: one line per title row and per copied row; a line is its cells' texts joined by
// the separator in order (merged cells followed by their empty fields, unselected cells empty,
// a group row its text alone); split on the separator it gives those fields back when no text
// holds the separator.
#include <QApplication>
#include <map>
#include <memory>
#include <set>

#include "fuzz/EnvironnementFuzz.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/listgrid/grille/AdaptateurVide.h"

namespace {

// Reads the input byte by byte; past its end every byte is 0 and every text empty.
class TLecteur {
 public:
  TLecteur(const uint8_t *ADonnees, size_t ATaille) : d_(ADonnees), n_(ATaille) {}
  uint8_t Octet() { return i_ < n_ ? d_[i_++] : 0; }
  // A text of up to 12 bytes of UTF-8, any characters.
  QString Texte() {
    const size_t l = std::min<size_t>(Octet() % 13, n_ - std::min(i_, n_));
    const QString t =
        QString::fromUtf8(reinterpret_cast<const char *>(d_ + i_), static_cast<qsizetype>(l));
    i_ += l;
    return t;
  }

 private:
  const uint8_t *d_;
  size_t n_;
  size_t i_ = 0;
};

// Column k describes the cell of article n as the input gave it.
class TColonneFuzz : public TInfoColonne {
 public:
  TColonneFuzz(int ARang, std::map<uint32_t, TypeInfosCell> *ACellules)
      : TInfoColonne(QStringLiteral("C%1").arg(ARang + 1), 40, QString()), cellules_(ACellules) {
    TitreLong = QStringLiteral("T%1").arg(ARang + 1);
  }
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &AInfos) override {
    const auto it = cellules_->find(ANumero);
    AInfos = it != cellules_->end() ? it->second : TypeInfosCell{};
    return true;
  }

 private:
  std::map<uint32_t, TypeInfosCell> *cellules_;
};

// Never destroyed: at the process's exit the toolkit's own statics may be gone before a global's
// destructor would run.
QApplication *GApplication = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nom[] = "fuzz_copie_liste";
  static char *argv[] = {nom, nullptr};
  GApplication = CreerApplicationQt(argc, argv).release();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TLecteur in(donnees, taille);
  const int nbColonnes = 1 + in.Octet() % 6;
  const int nbLignes = in.Octet() % 12;
  const uint8_t options = in.Octet();
  const bool modeCellule = options & 1;
  const bool selectionSeule = options & 2;
  const QChar sep = (options & 4) ? QChar(u' ') : QChar(u'\t');
  const int niveau = (options & 8) ? (options >> 4) % 4 : -1;

  TApplication app;
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 300);
  auto *liste = new TQvCustomSkinListe(&fiche);
  liste->SetParent(&fiche);
  liste->SetBounds(0, 0, 380, 280);
  TVelmoListe *g = liste->GetGrille();
  std::map<uint32_t, TypeInfosCell> cellules[6];
  for (int k = 0; k < nbColonnes; ++k) {
    auto *c = new TColonneFuzz(k, &cellules[k]);
    c->KaldaStringList = g;
    c->Numero = k + 1;
    g->GetColonnesParCreation()->Add(c);
    g->GetColonnesOrdonnees()->Add(c);
    g->GetColonnesAffichees()->Add(c);
  }
  g->SetColCount(nbColonnes);
  g->SetRowCount(1 + nbLignes);
  g->SetFixedCols(0);
  g->SetOptions(modeCellule ? TListOptions{goCellSelect} : TListOptions{});
  outils_grille::TIndexDixFois index(nbLignes);
  ComPtr<IInterfaceurListe> interface_ =
      CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurGroupes>();
  auto *adaptateur = dynamic_cast<outils_grille::TAdaptateurGroupes *>(interface_.get());
  adaptateur->index = &index;
  g->SetInterfaceurListe(interface_);

  // Row r (data row n = r) shows article 10 n: its cells, or a group row drawn as a line.
  std::map<int, TypeInfoCumul> groupes;
  for (int n = 1; n <= nbLignes; ++n) {
    const uint8_t genre = in.Octet();
    if (genre % 5 == 4) {
      TypeInfoCumul cumul = TypeInfoCumul::CreateLevel(true, 1 + genre % 3, 4, dcLigne);
      cumul.Texte = in.Texte();
      adaptateur->groupes[10 * n] = cumul;
      groupes[n] = cumul;
      continue;
    }
    for (int k = 0; k < nbColonnes; ++k) {
      const uint8_t b = in.Octet();
      TypeInfosCell c;
      switch (b % 3) {
        case 0:
          c = TypeInfosCell::CreateStd(in.Texte(), taLeftJustify, QString());
          break;
        case 1:
          c = TypeInfosCell::CreateNombre(static_cast<int8_t>(in.Octet()) * 12.5, b % 4);
          break;
        default:
          c = TypeInfosCell::CreateDate(40000 + in.Octet() * 37.25, TypeDateTimeFormat{});
          break;
      }
      c.ColSpan = (b >> 4) % 4;
      cellules[k][static_cast<uint32_t>(10 * n)] = c;
    }
  }
  // The selection: rows, or cells.
  const int nbChoix = in.Octet() % 6;
  for (int i = 0; i < nbChoix && nbLignes > 0; ++i) {
    const int n = 1 + in.Octet() % nbLignes;
    const int k = in.Octet() % nbColonnes;
    if (modeCellule)
      g->CellulesSelectionnees().push_back(TListCoord{k, n});
    else
      g->Selection().AjouterLigne(static_cast<uint32_t>(n));
  }

  const QStringList lignes =
      g->CopierTexteListe(sep, liste, false, selectionSeule, niveau, nullptr, {}, nullptr);

  // The expected lines, by the rules of the copy.
  QStringList titres;
  for (int k = 0; k < nbColonnes; ++k) titres.append(QStringLiteral("T%1").arg(k + 1));
  std::vector<QStringList> attendues{titres};
  int premiere = 1, derniere = nbLignes, colDebut = 0, colFin = nbColonnes - 1;
  std::map<int, std::set<int>> choisies;
  bool parCellules = false, parLignes = false;
  if (selectionSeule && modeCellule && !g->CellulesSelectionnees().empty()) {
    parCellules = true;
    premiere = nbLignes;
    derniere = 1;
    colDebut = nbColonnes;
    colFin = 0;
    for (const TListCoord &c : g->CellulesSelectionnees()) {
      premiere = std::min(premiere, c.Y);
      derniere = std::max(derniere, c.Y);
      colDebut = std::min(colDebut, c.X);
      colFin = std::max(colFin, c.X);
      choisies[c.Y].insert(c.X);
    }
  } else if (selectionSeule && g->NbLignesSelectionnees() > 0) {
    parLignes = true;
  }
  bool separateurDansUnTexte = false;
  for (int n = premiere; n <= derniere; ++n) {
    if (parLignes && !g->Selection().EstLigneSelectionnee(static_cast<uint32_t>(n))) continue;
    const auto groupe = groupes.find(n);
    if (niveau != -1 && (groupe == groupes.end() ? 0 : groupe->second.FLevel) != niveau) continue;
    QStringList champs;
    for (int k = 0; k < colDebut; ++k) champs.append(QString());
    if (groupe != groupes.end()) {
      if (!groupe->second.Texte.isEmpty()) champs.append(groupe->second.Texte);
    } else {
      for (int k = colDebut; k <= colFin;) {
        TypeInfosCell c = cellules[k][static_cast<uint32_t>(10 * n)];
        const bool vide = parCellules && choisies[n].count(k) == 0;
        champs.append(vide ? QString() : c.ToString(iceCsv));
        const int etendue = std::max(1, c.ColSpan);
        for (int e = 1; e < etendue && k + e < nbColonnes; ++e) champs.append(QString());
        k += etendue;
      }
    }
    for (const QString &champ : champs) separateurDansUnTexte |= champ.contains(sep);
    attendues.push_back(champs);
  }

  fuzz::Verifier(lignes.size() == static_cast<qsizetype>(attendues.size()),
                 "une ligne par ligne de titre et par ligne copiée",
                 QStringLiteral("%1 / %2").arg(lignes.size()).arg(attendues.size()));
  for (size_t i = 0; i < attendues.size(); ++i) {
    const QString &ligne = lignes[static_cast<qsizetype>(i)];
    fuzz::Verifier(ligne == attendues[i].join(sep), "les textes des cellules dans l'ordre", ligne);
    if (!separateurDansUnTexte && i > 0)
      fuzz::Verifier(ligne.split(sep) == attendues[i] || attendues[i].isEmpty(),
                     "les champs se retrouvent", ligne);
  }
  g->SetInterfaceurListe(nullptr);
  return 0;
}

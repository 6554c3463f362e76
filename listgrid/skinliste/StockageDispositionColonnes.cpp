// The layout store of the skinned lists: the arrangement kept in memory by column name, written
// whole as one XML file and read back with every value checked.
#include "listgrid/skinliste/StockageDispositionColonnes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include "platform/base/Fichiers.h"
#include "platform/xml/Dom.h"

namespace {

Q_LOGGING_CATEGORY(LogDisposition, "velmo.listes.disposition")

const QString RacineDisposition = QStringLiteral("DispositionColonnes");
const QString ElementColonne = QStringLiteral("Colonne");
// A layout of 4,096 columns stays far below; anything bigger is not a layout.
constexpr qsizetype TailleMaxFichier = 4 * 1024 * 1024;

// Both bounds are included.
struct TLimites {
  int Min;
  int Max;
};
constexpr TLimites LimitesDPI{24, 2400};
constexpr TLimites LimitesLargeur{0, 10000};
constexpr TLimites LimitesLargeurMM{0, 10000};
// Ranks start at 1, so a stored 0 is refused on reading and left out on writing.
constexpr TLimites LimitesRang{1, MaxColonnesStockees};
constexpr TLimites LimitesNiveaux{0, 9};

// The two forms LireBooleen accepts; a word such as "true" would be refused.
QString Texte(bool AValeur) {
  return AValeur ? QStringLiteral("1") : QStringLiteral("0");
}

// Reads attribute ANom of AElement when present; false with AErreur for a value that is not a
// whole number within the limits.
bool LireEntier(const TDomNode &AElement, const QString &ANom, TLimites ALimites,
                std::optional<int> &AValeur, QString &AErreur) {
  // An absent attribute is a success that leaves the optional as it was, so the caller can tell
  // "not stored" from a stored value.
  if (!AElement.HasAttribute(ANom)) return true;
  bool ok = false;
  // Parsed on 64 bits, so that a value such as 3000000000 reaches the range test instead of
  // failing to fit an int.
  const qlonglong v = AElement.GetAttribute(ANom).toLongLong(&ok);
  if (!ok || v < ALimites.Min || v > ALimites.Max) {
    AErreur = QStringLiteral("Valeur hors limites pour l'attribut \"%1\" : \"%2\"")
                  .arg(ANom, AElement.GetAttribute(ANom).left(40));
    return false;
  }
  AValeur = static_cast<int>(v);
  return true;
}

// Reads a whole number between 0 and 1, so "2" is an error and not a true value.
bool LireBooleen(const TDomNode &AElement, const QString &ANom, std::optional<bool> &AValeur,
                 QString &AErreur) {
  std::optional<int> v;
  if (!LireEntier(AElement, ANom, {0, 1}, v, AErreur)) return false;
  if (v) AValeur = *v != 0;
  return true;
}

int Arrondi(double AValeur) {
  return static_cast<int>(std::lround(AValeur));
}

// A character an XML document can hold (a surrogate only as half of a pair).
bool CaractereXml(char32_t C) {
  return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) ||
         (C >= 0xE000 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0x10FFFF);
}

// Why a column name cannot be written so that the reader takes it back; empty when it can.
QString NomNonStockable(const QString &ANom) {
  if (ANom.isEmpty()) return QStringLiteral("nom vide");
  // The same length limit as the reader's, counted in UTF-16 units like QString::size().
  if (ANom.size() > MaxNomColonneStockee)
    return QStringLiteral("nom de plus de %1 caractères").arg(MaxNomColonneStockee);
  for (qsizetype i = 0; i < ANom.size(); ++i) {
    const QChar c = ANom[i];
    char32_t point = c.unicode();
    // The two halves of a pair are judged as one character: D83D followed by DE00 becomes U+1F600,
    // which is accepted, and the second half is skipped.
    if (c.isHighSurrogate() && i + 1 < ANom.size() && ANom[i + 1].isLowSurrogate()) {
      point = QChar::surrogateToUcs4(c, ANom[i + 1]);
      ++i;
    } else if (c.isSurrogate()) {
      // A lone half is replaced by a code that CaractereXml refuses, so the name is rejected and
      // the message shows U+FFFF.
      point = 0xFFFF;
    }
    if (!CaractereXml(point))
      return QStringLiteral("caractère U+%1 impossible en XML")
          .arg(uint(point), 4, 16, QLatin1Char('0'))
          .toUpper();
  }
  return QString();
}

}  // namespace

// Optional values are written only when present, and the reader gives the same absence back.
// Columns come out in the order of the map, their position in the list being carried by Rang.
QByteArray EcrireFichierDispositionListe(const TDispositionStockee &ADisposition) {
  TDomDocument doc = TDomDocument::Creer();
  doc.AppendChild(doc.CreateProcessingInstruction(
      QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  TDomNode racine = doc.AppendChild(doc.CreateElement(RacineDisposition));
  racine.SetAttribute(QStringLiteral("DPI"), QString::number(ADisposition.DPI));
  if (ADisposition.ValeurPersistee)
    racine.SetAttribute(QStringLiteral("ValeurPersistee"),
                        QString::number(*ADisposition.ValeurPersistee));
  if (ADisposition.NombreNiveaux)
    racine.SetAttribute(QStringLiteral("NombreNiveaux"),
                        QString::number(*ADisposition.NombreNiveaux));
  if (ADisposition.NiveauCourant)
    racine.SetAttribute(QStringLiteral("NiveauCourant"),
                        QString::number(*ADisposition.NiveauCourant));
  int ecrites = 0;
  for (const auto &[nom, c] : ADisposition.Colonnes) {
    // What the reader would refuse is left out here, named in the trace: one such column would
    // otherwise make the whole layout unreadable at every start.
    if (const QString pourquoi = NomNonStockable(nom); !pourquoi.isEmpty()) {
      qCWarning(LogDisposition, "colonne non enregistrée dans la disposition (%s) : \"%s\"",
                qUtf8Printable(pourquoi), qUtf8Printable(nom.left(80)));
      continue;
    }
    // Only columns actually written are counted, as the reader counts elements; one more would
    // make it refuse the file.
    if (ecrites == MaxColonnesStockees) {
      qCWarning(LogDisposition, "disposition limitée à %d colonnes, \"%s\" et les suivantes omises",
                MaxColonnesStockees, qUtf8Printable(nom.left(80)));
      break;
    }
    ++ecrites;
    TDomNode e = racine.AppendChild(doc.CreateElement(ElementColonne));
    e.SetAttribute(QStringLiteral("Nom"), nom);
    // EcrireRang stores the rank unchecked, so the bounds are applied here: a column with an
    // unusable rank is still written, without it.
    if (c.Rang && *c.Rang >= LimitesRang.Min && *c.Rang <= LimitesRang.Max)
      e.SetAttribute(QStringLiteral("Rang"), QString::number(*c.Rang));
    if (c.Largeur) e.SetAttribute(QStringLiteral("Largeur"), QString::number(*c.Largeur));
    if (c.LargeurMM) e.SetAttribute(QStringLiteral("LargeurMM"), QString::number(*c.LargeurMM));
    if (c.Visible) e.SetAttribute(QStringLiteral("Visible"), Texte(*c.Visible));
    if (c.Autorisee) e.SetAttribute(QStringLiteral("Autorisee"), Texte(*c.Autorisee));
    if (c.Editable) e.SetAttribute(QStringLiteral("Editable"), Texte(*c.Editable));
    // An unsorted column holds -1 and gets no attribute, which the reader turns back into -1.
    if (c.Critere > 0) e.SetAttribute(QStringLiteral("Critere"), QString::number(c.Critere));
    if (c.Sens) e.SetAttribute(QStringLiteral("Sens"), QString::number(*c.Sens));
  }
  return doc.XmlUtf8();
}

// Everything is read into a local layout, handed over only at the very end. A failure at any point
// leaves ADisposition as it was, with the reason in AErreur; one bad value rejects the whole file.
bool LireFichierDispositionListe(const QByteArray &AOctets, TDispositionStockee &ADisposition,
                                 QString &AErreur) {
  if (AOctets.size() > TailleMaxFichier) {
    AErreur = QStringLiteral("Fichier de disposition trop volumineux");
    return false;
  }
  TDomDocument doc;
  // The parser reports malformed XML by an exception, turned here into the false result callers
  // expect.
  try {
    doc = TDomDocument::ChargerOctets(AOctets);
  } catch (const Exception &e) {
    AErreur = QStringLiteral("Fichier de disposition illisible : %1").arg(e.Message());
    return false;
  }
  const TDomNode racine = doc ? doc.DocumentElement() : TDomNode();
  if (!racine || racine.NodeName() != RacineDisposition) {
    AErreur = QStringLiteral("Ce fichier n'est pas une disposition de colonnes");
    return false;
  }
  TDispositionStockee d;
  std::optional<int> dpi;
  if (!LireEntier(racine, QStringLiteral("DPI"), LimitesDPI, dpi, AErreur)) return false;
  if (dpi) d.DPI = *dpi;
  // With the whole range of int as limits, the only check left is that the value is a number that
  // fits.
  constexpr TLimites tout{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  if (!LireEntier(racine, QStringLiteral("ValeurPersistee"), tout, d.ValeurPersistee, AErreur) ||
      !LireEntier(racine, QStringLiteral("NombreNiveaux"), LimitesNiveaux, d.NombreNiveaux,
                  AErreur) ||
      !LireEntier(racine, QStringLiteral("NiveauCourant"), LimitesNiveaux, d.NiveauCourant,
                  AErreur))
    return false;
  // An absent value counts as 0, so a current level of 2 without any number of levels is refused.
  if (d.NiveauCourant.value_or(0) > d.NombreNiveaux.value_or(0)) {
    AErreur = QStringLiteral("Niveau courant au-delà du nombre de niveaux");
    return false;
  }
  int nombre = 0;
  for (TDomNode e = racine.FirstChild(); e; e = e.NextSibling()) {
    // Comments between the columns are passed over; another kind of node, or an element of another
    // name, ends the reading with an error.
    if (e.NodeType() == TTypeNoeudDom::Commentaire) continue;
    if (e.NodeType() != TTypeNoeudDom::Element || e.NodeName() != ElementColonne) {
      AErreur = QStringLiteral("Élément inattendu dans la disposition : \"%1\"")
                    .arg(e.NodeName().left(40));
      return false;
    }
    if (++nombre > MaxColonnesStockees) {
      AErreur = QStringLiteral("Plus de %1 colonnes dans la disposition").arg(MaxColonnesStockees);
      return false;
    }
    const QString nom = e.GetAttribute(QStringLiteral("Nom"));
    if (nom.isEmpty() || nom.size() > MaxNomColonneStockee) {
      AErreur = QStringLiteral("Nom de colonne vide ou de plus de %1 caractères")
                    .arg(MaxNomColonneStockee);
      return false;
    }
    // Columns are keyed by name: without this test, emplace would silently keep the first of two
    // and ignore the second.
    if (d.Colonnes.count(nom) != 0) {
      AErreur = QStringLiteral("Colonne \"%1\" présente deux fois").arg(nom);
      return false;
    }
    TColonneStockee c;
    std::optional<int> critere;
    // The calls are chained so that the first faulty attribute stops the reading, leaving its own
    // message in AErreur.
    if (!LireEntier(e, QStringLiteral("Rang"), LimitesRang, c.Rang, AErreur) ||
        !LireEntier(e, QStringLiteral("Largeur"), LimitesLargeur, c.Largeur, AErreur) ||
        !LireEntier(e, QStringLiteral("LargeurMM"), LimitesLargeurMM, c.LargeurMM, AErreur) ||
        !LireBooleen(e, QStringLiteral("Visible"), c.Visible, AErreur) ||
        !LireBooleen(e, QStringLiteral("Autorisee"), c.Autorisee, AErreur) ||
        !LireBooleen(e, QStringLiteral("Editable"), c.Editable, AErreur) ||
        !LireEntier(e, QStringLiteral("Critere"), {1, 2}, critere, AErreur) ||
        !LireEntier(e, QStringLiteral("Sens"), {-1, 1}, c.Sens, AErreur))
      return false;
    // The limits -1 to 1 let 0 through, which is neither of the two directions.
    if (c.Sens && *c.Sens == 0) {
      AErreur = QStringLiteral("Valeur hors limites pour l'attribut \"Sens\" : \"0\"");
      return false;
    }
    c.Critere = critere.value_or(-1);
    d.Colonnes.emplace(nom, c);
  }
  // Reached only when every check has passed.
  ADisposition = std::move(d);
  return true;
}

// An empty folder means the user's generic configuration location. The list name is reduced to
// letters, digits, hyphens and underscores, so that it makes a single file name: "a/b.c" gives
// a_b_c.xml, and an empty name gives _.xml.
TStockageDispositionColonnes::TStockageDispositionColonnes(const QString &ANomListe,
                                                           const QString &ADossier) {
  QString dossier = ADossier;
  if (dossier.isEmpty())
    dossier = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/velmo/listes");
  QString nom = ANomListe;
  for (QChar &ch : nom)
    if (!ch.isLetterOrNumber() && ch != u'-' && ch != u'_') ch = u'_';
  if (nom.isEmpty()) nom = QStringLiteral("_");
  FChemin = QDir(dossier).filePath(nom + QStringLiteral(".xml"));
}

bool TStockageDispositionColonnes::Charger(QString &AErreur) {
  // Emptied first, so a missing or refused file leaves an empty layout and not the previous one.
  FDisposition = {};
  QFile f(FChemin);
  // No file yet is a normal start, not an error.
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) {
    AErreur = QStringLiteral("Lecture impossible de \"%1\" : %2").arg(FChemin, f.errorString());
    return false;
  }
  // One byte more than the limit is enough for LireFichierDispositionListe to see that the file is
  // too big, without loading the rest.
  const QByteArray octets = f.read(TailleMaxFichier + 1);
  return LireFichierDispositionListe(octets, FDisposition, AErreur);
}

// Writes the layout as it stands in memory, after creating the missing folders. On failure it is
// kept in memory, so the call can be repeated.
bool TStockageDispositionColonnes::Enregistrer(QString &AErreur) {
  const QFileInfo info(FChemin);
  if (!QDir().mkpath(info.absolutePath())) {
    AErreur = QStringLiteral("Création impossible du dossier \"%1\"").arg(info.absolutePath());
    return false;
  }
  // The octal mode 0600 gives reading and writing to the owner alone. A result other than 0 is a
  // system error code, put into words by strerror.
  const int e = RemplacerFichier(FChemin, EcrireFichierDispositionListe(FDisposition), 0600);
  if (e != 0) {
    AErreur = QStringLiteral("Écriture impossible de \"%1\" : %2")
                  .arg(FChemin, QString::fromLocal8Bit(std::strerror(e)));
    return false;
  }
  return true;
}

// Searches without creating an entry, unlike the operator[] of the writing methods. The pointer
// leads into the map, so it must not outlive the next Charger or DebuterEcriture.
const TColonneStockee *TStockageDispositionColonnes::Trouver(const QString &ANom) const {
  const auto i = FDisposition.Colonnes.find(ANom);
  return i == FDisposition.Colonnes.end() ? nullptr : &i->second;
}

// Starts a new arrangement: all that was held is dropped, so a column not written again disappears
// from the next file. It must come before the Ecrire calls. A resolution of 0 or less becomes 96;
// others are brought within 24 to 2400.
void TStockageDispositionColonnes::DebuterEcriture(int ADPI) {
  FDisposition = {};
  FDisposition.DPI = ADPI > 0 ? std::clamp(ADPI, LimitesDPI.Min, LimitesDPI.Max) : 96;
}

bool TStockageDispositionColonnes::ContientColonne(const QString &ANom) {
  return Trouver(ANom) != nullptr;
}

bool TStockageDispositionColonnes::LireLargeur(const QString &ANom, int ADPI, int &ALargeur) {
  const TColonneStockee *c = Trouver(ANom);
  if (!c || !c->Largeur) return false;
  // Widths are kept at the resolution of the layout and converted on reading: 101 stored at 96
  // gives 126.25, hence 126, at 120. An equal resolution returns the stored number untouched.
  ALargeur = ADPI == FDisposition.DPI ? *c->Largeur
                                      : Arrondi(double(*c->Largeur) * ADPI / FDisposition.DPI);
  return true;
}

// Millimetres do not depend on the resolution, so no conversion is made.
bool TStockageDispositionColonnes::LireLargeurMM(const QString &ANom, int &ALargeurMM) {
  const TColonneStockee *c = Trouver(ANom);
  if (!c || !c->LargeurMM) return false;
  ALargeurMM = *c->LargeurMM;
  return true;
}

namespace {
// An absent field leaves AValeur alone, so the caller keeps the value it had.
bool Lire(const std::optional<bool> &AChamp, bool &AValeur) {
  if (!AChamp) return false;
  AValeur = *AChamp;
  return true;
}
}  // namespace

bool TStockageDispositionColonnes::LireAutorisee(const QString &ANom, bool &AAutorisee) {
  const TColonneStockee *c = Trouver(ANom);
  return c && Lire(c->Autorisee, AAutorisee);
}

bool TStockageDispositionColonnes::LireEditable(const QString &ANom, bool &AEditable) {
  const TColonneStockee *c = Trouver(ANom);
  return c && Lire(c->Editable, AEditable);
}

bool TStockageDispositionColonnes::LireRang(const QString &ANom, int &ARang) {
  const TColonneStockee *c = Trouver(ANom);
  if (!c || !c->Rang) return false;
  ARang = *c->Rang;
  return true;
}

bool TStockageDispositionColonnes::LireVisible(const QString &ANom, bool &AVisible) {
  const TColonneStockee *c = Trouver(ANom);
  return c && Lire(c->Visible, AVisible);
}

// False for a column that is unknown or not sorted. A sorted one may have no stored direction:
// ASensTrouve is then false and ASens is left as the caller set it.
bool TStockageDispositionColonnes::LireTri(const QString &ANom, int &ACritere, int &ASens,
                                           bool &ASensTrouve) {
  const TColonneStockee *c = Trouver(ANom);
  if (!c || c->Critere < 1) return false;
  ACritere = c->Critere;
  ASensTrouve = c->Sens.has_value();
  if (ASensTrouve) ASens = *c->Sens;
  return true;
}

bool TStockageDispositionColonnes::LireValeurPersistee(int &AValeur) {
  if (!FDisposition.ValeurPersistee) return false;
  AValeur = *FDisposition.ValeurPersistee;
  return true;
}

// The number of levels decides: without it nothing is returned, whereas a missing current level
// reads as 0.
bool TStockageDispositionColonnes::LireNiveaux(int &ANombre, int &ACourant) {
  if (!FDisposition.NombreNiveaux) return false;
  ANombre = *FDisposition.NombreNiveaux;
  ACourant = FDisposition.NiveauCourant.value_or(0);
  return true;
}

// The first write under a name creates the column's entry, in this method as in the other column
// writers, in whatever order they are called.
void TStockageDispositionColonnes::EcrireRang(const QString &ANom, int ARang) {
  FDisposition.Colonnes[ANom].Rang = ARang;
}

void TStockageDispositionColonnes::EcrireLargeur(const QString &ANom, int ALargeur) {
  // What is written must read back: the writer keeps to the reader's bounds.
  FDisposition.Colonnes[ANom].Largeur =
      std::clamp(ALargeur, LimitesLargeur.Min, LimitesLargeur.Max);
}

void TStockageDispositionColonnes::EcrireLargeurMM(const QString &ANom, int ALargeurMM) {
  FDisposition.Colonnes[ANom].LargeurMM =
      std::clamp(ALargeurMM, LimitesLargeurMM.Min, LimitesLargeurMM.Max);
}

void TStockageDispositionColonnes::EcrireVisible(const QString &ANom, bool AVisible) {
  FDisposition.Colonnes[ANom].Visible = AVisible;
}

void TStockageDispositionColonnes::EcrireAutorisee(const QString &ANom, bool AAutorisee) {
  FDisposition.Colonnes[ANom].Autorisee = AAutorisee;
}

void TStockageDispositionColonnes::EcrireEditable(const QString &ANom, bool AEditable) {
  FDisposition.Colonnes[ANom].Editable = AEditable;
}

void TStockageDispositionColonnes::EcrireValeurPersistee(int AValeur) {
  FDisposition.ValeurPersistee = AValeur;
}

void TStockageDispositionColonnes::EcrireNiveaux(int ANombre, int ACourant) {
  FDisposition.NombreNiveaux = std::clamp(ANombre, LimitesNiveaux.Min, LimitesNiveaux.Max);
  // The upper bound is the number of levels just stored, so that line must come first: 12 levels
  // with 11 as current become 9 and 9, which the reader accepts.
  FDisposition.NiveauCourant =
      std::clamp(ACourant, LimitesNiveaux.Min, *FDisposition.NombreNiveaux);
}

void TStockageDispositionColonnes::EcrireTri(const QString &ANom, bool ATriee, int ASens,
                                             bool AAvecInterfaceur, int ACritere) {
  TColonneStockee &c = FDisposition.Colonnes[ANom];
  // A column that is not sorted, or whose criterion is neither 1 nor 2, is stored as -1. That
  // erases an earlier criterion, and its direction is reset below.
  c.Critere = ATriee && (ACritere == 1 || ACritere == 2) ? ACritere : -1;
  // Without an adapter the direction is always ascending: it is not worth keeping.
  if (c.Critere > 0 && AAvecInterfaceur)
    c.Sens = ASens < 0 ? -1 : 1;
  else
    c.Sens.reset();
}

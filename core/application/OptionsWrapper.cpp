/*
 * Moves option values between program variables, a property tree and an XML file, and presents the
 * tree's leaves by number to an option editor. A derived class's BindOptions is the single list of
 * bindings: run in one mode it writes variables, defaults and descriptions into the wrapper, run
 * in the other it writes the tree back into the variables. Initialiser must therefore run before
 * descriptions or defaults are asked for. Editing and resetting change the tree alone, so Valider
 * has to follow for the variables to change, and ToFile for the file to change. Declared classes
 * wait in a static list that the start-up load empties.
 */
#include "core/application/OptionsWrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/donnees/FichierTexte.h"
#include "core/donnees/SauvegardeurXML.h"
#include "core/donnees/XMLUtils.h"
#include "core/systeme/ImplDossiersApplication.h"
#include "core/texte/LigneDeCommande.h"
#include "core/texte/Traceur.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/systeme/EtatFichier.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"

using namespace Qt::StringLiterals;

RESOURCESTRING(OptionsWrapper_RS_LectureEnRelease_S,
               u"Voulez-vous lire le fichier xml (%s) d'options alors que le logiciel a été "
               u"compilé en mode release\r\net que le fichier xml ne contient pas forcément les "
               u"options de production ?");
RESOURCESTRING(OptionsWrapper_RS_Modification_SS, u"Modification de %s (%s)");
// "Index de liste hors limites (%d)" of the toolkit's string lists.
DECLARE_RESOURCESTRING(Classes_RS_IndexListe_D);

const QString NomTraceOptionsWrapper = u"OptionsWrapper"_s;

namespace {
// The name is kept beside the factory so that a failure can be reported even when the factory
// itself throws and no wrapper exists.
struct TClasseDeclaree {
  QString Nom;
  TFabriqueOptionsWrapper Fabrique;
};

std::vector<TClasseDeclaree> &ClassesDeclarees() {
  // A function-local static is built on first use, so classes can be declared from static
  // initialisers of other units, whose order is not fixed.
  static std::vector<TClasseDeclaree> classes;
  return classes;
}

// The start-up load joins the toolkit's application initialisation with the unit, as long as
// the unit is part of the program (it is whenever a wrapper class exists).
[[maybe_unused]] const bool GChargementChaine =
    (ChainerInitProc(&TOptionsWrapper::ChargerOptionsDeclarees), true);

QString NomTypeValeur(TProprietes::TypeTypeProp AType) {
  // Indexed directly by the enumerator, without a range check: the order and number of entries
  // must follow TypeTypeProp.
  static const char *const noms[] = {"Integer", "Cardinal",   "Int64", "Double", "STRING",
                                     "Boolean", "Proprietes", "Set",   "Blob",   "TDateTime"};
  return QString::fromLatin1(noms[AType]);
}

// The name at a position of the list: a negative position counts from its end; false when
// the position is not below the number of names.
bool NomEnumeration(const QStringList &ANoms, int APosition, QString &ANom) {
  if (ANoms.isEmpty() || APosition >= ANoms.size()) return false;
  // With 3 names, position -1 gives index 2, the last name, while -4 gives -1 and is refused by
  // the next test.
  const qsizetype i = APosition < 0 ? ANoms.size() + APosition : APosition;
  if (i < 0) return false;
  ANom = ANoms.at(i);
  return true;
}

// The class library's date and time text: the short date, and the time when there is one.
QString TexteDateHeure(TDateTime AValeur) {
  QString format = FormatSettings().ShortDateFormat;
  // The whole part counts days and the fraction is the time of day: 45000.5 shows date and time,
  // 45000.0 the date alone.
  if (AValeur - static_cast<int64_t>(AValeur) != 0) format += u" hh:nn:ss"_s;
  return FormatDateTime(format, AValeur);
}
}  // namespace

TOptionsWrapper::TOptionsWrapper(const QString &ANomClasse) : FNomClasse(ANomClasse) {}

TOptionsWrapper::~TOptionsWrapper() = default;

void TOptionsWrapper::AddSubTree(const QString &ANomClef) {
  // Each tree is tested separately and gets its own new child, so the values and the defaults do
  // not share a subtree.
  for (TProprietes *arbre : {&FValeurOptions, &FValeursParDefaut})
    if (!arbre->ProprieteExiste(ANomClef))
      arbre->Ajouter(ANomClef, TProprietes::TypeValeurProp(std::make_shared<TProprietes>()));
}

void TOptionsWrapper::Vider() {
  FValeurOptions.Vider();
  FValeursParDefaut.Vider();
  FAutresInfos.clear();
}

void TOptionsWrapper::Initialiser() {
  // Needed because AjouterInfo appends: a second pass without emptying would leave duplicates, and
  // Info would keep finding the older entry.
  Vider();
  BindOptions(mlInitWrapper);
}

void TOptionsWrapper::Valider() {
  BindOptions(mlValidWrapper);
}

TAutreInfo &TOptionsWrapper::AjouterInfo(const QString &APathProp, const QString &ADescr) {
  auto info = std::make_unique<TAutreInfo>();
  info->Description = ADescr;
  // The entry is held by pointer, so the returned reference stays valid when the vector grows.
  // Duplicate paths are not refused; Info finds the first one.
  FAutresInfos.emplace_back(APathProp, std::move(info));
  return *FAutresInfos.back().second;
}

void TOptionsWrapper::DecrireEnumeration(TAutreInfo &AInfo, const TTypeInfo *AType, bool ASet) {
  // Without type information the description stays empty of names, and values are shown as numbers
  // or encoded text.
  if (!AType) return;
  AInfo.StrDuType = AType->Nom;
  // For a set, the displayed type name is the set's own, but the lowest ordinal and the names come
  // from its element type.
  const TTypeInfo *enumeration = ASet ? AType->TypeElement : AType;
  if (!enumeration) return;
  AInfo.MinEnum = static_cast<int>(enumeration->MinValue);
  AInfo.ListeEnum = enumeration->NomsEnumeration;
}

void TOptionsWrapper::BindDateTime(const QString &APathProp, TDateTime &AVal,
                                   const TDateTime &AValDef, const QString &ADescr,
                                   TypeModeLiaison AMode) {
  FValeurOptions.LierDateTime(APathProp, AVal, Sens(AMode));
  if (AMode != mlInitWrapper) return;
  // The binding call takes a variable it could write to, so the constant default goes through a
  // local copy.
  TDateTime defaut = AValDef;
  FValeursParDefaut.LierDateTime(APathProp, defaut, TProprietes::sEcrire);
  AjouterInfo(APathProp, ADescr);
}

void TOptionsWrapper::BindSet(const QString &APathProp, void *AVal, const void *AValDef,
                              int ATaille, const QString &ADescr, const TTypeInfo *ATypeInfoSetof,
                              TypeModeLiaison AMode) {
  FValeurOptions.LierSet(APathProp, AVal, ATaille, Sens(AMode));
  if (AMode != mlInitWrapper) return;
  // A private copy of ATaille bytes: both AVal and AValDef must point to at least that many.
  QByteArray defaut(static_cast<const char *>(AValDef), ATaille);
  FValeursParDefaut.LierSet(APathProp, defaut.data(), ATaille, TProprietes::sEcrire);
  DecrireEnumeration(AjouterInfo(APathProp, ADescr), ATypeInfoSetof, true);
}

int TOptionsWrapper::GetNbOptions() const {
  int n = 0;
  // Counts with the same walk that Option uses, so the valid numbers run from 0 to this count
  // minus 1.
  TEnumerateurProprietes e = FValeurOptions.GetEnumerator();
  while (e.MoveNext()) ++n;
  return n;
}

void TOptionsWrapper::Option(int ANumero, QString &APath,
                             TProprietes::TypeValeurProp &AValeur) const {
  // Cleared before the search, so a number out of range leaves an empty path, which Info then
  // refuses.
  APath.clear();
  AValeur = TProprietes::TypeValeurProp();
  if (ANumero < 0) return;
  TEnumerateurProprietes e = FValeurOptions.GetEnumerator();
  // A number is just a position in this walk. Adding or removing a leaf can shift the numbers
  // after it, so they should not be kept across such changes.
  for (int i = 0; e.MoveNext(); ++i)
    if (i == ANumero) {
      APath = e.GetCheminCourant();
      AValeur = e.GetValeurCourante();
      return;
    }
}

const TAutreInfo &TOptionsWrapper::Info(const QString &APath) const {
  if (!APath.isEmpty())
    for (const auto &[path, info] : FAutresInfos)
      if (path.compare(APath, Qt::CaseInsensitive) == 0) return *info;
  // Reached for an empty path and for a leaf of the tree that no binding has described.
  throw EStringListError(Format(QString(Classes_RS_IndexListe_D), -1));
}

QString TOptionsWrapper::GetStrIdentifiant(int ANumero) const {
  QString path;
  TProprietes::TypeValeurProp valeur;
  Option(ANumero, path, valeur);
  return path;
}

QString TOptionsWrapper::GetStrDescription(int ANumero) const {
  return Info(GetStrIdentifiant(ANumero)).Description;
}

QString TOptionsWrapper::GetStrType(int ANumero) const {
  QString path;
  TProprietes::TypeValeurProp valeur;
  Option(ANumero, path, valeur);
  const TAutreInfo &info = Info(path);
  // Info has already raised for an unknown option, so the fallback to the kind's name concerns
  // described options without an enumeration or set type.
  return info.StrDuType.isEmpty() ? NomTypeValeur(valeur.TypeProp) : info.StrDuType;
}

QString TOptionsWrapper::GetStrValeur(int ANumero) const {
  QString path;
  TProprietes::TypeValeurProp v;
  Option(ANumero, path, v);
  const TAutreInfo &info = Info(path);
  QString nom;
  switch (v.TypeProp) {
    case TProprietes::tvInteger: {
      // Ordinals are turned into list positions: with a lowest ordinal of 1, value 2 gives
      // position 1, the second name. A plain integer has MinEnum 0 and no names, so its value is
      // shown as it is.
      const int p = v.VInteger - info.MinEnum;
      return NomEnumeration(info.ListeEnum, p, nom) ? nom : QString::number(p);
    }
    case TProprietes::tvCardinal:
      return QString::number(v.VCardinal);
    case TProprietes::tvInt64:
      return QString::number(v.VInt64);
    case TProprietes::tvDouble:
      return FloatToStr(v.VDouble);
    case TProprietes::tvString:
      return QString::fromUtf8(v.VString);
    case TProprietes::tvBoolean:
      return v.VBoolean ? u"TRUE"_s : u"FALSE"_s;
    case TProprietes::tvProprietes:
      return u"..."_s;
    case TProprietes::tvBlob:
      return u"Blob"_s;
    case TProprietes::tvTDateTime:
      // Dates share the double field of the value; the kind alone tells them apart.
      return TexteDateHeure(v.VDouble);
    case TProprietes::tvSet: {
      if (info.ListeEnum.isEmpty()) {
        QString texte;
        TEncodageSetOf::EncoderSetOfEnCHaine(texte, v.VSet);
        return texte;
      }
      QStringList membres;
      // Goes through the 256 possible ordinals of a set. With names A, B, C from ordinal 0,
      // members 0 and 2 give "[A, C]"; a member 5 has no name and appears as 5. An empty set gives
      // "[]".
      for (int i = 0; i < 256; ++i) {
        if (!DansSetOctets(v.VSet, i)) continue;
        membres << (NomEnumeration(info.ListeEnum, i - info.MinEnum, nom) ? nom
                                                                          : QString::number(i));
      }
      return u'[' + membres.join(u", "_s) + u']';
    }
  }
  return {};
}

bool TOptionsWrapper::GetEstValeurParDefaut(int ANumero) const {
  QString path;
  TProprietes::TypeValeurProp valeur;
  Option(ANumero, path, valeur);
  // The default is fetched by path and not by number, because the two trees may hold different
  // leaves and so number them differently.
  return FValeursParDefaut.GetAvecException(path) == valeur;
}

bool TOptionsWrapper::EditerOptionNumero(int ANumero, TComponent *AParent) {
  QString path;
  TProprietes::TypeValeurProp valeur;
  Option(ANumero, path, valeur);
  // Handled before Info is called, so a Boolean can be toggled even without a recorded
  // description.
  if (valeur.TypeProp == TProprietes::tvBoolean) {
    const bool actuel = FValeurOptions.GetAvecException(path);
    FValeurOptions.Affecter(path, TProprietes::TypeValeurProp(!actuel));
    return true;
  }
  const TAutreInfo &info = Info(path);
  const QString titre = Format(OptionsWrapper_RS_Modification_SS, path, GetStrType(ANumero));
  // The editor works on a copy, so a refused edit leaves the tree as it was.
  TProprietes::TypeValeurProp copie = valeur;
  // With no editor set, nothing changes and the answer is still true.
  if (FOptionSaisiesDiverses &&
      FOptionSaisiesDiverses->SaisirValeur(copie, titre, AParent, info.ListeEnum, info.MinEnum))
    FValeurOptions.Affecter(path, copie);
  return true;
}

bool TOptionsWrapper::AffecterValeurParDefautAOptionNumero(int ANumero) {
  const QString path = GetStrIdentifiant(ANumero);
  // Only the tree is reset here; the bound variable follows at the next Valider.
  FValeurOptions.Affecter(path, FValeursParDefaut.GetAvecException(path));
  return true;
}

QString TOptionsWrapper::FichierSauvegarde() const {
  // No long-path prefix here: POSIX paths have no length prefix to ask for.
  static const QString dossier = CheminDossierInterneApplication();
  return dossier + FNomOptions + u".xml"_s;
}

void TOptionsWrapper::ToFile() {
  try {
    // What is saved is the tree and not the variables: a variable changed by the program reaches
    // the file only after Initialiser has copied it into the tree.
    TDomDocument document = TXMLUtils::NouveauDocumentAvecRacine(u"Options"_s);
    TSauvegardeurXML::EcrireXML(FValeurOptions, document.DocumentElement());
    const QString fichier = FichierSauvegarde();
    if (!QDir().mkpath(QFileInfo(fichier).absolutePath())) return;
    TXMLUtils::SauverDocument(document, fichier);
  } catch (const std::exception &) {
    // The options stay in memory; the next save tries again.
  }
}

void TOptionsWrapper::DeleteFile() {
  // The result is ignored, so a file that does not exist is not an error.
  QFile::remove(FichierSauvegarde());
}

bool TOptionsWrapper::AbandonnerFichier(const QString &AFichier, const QString &ARaison) {
  QFile::remove(AFichier);
  TTraceSimple::Tracer(
      NomTraceOptionsWrapper,
      Format(u"Fichier d'options %s (%s) supprimé : %s"_s, AFichier, FNomClasse, ARaison), 1);
  // The constant false lets FromFile drop the file and leave in one statement.
  return false;
}

bool TOptionsWrapper::FromFile(const QString &AFichier) {
  // The tree is not filled from the variables beforehand. On a new wrapper it holds just what the
  // file contains, and options missing from the file keep their variables' values.
  const QString fichier = AFichier.isEmpty() ? FichierSauvegarde() : AFichier;
  if (!QFileInfo(fichier).isFile()) return false;
  if (TLigneDeCommande::ParamCount() == 0) {
    // Without the toolkit's application nobody can answer: the file is not read.
    if (!Application ||
        Application->MessageBox(Format(OptionsWrapper_RS_LectureEnRelease_S, FNomClasse), QString(),
                                MB_YESNO | MB_ICONERROR) != IDYES)
      return false;
  }
  QByteArray octets;
  TEtatFichier etat;
  const DWORD erreur = LireFichierPartage(fichier, octets, etat);
  // The file may disappear between the isFile test and this read; that counts as having no file.
  if (erreur == ERROR_FILE_NOT_FOUND) return false;
  // A file that exists but cannot be read raises and is kept, because nothing is known against its
  // content.
  if (erreur != ERROR_SUCCESS)
    throw EFOpenError(
        Format(FichierTexte_RS_OuvertureImpossible_SS, fichier, SysErrorMessage(erreur)));
  TDomDocument document;
  try {
    document = TDomDocument::ChargerOctets(octets);
  } catch (const Exception &e) {
    return AbandonnerFichier(fichier, e.Message());
  }
  try {
    // A file the tree reader refuses would otherwise stop every start of the program.
    TSauvegardeurXML::LireXML(FValeurOptions, document.DocumentElement());
  } catch (const Exception &e) {
    return AbandonnerFichier(fichier, e.Message());
  }
  try {
    // Copies the tree to the variables. Only a property error drops the file; another exception
    // goes to the caller and leaves the file in place.
    Valider();
  } catch (const EExceptionPropriete &e) {
    return AbandonnerFichier(fichier, e.Message());
  }
  return true;
}

void TOptionsWrapper::Declarer(const QString &ANomClasse, TFabriqueOptionsWrapper AFabrique) {
  // Duplicates are not filtered: a class declared twice is loaded twice. One declared after the
  // start-up load waits until ChargerOptionsDeclarees is called again.
  ClassesDeclarees().push_back({ANomClasse, std::move(AFabrique)});
}

int TOptionsWrapper::NombreClassesDeclarees() {
  return static_cast<int>(ClassesDeclarees().size());
}

void TOptionsWrapper::ChargerOptionsDeclarees() {
  // The list is taken out before the loop, so a factory that declares another class cannot
  // invalidate the iteration. The clear that follows makes the moved-from vector certainly empty.
  const std::vector<TClasseDeclaree> classes = std::move(ClassesDeclarees());
  ClassesDeclarees().clear();
  for (const TClasseDeclaree &c : classes) {
    // One wrapper that cannot load must not keep the program from starting, nor the other
    // wrappers from loading: its variables keep their own values.
    try {
      std::unique_ptr<TOptionsWrapper> w = c.Fabrique();
      // The result is ignored because false is normal, for instance when no file has been saved
      // yet. The wrapper is freed at the end of this block; what remains of the load is in the
      // variables it bound.
      w->FromFile();
    } catch (const Exception &e) {
      TTraceSimple::Tracer(NomTraceOptionsWrapper,
                           Format(u"Options %s non chargées : %s"_s, c.Nom, e.Message()), 1);
    }
  }
}

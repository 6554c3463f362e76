#include "core/parametres/PersistanceParametresApplicatif.h"

#include <cstdio>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "core/donnees/FichierTexte.h"
#include "core/donnees/XMLUtils.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/QvTickCount.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/SurveillantModificationFichier.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/texte/Encodage.h"
#include "core/texte/Generics_Commun.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/MutexNomme.h"
#include "platform/systeme/NotificationsDossier.h"

RESOURCESTRING(PersistanceParametresApplicatif_RS_OuvertureImpossible_SS,
               u"Impossible d'ouvrir le fichier \"%s\". %s");

namespace {
const QString KRacine = QStringLiteral("ROOT");
const QString KVersion = QStringLiteral("VERSION");
constexpr int KTentativesOuverture = 5;
constexpr uint64_t KPauseOuvertureMs = 100;

// The content of the file is not a parameter file: the only failure that moves it aside.
class EContenuInvalide : public Exception {
 public:
  using Exception::Exception;
};

// Links a watcher to its file. The file owns the watcher, so the link does not count the file.
class TTraitementModifExternePersistanceApplicatif : public TObjetInterfacable,
                                                     public ITraitementSurModificationFichier {
  INTERFACES_OBJET(TTraitementModifExternePersistanceApplicatif, TObjetInterfacable,
                   ITraitementSurModificationFichier);

 public:
  explicit TTraitementModifExternePersistanceApplicatif(
      IPersistanceParametresApplicatif *APersistance)
      : TObjetInterfacable(true), FPersistance(APersistance) {}
  void FichierModifie(const QString &) override { FPersistance->VerifierModificationExterne(); }
  void ErreurSurveillance(const QString &, const Exception &) override {}

 private:
  IPersistanceParametresApplicatif *FPersistance;
};

int VersionNoeud(const TDomNode &ANoeud) {
  bool ok = false;
  const int v = ANoeud.GetAttribute(KVersion).toInt(&ok);
  return ok ? v : 1;
}

// True for a relative path of ASCII element names, "." and ".." ("A", "A/B", "A/../B"): its
// first step looks among the root's children, so it selects nothing under a root that has none.
// Anything else (an absolute path, the root itself, an axis, an attribute, a predicate, a union,
// a function, a malformed path) is left to the XPath engine.
bool CheminDepuisUnFils(QStringView AXPath) {
  const auto debutNom = [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  };
  const auto suiteNom = [&](QChar c) {
    return debutNom(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
  };
  bool premier = true;
  for (const QStringView etape : AXPath.tokenize(u'/')) {
    if (etape.isEmpty()) return false;
    if (premier) {
      if (!debutNom(etape.front())) return false;
      premier = false;
    } else if (etape == u"." || etape == u"..") {
      continue;
    } else if (!debutNom(etape.front())) {
      return false;
    }
    for (const QChar c : etape)
      if (!suiteNom(c)) return false;
  }
  return !premier;
}

// Reads the whole file, retrying while it is held by a writer or cannot be opened. Raises
// EFOpenError when it still cannot be read; answers false when it does not exist.
bool LireFichier(const QString &AFichier, QByteArray &AOctets, TEtatFichier &AEtat) {
  DWORD code = ERROR_SUCCESS;
  for (int tentative = 1; tentative <= KTentativesOuverture; ++tentative) {
    if (tentative > 1) Horloge().Dormir(KPauseOuvertureMs);
    code = LireFichierPartage(AFichier, AOctets, AEtat);
    if (code == ERROR_SUCCESS) return true;
    if (code == ERROR_FILE_NOT_FOUND) return false;
  }
  throw EFOpenError(Format(PersistanceParametresApplicatif_RS_OuvertureImpossible_SS, AFichier,
                           SysErrorMessage(code)));
}

// A save cut short (the process killed while writing) leaves its new file beside the parameter
// file: "<name>.<16 lower-case hex digits>.tmp", the name in any case. Read by hand: a name filter
// or a regular expression would load and compile the pattern engine at each start, for a folder
// that seldom holds one.
bool EstSauvegardeInterrompue(QStringView ANom, QStringView AFichier) {
  constexpr qsizetype KChiffres = 16;
  if (ANom.size() != AFichier.size() + 1 + KChiffres + 4) return false;
  // The file's own part as a name filter took it: without regard to case.
  if (ANom.left(AFichier.size()).compare(AFichier, Qt::CaseInsensitive) != 0) return false;
  QStringView suite = ANom.mid(AFichier.size());
  if (suite.front() != u'.' || !suite.endsWith(u".tmp")) return false;
  for (const QChar c : suite.mid(1, KChiffres))
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return true;
}

// Under the lock nobody is writing one, so they can go.
void SupprimerSauvegardesInterrompues(const QString &AFichier) {
  const QFileInfo info(AFichier);
  const QString fichier = info.fileName();
  QDir dossier(info.path());
  for (const QString &nom : dossier.entryList(QDir::Files | QDir::Hidden))
    if (EstSauvegardeInterrompue(nom, fichier)) dossier.remove(nom);
}

void EcrireTexteErreur(const QString &AFichier, const QString &AMessage) {
  try {
    TFichierTexte f(AFichier, TFichierTexte::TMode::Creation);
    f.EcrireContenu(AMessage, TEncoding::UTF8());
  } catch (const Exception &) {
  }
}

// Moves a damaged file to its corrupted-copy name, with the error beside it. False when the
// file could not be moved (a read-only folder, a folder in the way of the new name): it is then
// still where it was.
bool DeplacerFichierEndommage(const QString &AFichier, const QString &ACorrompu,
                              const QString &AMessage) {
  QFile::remove(ACorrompu);
  if (!QFile::rename(AFichier, ACorrompu)) return false;
  EcrireTexteErreur(ACorrompu + QStringLiteral(".txt"), AMessage);
  return true;
}
}  // namespace

QString TPersistanceParametresApplicatif::NomFichierCorrompu(const QString &AFichier) {
  const QFileInfo info(AFichier);
  const QString nom = info.fileName();
  const qsizetype point = nom.lastIndexOf(u'.');
  const QString base = point < 0 ? nom : nom.left(point);
  const QString extension = point < 0 ? QString() : nom.mid(point);
  return info.path() + u'/' + base + QStringLiteral(".corrompu") + extension;
}

QString TPersistanceParametresApplicatif::NomFichierSauvegarde(const QString &AFichier,
                                                               TDateTime AMoment) {
  const QFileInfo info(AFichier);
  const QString nom = info.fileName();
  const qsizetype point = nom.lastIndexOf(u'.');
  int a, mo, j, h, mi, s, ms;
  DecodeDate(AMoment, a, mo, j);
  DecodeTime(AMoment, h, mi, s, ms);
  const QString date = QString::asprintf("%04d_%02d_%02d_%02d_%02d", a, mo, j, h, mi);
  return Format(QStringLiteral("%s%s_%s%s"), info.path() + u'/', point < 0 ? nom : nom.left(point),
                date, point < 0 ? QString() : nom.mid(point));
}

QString MinusculesSelonLocale(const QString &ATexte, const QLocale &ALocale) {
  // ASCII is lowered the same way by every locale but the Turkic ones ("I" gives a dotless i
  // there): such a text skips the locale's case mapping, whose first use loads ICU's casing.
  const QLocale::Language langue = ALocale.language();
  if (langue == QLocale::Turkish || langue == QLocale::Azerbaijani) return ALocale.toLower(ATexte);
  for (const QChar c : ATexte)
    if (c.unicode() >= 0x80) return ALocale.toLower(ATexte);
  // Qt's own case tables, which need no ICU: on ASCII they give the locale's answer.
  return ATexte.toLower();
}

QString TPersistanceParametresApplicatif::NomMutex(const QString &AFichier) {
  const QString complet = QDir::cleanPath(QFileInfo(AFichier).absoluteFilePath());
  const QByteArray texte = MinusculesSelonLocale(complet, QLocale::system()).toUtf8();
  // The name only has to be the same in every process. Qt's own MD5, not the system's crypto
  // library: the settings are opened before the first window shows, and the library's first use
  // reads its configuration and loads its providers, which nothing else needs that early.
  return QStringLiteral("Global\\") +
         QString::fromLatin1(QCryptographicHash::hash(texte, QCryptographicHash::Md5).toHex())
             .toUpper();
}

TPersistanceParametresApplicatif::TPersistanceParametresApplicatif(
    const QString &AFichier, const QString &AVersion,
    const ComPtr<IObservateurPersistanceParametresApplicatif> &AObservateur)
    : TObjetInterfacable(true), FObservateur(AObservateur), FVersion(AVersion) {
  if (AFichier.isEmpty() || AFichier.endsWith(u'/')) {
    const QFileInfo programme(CheminProgramme());
    const QString nom = programme.completeBaseName() + QStringLiteral(".xcfg");
    FNomFichier = AFichier.isEmpty() ? programme.path() + u'/' + nom : AFichier + nom;
  } else {
    FNomFichier = AFichier;
  }
  FNomFichier = QDir::cleanPath(QFileInfo(FNomFichier).absoluteFilePath());
  FMutex = std::make_unique<TMutexNomme>(NomMutex(FNomFichier));
  Charger();
}

TPersistanceParametresApplicatif::~TPersistanceParametresApplicatif() {
  try {
    SetSurveillance(false);
  } catch (...) {
  }
}

ComPtr<IPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateVersionApplication(
    const QString &AFichier,
    const ComPtr<IObservateurPersistanceParametresApplicatif> &AObservateur) {
  const ComPtr<IInformationApplication> info =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
          .Obtenir<IInformationApplication>();
  return CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      AFichier, info->GetVersion().EnChaine(), AObservateur);
}

ComPtr<IPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateDansDossierSpecial(
    const ComPtr<IDossierSpecial> &ADossierSpecial,
    const ComPtr<IObservateurPersistanceParametresApplicatif> &AObservateur,
    const QString &ASousChemin, TypeNiveauDossierSpecial ANiveau) {
  QString dossier;
  ADossierSpecial->CheminDossierApplication(RACINE_DONNEES_COMMUNES, ANiveau, dossier, ASousChemin,
                                            OPTION_DOSSIER_CREER | OPTION_DOSSIER_PAYS);
  if (!dossier.endsWith(u'/')) dossier += u'/';
  ComPtr<IPersistanceParametresApplicatif> r =
      CreateVersionApplication(dossier + QStringLiteral("config.xcfg"), AObservateur);
  static_cast<TPersistanceParametresApplicatif *>(r.get())->FNiveau = ANiveau;
  return r;
}

TDomDocument TPersistanceParametresApplicatif::DocumentVide() const {
  return TXMLUtils::NouveauDocumentAvecRacine(KRacine);
}

bool TPersistanceParametresApplicatif::FichierModifieSurDisque() {
  const TEtatFichier etat = LireEtatFichier(FNomFichier);
  if (etat == FDateFichier) return false;
  FDateFichier = etat;
  return true;
}

void TPersistanceParametresApplicatif::ConstruireDocument() {
  if (FDocument) return;
  const QByteArray octets = std::exchange(FOctetsDifferes, QByteArray());
  if (octets.isNull()) {
    FDocument = DocumentVide();
    return;
  }
  try {
    FDocument = TDomDocument::ChargerOctets(octets);
  } catch (const EDOMError &) {
    // The reading vouched for bytes the parser refuses: they are a damaged file after all, moved
    // aside by the next save (under the lock) if the file is still those bytes.
    FDocument = DocumentVide();
    FEndommageEnPlace =
        TEndommageEnPlace{FDateFichier, QStringLiteral("Erreur lecture fichier XML")};
  }
}

TLectureSansDocument TPersistanceParametresApplicatif::LireElementSansDocument(
    QStringView ANom, TAttributsXml &AAttributs) {
  AAttributs.clear();
  if (FDocument) return TLectureSansDocument::Incertain;
  if (FOctetsDifferes.isNull()) return TLectureSansDocument::Absent;
  return ::LireElementSansDocument(FOctetsDifferes, QLatin1StringView("ROOT"), ANom, AAttributs);
}

TDomDocument TPersistanceParametresApplicatif::GetDocument() {
  ConstruireDocument();
  return FDocument;
}

TypeVersion TPersistanceParametresApplicatif::GetVersionFichier() {
  // The empty root has no version: the same answer without building it.
  return TypeVersion::DepuisChaine(
      FDocument || !FOctetsDifferes.isNull() ? GetRacine().GetAttribute(KVersion) : QString());
}

TDomNode TPersistanceParametresApplicatif::GetRacine() {
  ConstruireDocument();
  return FDocument.DocumentElement();
}

void TPersistanceParametresApplicatif::Charger() {
  TVerrouMutexNomme verrou(*FMutex);
  SupprimerSauvegardesInterrompues(FNomFichier);
  const QString corrompu = NomFichierCorrompu(FNomFichier);
  FFichierCorrompuExiste = QFileInfo(corrompu).isFile();
  QByteArray octets;
  TEtatFichier etat;
  // A file that cannot be opened is not a damaged file: it stays where it is, the document in
  // memory is kept (so a later save cannot replace the user's file by an empty one), and the
  // caller hears of it.
  FOctetsDifferes = QByteArray();
  if (!LireFichier(FNomFichier, octets, etat)) {
    FDocument = TDomDocument();  // the empty document, built when first needed
    FDateFichier = {};
    FEndommageEnPlace.reset();
    return;
  }
  // A file the reading without document vouches for is a parameter file: its document is built
  // from these bytes when first needed.
  TAttributsXml aucun;
  if (::LireElementSansDocument(octets, QLatin1StringView("ROOT"), QStringView(), aucun) !=
      TLectureSansDocument::Incertain) {
    FDocument = TDomDocument();
    FOctetsDifferes = octets;
    FDateFichier = etat;
    FEndommageEnPlace.reset();
    return;
  }
  try {
    TDomDocument document;
    try {
      document = TDomDocument::ChargerOctets(octets);
    } catch (const EDOMError &) {
      throw EContenuInvalide(QStringLiteral("Erreur lecture fichier XML"));
    }
    const TDomNode racine = document.DocumentElement();
    if (!racine || racine.NodeName().toUpper() != KRacine)
      throw EContenuInvalide(QStringLiteral("root invalide"));
    FDocument = document;
    FDateFichier = etat;
    FEndommageEnPlace.reset();
  } catch (const EContenuInvalide &e) {
    FDocument = DocumentVide();
    if (DeplacerFichierEndommage(FNomFichier, corrompu, e.Message())) {
      FEndommageEnPlace.reset();
      FDateFichier = LireEtatFichier(FNomFichier);
    } else {
      // Still in place: the saves leave it alone until it could be moved aside.
      FEndommageEnPlace = TEndommageEnPlace{etat, e.Message()};
      FDateFichier = etat;
    }
    FFichierCorrompuExiste = QFileInfo(corrompu).isFile();
  }
}

bool TPersistanceParametresApplicatif::DeplacerFichierEndommageRestant() {
  if (!FEndommageEnPlace) return true;
  // A file replaced or removed since is no longer the damaged one: the usual rules apply.
  if (LireEtatFichier(FNomFichier) == FEndommageEnPlace->Etat) {
    const QString corrompu = NomFichierCorrompu(FNomFichier);
    const bool deplace =
        DeplacerFichierEndommage(FNomFichier, corrompu, FEndommageEnPlace->Message);
    FFichierCorrompuExiste = QFileInfo(corrompu).isFile();
    if (!deplace) return false;
    FDateFichier = LireEtatFichier(FNomFichier);
  }
  FEndommageEnPlace.reset();
  return true;
}

bool TPersistanceParametresApplicatif::Sauver() {
  try {
    bool ecrit = false, modifExterne = false;
    GetRacine().SetAttribute(KVersion, FVersion);
    {
      TVerrouMutexNomme verrou(*FMutex);
      // Writing over a damaged file that could not be moved aside would lose it for good.
      if (!DeplacerFichierEndommageRestant()) return false;
      if (FTraitementModifExterne && FichierModifieSurDisque()) {
        modifExterne = true;
      } else {
        QDir().mkpath(QFileInfo(FNomFichier).path());
        // Written beside the file and renamed over it: a crash or a full disk leaves the old
        // file whole.
        TXMLUtils::SauverDocument(FDocument, FNomFichier);
        FDateFichier = LireEtatFichier(FNomFichier);
        ecrit = true;
        if (FObservateur) FObservateur->DocumentSauve(FDocument);
      }
    }
    if (modifExterne)
      FTraitementModifExterne->Traiter(ComPtr<IPersistanceParametresApplicatif>(this), true);
    return ecrit;
  } catch (const std::exception &) {
    return false;
  }
}

bool TPersistanceParametresApplicatif::GetNoeud(const QString &AXPath, TDomNode &ANoeud,
                                                int &AVersion, bool &ADepuisModele) {
  ADepuisModele = false;
  AVersion = 0;
  // A path that starts at a child finds nothing under the empty root: no need to build it.
  const bool rienSousLaRacine =
      !FDocument && FOctetsDifferes.isNull() && CheminDepuisUnFils(AXPath);
  if (const TDomNode racine = rienSousLaRacine ? TDomNode() : GetRacine()) {
    ANoeud = racine.SelectNode(AXPath);
    if (ANoeud) {
      AVersion = VersionNoeud(ANoeud);
      return true;
    }
  }
  if (!FDocumentModeleDemande) {
    FDocumentModeleDemande = true;
    if (FObservateur) FDocumentModele = FObservateur->DocumentModele();
  }
  if (FDocumentModele) {
    if (const TDomNode racine = FDocumentModele.DocumentElement()) {
      ANoeud = racine.SelectNode(AXPath);
      if (ANoeud) {
        AVersion = VersionNoeud(ANoeud);
        ADepuisModele = true;
        return true;
      }
    }
  }
  ANoeud = TDomNode();
  return false;
}

void TPersistanceParametresApplicatif::AjouterNoeud(const QString &ANom, int AVersion,
                                                    TDomNode &ANoeud, bool ARemplacer) {
  const TDomNode racine = GetRacine();
  ANoeud = racine.SelectNode(ANom);
  if (ANoeud && ARemplacer) {
    TXMLUtils::SupprimerNoeud(ANoeud);
    ANoeud = TDomNode();
  }
  if (!ANoeud) ANoeud = TXMLUtils::AjouterNoeudFils(racine, ANom);
  if (AVersion != 0) ANoeud.SetAttribute(KVersion, QString::number(AVersion));
}

void TPersistanceParametresApplicatif::Reinitialiser(bool ASauvegarder) {
  if (ASauvegarder) {
    TVerrouMutexNomme verrou(*FMutex);
    const QString copie = NomFichierSauvegarde(
        FNomFichier, HeureSystemeMsVersDateTime(false, Horloge().HeureSystemeMs()));
    QFile::copy(FNomFichier, copie);  // refused when a copy of this minute exists: one a minute
  }
  FOctetsDifferes = QByteArray();
  FDocument = DocumentVide();
  Sauver();
}

void TPersistanceParametresApplicatif::SupprimerFichierCorrompu() {
  const QString corrompu = NomFichierCorrompu(FNomFichier);
  if (QFileInfo(corrompu).isFile()) QFile::remove(corrompu);
  FFichierCorrompuExiste = false;
}

void TPersistanceParametresApplicatif::SetSurveillance(bool AActif) {
  if (AActif && !FSurveillant) {
    const ComPtr<ITraitementSurModificationFichier> traitement =
        CreerInterface<ITraitementSurModificationFichier,
                       TTraitementModifExternePersistanceApplicatif>(
            static_cast<IPersistanceParametresApplicatif *>(this));
    FSurveillantObjet = Creer<TSurveillantModificationFichier>(
        FNomFichier, FILE_NOTIFY_CHANGE_LAST_WRITE, traitement);
    FSurveillant =
        ComPtr<IServiceVelmo>(static_cast<TServiceVelmoNonReentrant *>(FSurveillantObjet));
    TServicesApplication::Ajouter(FSurveillant, dsiIdle, psiIndifferent, true);
  } else if (!AActif && FSurveillant) {
    const ComPtr<IServiceVelmo> surveillant = std::move(FSurveillant);
    TSurveillantModificationFichier *objet = std::exchange(FSurveillantObjet, nullptr);
    surveillant->SetActif(false);
    TServicesApplication::Enlever(surveillant);
    objet->Detacher();
  }
}

void TPersistanceParametresApplicatif::VerifierModificationExterne() {
  if (FTraitementModifExterne && FichierModifieSurDisque())
    FTraitementModifExterne->Traiter(ComPtr<IPersistanceParametresApplicatif>(this), false);
}

bool TListePersistanceParametresApplicatif::TryGetPersistance(
    TypeNiveauDossierSpecial ANiveau, ComPtr<IPersistanceParametresApplicatif> &APersistance) {
  const auto it = FPersistances.find(ANiveau);
  APersistance = it == FPersistances.end() ? nullptr : it->second;
  return static_cast<bool>(APersistance);
}

void TListePersistanceParametresApplicatif::AjouterPersistance(
    const ComPtr<IPersistanceParametresApplicatif> &APersistance) {
  if (!FPersistances.try_emplace(APersistance->GetNiveau(), APersistance).second)
    throw EListError(LoadResString(Generics_Commun_RS_Doublon));
}

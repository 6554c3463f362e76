/*
 * Fills a support letter from an optional provider, shows it in a modal form, and sends it with or
 * without a zipped database. Lancer fixes the order: Init sets the values, the form works on the
 * letter through a plain pointer, PreparerZip writes the archive when one is wanted, then the
 * inherited EnvoyerMailAssistance sends. The steps share the letter's inherited fields, such as
 * FNomBase for the database to zip and FNomFichierZip for the archive made. The provider may be
 * null, so each method that uses it tests it first.
 */
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"

#include <memory>

#include <QFile>
#include <QFileInfo>

#include "controls/patience/QvFichePatience.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/texte/Chaine.h"
#include "platform/base/ALaSortie.h"
#include "serialisation/services/ProgressionAsync.h"

RESOURCESTRING(Chaine_EnvoiCourrierAssistance_RS_EnvoiEnCours, u"Envoi de l'e-mail en cours");

namespace {
// The options of the application's versioned names the letter uses.
constexpr Byte OptionsVersionLogiciel = 17;
constexpr Byte OptionsLigneEntete = 6;
}  // namespace

TCourrierAssistanceUtile::TCourrierAssistanceUtile(
    const ComPtr<IInformationApplication> &AInformationApplication,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente,
    const ComPtr<IInfoBasePourEnvoiAssistance> &AInfoBasePourAssistance,
    const TypePiecesJointesCourrierAssistance &APiecesJointes)
    : TCourrierAssistance(AInformationApplication, ASessionsHttp, AAttente, SME_Applicative),
      FInfoBasePourAssistance(AInfoBasePourAssistance) {
  // Assigned in the body because the field belongs to the base class, out of reach of this
  // initializer list.
  FPiecesJointes = APiecesJointes;
}

QString TCourrierAssistanceUtile::VersionLogicielEnChaine() {
  return FInformationApplication->GetNomVersionne(4, OptionsVersionLogiciel);
}

QString TCourrierAssistanceUtile::LigneEntete() {
  return FInformationApplication->GetNomVersionne(0, OptionsLigneEntete).trimmed();
}

void TCourrierAssistanceUtile::Init() {
  TCourrierAssistance::Init();
  if (FInfoBasePourAssistance) {
    SetNumeroClient(FInfoBasePourAssistance->NumeroClient());
    SetTypeDeVersion(FInfoBasePourAssistance->TypeDeVersion());
    SetVersionHebergee(FInfoBasePourAssistance->VersionHebergee());
    FInfoBasePourAssistance->InfosRechercheBase(FExtensionBase, FEmplacementBaseParDefaut,
                                                FFiltreRecherche);
  }
  // Set before ActualiserVersionBase, which compares the database version with it.
  FVersionLogiciel = FInformationApplication->GetVersion();
  // Emptied so that ActualiserVersionBase takes the provider's file; it keeps a name already
  // there.
  FNomBase.clear();
  ActualiserVersionBase();
  SetProgession(CreerProgressionPatience(TQvPatienceOptions{QvPOInfinie},
                                         Chaine_EnvoiCourrierAssistance_RS_EnvoiEnCours));
}

void TCourrierAssistanceUtile::ActualiserVersionBase() {
  // Reset first, so that a missing provider or a closed database leaves no version from an earlier
  // call.
  FAvecVersionBase = false;
  FVersionBase = TypeVersion();
  if (!FInfoBasePourAssistance) return;
  if (FNomBase.isEmpty()) FNomBase = FInfoBasePourAssistance->NomFichierBase();
  if (!FInfoBasePourAssistance->BaseOuverte()) return;
  FVersionBase = FInfoBasePourAssistance->VersionBase();
  SetNomEtablissement(FInfoBasePourAssistance->NomEtablissement());
  SetRneEtablissement(FInfoBasePourAssistance->RneEtablissement());
  // True only for an open database whose version differs from the software's.
  FAvecVersionBase = FVersionBase != FVersionLogiciel;
}

void TCourrierAssistanceUtile::PreparerZip(int ANbJours) {
  FNomFichierZip.clear();
  if (!FInfoBasePourAssistance) return;
  QByteArray octets;
  bool reussi = false;
  if (FProgression) FProgression->Afficher();
  {
    // The guard hides the progress when this block ends, even if zipping throws, and so before the
    // file is written.
    const auto masquer = ALaSortie([this] {
      if (FProgression) FProgression->Masquer();
    });
    if (FEnvoiBaseMemoire)
      reussi = FInfoBasePourAssistance->ZipperBaseOuverte(ANbJours, FRepertoireTemp, octets);
    else if (VerificationExistenceBase(FNomBase))
      reussi = FInfoBasePourAssistance->ZipperFichierBase(ANbJours, FNomBase, octets, true,
                                                          FRepertoireTemp);
  }
  if (!reussi) return;
  // Only the last suffix is dropped: "ecole.v2.db" gives "ecole.v2", and "ecole.v2.zip" then goes
  // through NettoyerNomFichier.
  QString nom = QFileInfo(FNomBase).completeBaseName();
  // A database without a name still gives a visible file name.
  if (nom.trimmed().isEmpty()) nom = QStringLiteral("Base");
  const QString chemin = FRepertoireTemp + u'/' + NettoyerNomFichier(nom + QStringLiteral(".zip"));
  QFile::remove(chemin);
  QFile fichier(chemin);
  // A short write is handled like a failed open: the file is closed before it is removed, since
  // Windows does not normally delete an open file, and FNomFichierZip stays empty.
  if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size()) {
    fichier.close();
    QFile::remove(chemin);
    return;
  }
  fichier.close();
  FNomFichierZip = chemin;
}

bool TCourrierAssistanceUtile::Lancer(
    const ComPtr<IInformationApplication> &AInformationApplication,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente,
    const ComPtr<IInfoBasePourEnvoiAssistance> &AInfoBasePourAssistance,
    const ComPtr<IGestionnaireListeTokenSAV> &AGestionnaireListeToken,
    const TypePiecesJointesCourrierAssistance &APiecesJointes,
    TypeOptionBaseJointe AOptionBaseJointe) {
  auto courrier = std::make_unique<TCourrierAssistanceUtile>(
      AInformationApplication, ASessionsHttp, AAttente, AInfoBasePourAssistance, APiecesJointes);
  courrier->Init();
  courrier->SetEnvoiBaseMemoire(AOptionBaseJointe == objBaseJointeEnMemoire);
  // Freed before the letter, which it points to.
  auto fiche = std::make_unique<TFicheEnvoiCourrierAssistance>(nullptr);
  fiche->Preparer(courrier.get(), AOptionBaseJointe, AGestionnaireListeToken);
  // Any result but mrOk ends here, with nothing zipped or sent.
  if (fiche->ShowModal() != mrOk) return false;
  const int nbJours = fiche->NombreJours();
  fiche.reset();
  // PreparerZip returns no status: its result is FNomFichierZip, and the sending follows in either
  // case.
  if (courrier->GetAvecBase()) courrier->PreparerZip(nbJours);
  return courrier->EnvoyerMailAssistance();
}

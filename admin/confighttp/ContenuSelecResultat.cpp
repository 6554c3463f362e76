/*
 * Shows the test addresses with the result obtained for each one. The rows are read from the
 * service at every load, while the results stay those given at construction and are matched by
 * address, so an address added or renamed in the dialog can appear without a result. Editing
 * normally changes the address, but with Ctrl and Shift held it writes the row's proxy traces to a
 * file and opens it. AfficherResultats runs the dialog and tells its caller whether the user asked
 * to search for a better configuration.
 */
#include "admin/confighttp/ContenuSelecResultat.h"

#include <cstring>

#include "admin/confighttp/DialoguesConfigHttp.h"
#include "controls/outils/OutilsShell.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/texte/QvPath.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Fichiers.h"
#include "platform/base/Format.h"
#include "platform/vcl/graphique/Bitmap.h"

RESOURCESTRING(ContenuSelecResultat_RS_EcritureTracesImpossible_SS,
               u"Le fichier %s n'a pas pu être écrit : %s");

TContenuSelecResultat::TContenuSelecResultat(
    const ComPtr<IConfigClientsHttp> &AConfigHttp,
    const TypeTabResultatsTestsConfigClientsHttp &AResultats)
    : TContenuSelecConfigHttp(AConfigHttp, TListeConnueConfigHttp::UrlsTest),
      FResultats(AResultats) {
  // GetTitreColonne indexes these titles by column number, so their order must agree with the
  // values of the ColAdresse, ColResultat, ColDetail and ColProxy constants.
  FTitres = {QString(Type_ResultatTestConfigClientsHttp_RS_ColonneAdresseTest),
             QString(Type_ResultatTestConfigClientsHttp_RS_ColonneResultat),
             QString(Type_ResultatTestConfigClientsHttp_RS_ColonneDetail),
             QString(Type_ResultatTestConfigClientsHttp_RS_ColonneProxy)};
  // Loaded once, then indexed by state in GetTexteCellule.
  ChargerLibellesEtatsTests(FLibellesEtats);
}

// Destroying the bitmaps that FImages owns needs the complete TBitmap type, available here through
// Bitmap.h.
TContenuSelecResultat::~TContenuSelecResultat() = default;

QString TContenuSelecResultat::NomImageEtat(TypeEtatTestConfigClientsHttp AEtat) {
  // These names are the keys GetImageCellule asks the image cache for; renaming a picture means
  // changing it here too.
  switch (AEtat) {
    case etcErreurComm:
      return QStringLiteral("CocheCroixRouge");
    case etcAuthProxyNecessaire:
      return QStringLiteral("VerrouJaune");
    case etcErreurServeur:
      return QStringLiteral("CocheGrise");
    case etcSucces:
      return QStringLiteral("CocheVerte");
  }
  return QString();
}

QString TContenuSelecResultat::CheminFichierTraces() {
  // The name is fixed, so writing the traces of another row replaces the previous ones.
  return TPath::DossierTemporaire() + NomFichierTraces;
}

bool TContenuSelecResultat::ValiderChoix(TListeSelec *, const std::vector<int32_t> &,
                                         const std::vector<int32_t> &) {
  // Nothing is left to store: additions, renames and deletions went to the service as they were
  // made.
  return true;
}

bool TContenuSelecResultat::Charger(TListeSelec *, std::vector<int32_t> &ACoches,
                                    std::vector<int32_t> &ADecoches, int32_t &ANbLignes, bool) {
  FLignes = FConfigHttp->GetTabUrlTestPlusBuiltIn();
  ANbLignes = static_cast<int32_t>(FLignes.size());
  // The rows are there to be read and edited, so none starts checked.
  ACoches.clear();
  ADecoches.clear();
  return false;
}

bool TContenuSelecResultat::TrouverResultat(int32_t ARang,
                                            TypeResultatTestConfigClientsHttp &AResultat) const {
  if (ARang < 0 || ARang >= FLignes.size()) return false;
  // Matching by text keeps each result with its address when rows are added or removed.
  return TrouverResultatTest(FResultats, FLignes[ARang], AResultat);
}

bool TContenuSelecResultat::EstModifiable(int32_t ARang) {
  // The default address comes first and is never the user's.
  return ARang > 0 && TContenuSelecConfigHttp::EstModifiable(ARang);
}

bool TContenuSelecResultat::Editer(TListeSelec *AListe, int32_t AGenre, int32_t ACol,
                                   int32_t &ARang) {
  // Returning false after the traces are opened reports that no row was edited. A row without
  // traces goes on to the ordinary edit, where EstModifiable still refuses the default address and
  // the service's own entries.
  if (AGenre == 1 && CtrlShiftSeulsEnfonces()) {
    TypeResultatTestConfigClientsHttp r;
    if (TrouverResultat(ARang, r) && !r.TracesAutoProxy.isEmpty()) {
      EcrireEtOuvrirTraces(r.TracesAutoProxy);
      return false;
    }
  }
  return TContenuSelecConfigHttp::Editer(AListe, AGenre, ACol, ARang);
}

void TContenuSelecResultat::EcrireEtOuvrirTraces(const QString &ATraces) {
  const QString chemin = CheminFichierTraces();
  // Mode 0600 leaves the file readable and writable by its owner alone. The result is an errno
  // value, 0 for success, and a failure raises the exception before anything is opened.
  const int erreur = RemplacerFichier(chemin, ATraces.toUtf8(), 0600);
  if (erreur != 0)
    throw Exception(Format(ContenuSelecResultat_RS_EcritureTracesImpossible_SS, chemin,
                           QString::fromLocal8Bit(std::strerror(erreur))));
  ExecuterShell(chemin, QStringLiteral("open"));
}

bool TContenuSelecResultat::ControlerEditionLigne(TListeSelec *, int32_t, int32_t &) {
  return true;
}

QString TContenuSelecResultat::GetTexteCellule(TListeSelec *, int32_t ACol, int32_t ARang) {
  if (ARang < 0 || ARang >= FLignes.size()) return QString();
  // The address needs no result, so it is returned before the lookup; the other columns stay blank
  // for an untested address.
  if (ACol == ColAdresse) return FLignes[ARang];
  TypeResultatTestConfigClientsHttp r;
  if (!TrouverResultat(ARang, r)) return QString();
  switch (ACol) {
    case ColResultat:
      return FLibellesEtats[r.Etat];
    case ColDetail:
      return r.InfoCompl;
    case ColProxy:
      return r.Proxy;
    default:
      return QString();
  }
}

TBitmap *TContenuSelecResultat::GetImageCellule(TListeSelec *, int32_t ACol, int32_t ARang,
                                                TypeOptionsAffichageImageCellule &AOptionsImage) {
  if (ACol != ColResultat) return nullptr;
  TypeResultatTestConfigClientsHttp r;
  if (!TrouverResultat(ARang, r)) return nullptr;
  // The label stays for the CSV export only: the cell shows the picture.
  AOptionsImage.TextePourExportCSVUniquement = true;
  // A reference into FImages, so the bitmap made below stays there and each state is converted
  // once. If no picture can be had, the slot remains null and the next call tries again.
  std::unique_ptr<TBitmap> &image = FImages[r.Etat];
  if (!image) {
    ComPtr<IGestionCacheImages> cache;
    // Existe is asked first because the dictionary may be absent; the cell then simply has no
    // picture.
    if (!TSingletonDictionnaireExtensions::Existe() ||
        !TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(cache))
      return nullptr;
    TQvPngImage *png = cache->GetImage(NomImageEtat(r.Etat));
    if (!png) return nullptr;
    image = std::make_unique<TBitmap>();
    png->AssignTo(*image);
  }
  // FImages keeps ownership: the caller must not delete the bitmap, nor use it after this content
  // is gone.
  return image.get();
}

QString TContenuSelecResultat::GetTitreColonne(TListeSelec *, int32_t ACol, int32_t) {
  if (ACol < 0 || ACol >= static_cast<int32_t>(FTitres.size())) return QString();
  return FTitres[ACol];
}

// With the keys held, even the default address can be opened, which is how Editer gets called for
// its traces. This does not make the row changeable, since the ordinary edit checks EstModifiable
// again.
bool TContenuSelecResultat::EstLectureSeule(TListeSelec *, int32_t, int32_t ARang) {
  // Held, every row opens for the traces.
  if (CtrlShiftSeulsEnfonces()) return false;
  if (ARang == -1) return false;  // the creation row
  return !EstModifiable(ARang);
}

bool TContenuSelecResultat::AfficherResultats(
    const ComPtr<IConfigClientsHttp> &AConfigHttp, const QString &ATitre, uint32_t AIndicateurs,
    const TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  TContenuSelecResultat contenu(AConfigHttp, AResultats);
  TQvSelecAvecMeilleureConfiguration selec(ATitre, static_cast<TControl *>(nullptr));
  CentrerSurProprietaire(selec);
  TListeSelec *liste = selec.GetListe();
  // Bit 0 adds the proxy column and bit 1, tested below, the search action: 3 gives both, 2 the
  // action with three columns.
  if (AIndicateurs & 1)
    liste->DefinirColonnes({ColAdresse, ColResultat, ColDetail, ColProxy}, {300, 70, 130, 200});
  else
    liste->DefinirColonnes({ColAdresse, ColResultat, ColDetail}, {300, 70, 130});
  liste->DefinirLignesTitre({1});
  // Only the address can be edited; the other columns come from the test results.
  liste->DefinirColonnesEditables({ColAdresse}, {ColAdresse});
  liste->SetLibellesCreation(DialoguesConfigHttp_RS_AjouterAdresseTest,
                             DialoguesConfigHttp_RS_AjouterAdresseTest);
  liste->SetAvecBoutonExportCSV(true);
  // The action sets the flag before ending the dialog. Capturing selec by reference works because
  // the action can run only while Executer is under way, within this function.
  if (AIndicateurs & 2)
    selec.DefinirActionCustom(DialoguesConfigHttp_RS_ChercherMeilleureConfiguration,
                              [&selec](const TRect &) {
                                selec.FMeilleureConfigurationDemandee = true;
                                selec.Terminer(1);
                                return cActionNeutre;
                              });
  selec.Executer(&contenu, OptionsDialoguesConfigHttp,
                 {olsAvecCreation, olsModification, olsSansNotifierContainer, olsBoutonPoubelle,
                  olsSuppression, olsSansBoutonRecherche});
  // The dialog's own result is ignored: validating and cancelling both return false, and only the
  // search action returns true.
  return selec.FMeilleureConfigurationDemandee;
}

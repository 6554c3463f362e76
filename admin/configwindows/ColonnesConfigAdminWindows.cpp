// The three kinds of columns of the administration frame: what each cell draws and what editing
// it does.
#include <QStringList>

#include "admin/configwindows/FrameConfigAdminWindows.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/saisie/Saisies.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Couleurs.h"

namespace {

RESOURCESTRING(ColonnesConfigAdminWindows_RS_PrefixeUrl, u"Préfixe d'URL");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_Autorisations, u"Autorisations");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_Hote, u"Hôte");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_PortTcp, u"Port TCP");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_Certificat, u"Certificat");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_Nom, u"Nom");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_Version, u"Version");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_Etat, u"État");
RESOURCESTRING(ColonnesConfigAdminWindows_RS_Demarrage, u"Démarrage");

constexpr int LargeurColonne = 100;
constexpr int LongueurMaxPrefixe = 10000;

// Titre is a reference, so a table entry holds no text: the title is loaded when a column is
// constructed. The resource string must outlive the table, which the file-level ones above do.
struct TNomColonne {
  const char *Nom;
  const TResourceString &Titre;
};

// Indexed by the column's type in the constructor: the entries must stay in the order of
// TypeColonneReservation, or a column would take another's name and title.
const TNomColonne NomsReservations[] = {
    {"PrefixeUrl", ColonnesConfigAdminWindows_RS_PrefixeUrl},
    {"Sddl", ColonnesConfigAdminWindows_RS_Autorisations},
};
// Same rule as above, with TypeColonneLiaison as the index.
const TNomColonne NomsLiaisons[] = {
    {"Hote", ColonnesConfigAdminWindows_RS_Hote},
    {"PortTcp", ColonnesConfigAdminWindows_RS_PortTcp},
    {"Certificat", ColonnesConfigAdminWindows_RS_Certificat},
};
// Same rule, with TypeColonneService as the index.
const TNomColonne NomsServices[] = {
    {"Titre", ColonnesConfigAdminWindows_RS_Nom},
    {"Version", ColonnesConfigAdminWindows_RS_Version},
    {"Etat", ColonnesConfigAdminWindows_RS_Etat},
    {"ModeDeDemarrage", ColonnesConfigAdminWindows_RS_Demarrage},
};

// Only Enter validates a new prefix: a click elsewhere or Tab must not reserve half a text.
bool ToucheValidationEntreeSeule(Word AKey, TShiftState AShift, bool,
                                 TypeToucheDeValidation &AToucheFinale, bool) {
  // Shift+Enter is refused like any other key, and AToucheFinale is then left as it was.
  if (AKey != VK_RETURN || AShift.Contains(ssShift)) return false;
  AToucheFinale = tvRetour;
  return true;
}

// Shared by the three kinds of columns. The text is left-aligned, vertically centred and drawn
// with a clear brush, so a background painted beforehand stays visible; the rectangle the painter
// gives back is not used.
void DessinerTexte(TVelmoListe *AGrille, TRect &ARect, const QString &ATexte,
                   TListEdTDrawState AState, TColor ACouleur = clNone) {
  if (!AGrille) return;
  TRect sortie;
  AGrille->Peintre().DrawStdCell(ARect, ATexte, sortie, -1, taVerticalCenter, bsClear, ACouleur, {},
                       taLeftJustify, AState);
}

}  // namespace

// A value outside the listed ones, 0 included, gives AParDefaut back. The service column passes
// clNone there, so such a state is drawn like the cells of its other columns.
TColor CouleurEtatService(DWORD AEtat, TColor AParDefaut) {
  switch (AEtat) {
    case 1:
    case 7:
      return clRed;
    case 2:
    case 4:
      return clGreen;
    case 3:
    case 5:
    case 6:
      return TColor(RGB(255, 128, 0));
    default:
      return AParDefaut;
  }
}

// ---- Reservations ----

TInfoColonneReservation::TInfoColonneReservation(TFrameConfigAdminWindows *AFrame,
                                                 TypeColonneReservation AType)
    : TQvInfoColonneClientGraphique(QString::fromLatin1(NomsReservations[AType].Nom),
                                    LoadResString(NomsReservations[AType].Titre),
                                    LoadResString(NomsReservations[AType].Titre), LargeurColonne,
                                    QString(), false, nullptr),
      FFrame(AFrame),
      FType(AType) {
  // Both columns accept editing, but on different rows: the prefix on the creation row, the rights
  // on the existing reservations. AppliquerProcedureEdition sorts them out.
  SetEditable(true);
}

void TInfoColonneReservation::DessinerCellule(int, int ARow, TRect &ARect,
                                              TListEdTDrawState AState) {
  // The fixed rows, the creation row among them, give a negative index and are left undrawn here.
  const int indice = ARow - FFrame->ListeReservations->GetFixedRows();
  if (indice < 0 || indice >= int(FFrame->Reservations().size())) return;
  // The green background marks the prefixes that match the filter. It must be painted before the
  // text, which it would otherwise cover, and it is skipped on a selected row so as not to hide
  // the selection.
  if (FType == crPrefixeUrl && !AState.Contains(gdSelected) && FFrame->ReservationFiltree(indice) &&
      KaldaStringList) {
    TCanvas *canvas = KaldaStringList->GetCanvasDessin();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clMoneyGreen);
    canvas->FillRect(ARect);
  }
  DessinerTexte(KaldaStringList, ARect, FFrame->TexteReservation(FType, indice), AState);
}

void TInfoColonneReservation::AppliquerProcedureEdition(int ACol, int ARow,
                                                        TypeToucheDeValidation &AToucheFinale,
                                                        bool &AContinuerEdition) {
  // Set before anything else so that each early return below also ends the editing.
  AContinuerEdition = false;
  TQvSkinListe *liste = FFrame->ListeReservations;
  // The creation row is the last fixed row: with two fixed rows it is row 1, whose data index
  // would be 1 - 2 = -1. It exists only while the list has the AvecCreation option.
  const bool creation =
      liste->GetEdTOptions().Contains(AvecCreation) && ARow == liste->GetFixedRows() - 1;
  if (FType == crPrefixeUrl) {
    // An existing prefix is never edited in place: in this column only the creation row goes
    // further.
    if (!creation || !KaldaStringList) return;
    QString texte = QStringLiteral("http://+:80/");
    // The reservation is created only if the input succeeded and ended with Enter. The key filter
    // lets no other key validate, and the test on AToucheFinale holds the same rule for an input
    // that ends in another way.
    if (EditerCelluleListe(KaldaStringList, ACol, ARow, nullptr, texte, AToucheFinale,
                           ToucheValidationEntreeSeule, false, true, LongueurMaxPrefixe) &&
        AToucheFinale == tvRetour)
      FFrame->CreerReservation(texte);
    return;
  }
  // In the rights column no text is typed: the frame edits the rights of the reservation at this
  // index. The creation row has no reservation yet, so nothing happens there.
  const int indice = ARow - liste->GetFixedRows();
  if (!creation && indice >= 0 && indice < int(FFrame->Reservations().size()))
    FFrame->EditerDroitsReservation(indice);
}

// ---- Bindings ----

TInfoColonneLiaison::TInfoColonneLiaison(TFrameConfigAdminWindows *AFrame, TypeColonneLiaison AType)
    : TQvInfoColonneClientGraphique(
          QString::fromLatin1(NomsLiaisons[AType].Nom), LoadResString(NomsLiaisons[AType].Titre),
          LoadResString(NomsLiaisons[AType].Titre), LargeurColonne, QString(), false, nullptr),
      FFrame(AFrame),
      FType(AType) {
  // Must agree with AppliquerProcedureEdition, which acts on the certificate column alone.
  SetEditable(AType == crCertificat);
}

void TInfoColonneLiaison::DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) {
  const int indice = ARow - FFrame->ListeLiaisons->GetFixedRows();
  if (indice < 0 || indice >= int(FFrame->Liaisons().size())) return;
  DessinerTexte(KaldaStringList, ARect, FFrame->TexteLiaison(FType, indice), AState);
}

void TInfoColonneLiaison::AppliquerProcedureEdition(int, int ARow, TypeToucheDeValidation &,
                                                    bool &AContinuerEdition) {
  // Nothing is typed in a binding: "editing" its certificate cell shows the certificate, and the
  // grid must not go on to another cell's input.
  AContinuerEdition = false;
  const int indice = ARow - FFrame->ListeLiaisons->GetFixedRows();
  if (FType == crCertificat && indice >= 0 && indice < int(FFrame->Liaisons().size()))
    FFrame->AfficherCertificatLiaison(indice);
}

// ---- Services ----

TInfoColonneService::TInfoColonneService(TFrameConfigAdminWindows *AFrame, TypeColonneService AType)
    : TQvInfoColonneClientGraphique(
          QString::fromLatin1(NomsServices[AType].Nom), LoadResString(NomsServices[AType].Titre),
          LoadResString(NomsServices[AType].Titre), LargeurColonne, QString(), false, nullptr),
      FFrame(AFrame),
      FType(AType) {}

void TInfoColonneService::DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) {
  const int indice = ARow - FFrame->ListeServices->GetFixedRows();
  if (indice < 0 || indice >= int(FFrame->Services().size())) return;
  // Only the state column is coloured; clNone leaves the others without a colour of their own.
  const TColor couleur = FType == crEtat
                             ? CouleurEtatService(FFrame->Services()[size_t(indice)].Etat, clNone)
                             : clNone;
  DessinerTexte(KaldaStringList, ARect, FFrame->TexteService(FType, indice), AState, couleur);
}

// ---- Cell texts ----

QString TFrameConfigAdminWindows::TexteReservation(
    TInfoColonneReservation::TypeColonneReservation AType, int AIndice) const {
  if (AIndice < 0 || AIndice >= int(FReservations.size())) return QString();
  if (AType == TInfoColonneReservation::crPrefixeUrl)
    return FReservations[size_t(AIndice)].PrefixeUrl;
  // The rights are kept in a list parallel to FReservations, which may be shorter: a reservation
  // whose rights text is absent shows an empty cell.
  return AIndice < FDroitsReservations.size() ? FDroitsReservations[AIndice] : QString();
}

// An empty filter marks nothing; without that test startsWith would accept every reservation and
// the whole column would turn green. The case counts: the filter "abc" matches a ParamUrl of
// "abcd" but not "Abcd".
bool TFrameConfigAdminWindows::ReservationFiltree(int AIndice) const {
  return AIndice >= 0 && AIndice < int(FReservations.size()) &&
         !FParam.FiltreReservations.isEmpty() &&
         FReservations[size_t(AIndice)].PrefixeUrlDecompose.ParamUrl.startsWith(
             FParam.FiltreReservations, Qt::CaseSensitive);
}

QString TFrameConfigAdminWindows::TexteLiaison(TInfoColonneLiaison::TypeColonneLiaison AType,
                                               int AIndice) const {
  if (AIndice < 0 || AIndice >= int(FLiaisons.size())) return QString();
  const TypeLiaisonCertificat &l = FLiaisons[size_t(AIndice)];
  switch (AType) {
    case TInfoColonneLiaison::crHote:
      return l.StrHote;
    case TInfoColonneLiaison::crPortTcp:
      return l.StrPortTcp;
    case TInfoColonneLiaison::crCertificat:
      return l.ObjetCertificat;
  }
  // Reached only by a value outside the enumeration, since each column returns above.
  return QString();
}

QString TFrameConfigAdminWindows::TexteService(TInfoColonneService::TypeColonneService AType,
                                               int AIndice) const {
  if (AIndice < 0 || AIndice >= int(FServices.size())) return QString();
  const TypeInfosServiceNT &s = FServices[size_t(AIndice)];
  switch (AType) {
    case TInfoColonneService::crTitre:
      return s.Titre;
    case TInfoColonneService::crVersion: {
      QStringList numeros;
      for (uint32_t n : s.Version.Numeros) numeros << QString::number(n);
      return numeros.join(u'.');
    }
    case TInfoColonneService::crEtat:
      return TServiceControlManager::GetLibelleEtat(s);
    case TInfoColonneService::crModeDeDemarrage:
      return TServiceControlManager::GetLibelleModeDemarrage(s);
  }
  return QString();
}

QString TFrameConfigAdminWindows::ListeServicesSurAccederHint(int ACol, int AIndice) const {
  // The column number is cast straight to the type, so the grid's columns must follow the
  // enumeration's order and crModeDeDemarrage must stay its last value. A column added after it
  // would get no hint until this bound moves.
  if (ACol < 0 || ACol > TInfoColonneService::crModeDeDemarrage) return QString();
  return TexteService(static_cast<TInfoColonneService::TypeColonneService>(ACol), AIndice);
}

// AIndice is an index into the reservations, not a grid row: the fixed rows are already taken off.
QString TFrameConfigAdminWindows::ListeReservationsSurAccederInfoFantome(int AIndice) const {
  return TexteReservation(TInfoColonneReservation::crPrefixeUrl, AIndice);
}

QString TFrameConfigAdminWindows::ListeLiaisonsSurAccederInfoFantome(int AIndice) const {
  // The bounds are tested here because FLiaisons is read directly, without going through
  // TexteLiaison.
  if (AIndice < 0 || AIndice >= int(FLiaisons.size())) return QString();
  const TypeLiaisonCertificat &l = FLiaisons[size_t(AIndice)];
  // Host "localhost", port "443" and subject "CN=test" give "localhost:443 ↔ CN=test".
  return l.StrHote + u':' + l.StrPortTcp + QStringLiteral(" ↔ ") + l.ObjetCertificat;
}

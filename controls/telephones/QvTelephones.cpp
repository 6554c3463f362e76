#include "controls/telephones/QvTelephones.h"

#include <algorithm>
#include <utility>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/saisies/QvComCtrls.h"
#include "drawing/PoliceGlyvon.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(QvTelephones_RS_Titre, u"Téléphones");
RESOURCESTRING(QvTelephones_RS_SMS, u"SMS");

namespace {
constexpr int MargeLigne = 3;

void Aligner(TControl *AControle, int AGauche) {
  AControle->SetAlign(alLeft);
  AControle->SetAlignWithMargins(true);
  AControle->GetMargins().SetBounds(AGauche, MargeLigne, MargeLigne, MargeLigne);
}

// The height a top-aligned control takes, its margins included when they apply.
int HauteurOccupee(TControl *AControle) {
  int h = AControle->GetHeight();
  if (AControle->GetAlignWithMargins())
    h += AControle->GetMargins().GetTop() + AControle->GetMargins().GetBottom();
  return h;
}
}  // namespace

// ---- One row ----

TPanelTelephoneEdition::TPanelTelephoneEdition(TComponent *AOwner, TypeGenreTelephone AGenre)
    : TQvSkinPanel(AOwner), FGenre(AGenre) {
  GetFont()->SetStyle({fsBold});
  SetTabStop(false);

  FEditIndicatif = new TQvEditMask(this);
  FEditIndicatif->SetParent(this);
  FEditIndicatif->SetEditMask(QString::fromUtf16(MasqueIndicatifTelephone));
  Aligner(FEditIndicatif, Echelle(20) + MargeLigne);
  // "+ " and three digits.
  FEditIndicatif->SetWidth(LargeurSaisie(FEditIndicatif, QStringLiteral("_____")));
  FEditIndicatif->SetTabOrder(1);
  FEditIndicatif->OnChange = [this](TComponent *) {
    FIndicatif = FEditIndicatif->GetText();
    if (SurIndicatifChange) SurIndicatifChange(FGenre, FIndicatif);
  };

  FEditNumero = new TQvEditMask(this);
  FEditNumero->SetParent(this);
  FEditNumero->SetEditMask(QString::fromUtf16(MasqueTelephone));
  Aligner(FEditNumero, MargeLigne);
  FEditNumero->SetWidth(LargeurSaisie(FEditNumero, QStringLiteral("–– ").repeated(6)));
  FEditNumero->SetTabOrder(2);
  FEditNumero->OnChange = [this](TComponent *) {
    FNumero = FEditNumero->GetText();
    MettreAJourSMS();
    if (SurNumeroChange) SurNumeroChange(FGenre, FNumero);
  };
  // At least its 20 pixels, and as high as its edits with their margins: a shorter row would
  // cut their text.
  SetHeight(std::max(Echelle(20), FEditNumero->GetHeight() + 2 * MargeLigne));

  MettreAJourSMS();
}

int TPanelTelephoneEdition::Echelle(int AValeur) const {
  return MulDiv(AValeur, GetCurrentPPI(), USER_DEFAULT_SCREEN_DPI);
}

int TPanelTelephoneEdition::LargeurSaisie(TQvEditMask *ASaisie, const QString &ATexte) const {
  // The text at the row's DPI (the row may be at its monitor's by now), the 4 pixels and the
  // edit's own frame around its text.
  return MesurerTexte(ASaisie->GetFont(), ATexte, GetCurrentPPI()).cx + Echelle(4) +
         (ASaisie->GetWidth() - ASaisie->GetClientWidth());
}

TQvCheckBox *TPanelTelephoneEdition::GetCaseSMS() {
  if (!FCaseSMS) CreerCaseSMS();
  return FCaseSMS;
}

void TPanelTelephoneEdition::CreerCaseSMS() {
  FCaseSMS = new TQvCheckBox(this);
  // Right of the edits whenever it comes: the row orders its left-aligned controls by position.
  FCaseSMS->SetLeft(10000);
  FCaseSMS->SetVisible(false);
  FCaseSMS->SetParent(this);
  FCaseSMS->SetCaption(LoadResString(QvTelephones_RS_SMS));
  Aligner(FCaseSMS, MargeLigne);
  FCaseSMS->SetTabOrder(3);
  FCaseSMS->OnClick = [this](TComponent *) {
    if (FEcritureSMS) return;
    FSMSAccepte = FCaseSMS->GetChecked();
    if (SurClicSMS) SurClicSMS(FSMSAccepte);
  };
  MettreAJourSMS();
}

QChar TPanelTelephoneEdition::Glyphe(TypeGenreTelephone AGenre) {
  switch (AGenre) {
    case TGTFixe:
      return QChar(0xF015);
    case TGTMobile:
      return QChar(0xF10B);
    case TGTBureau:
      return QChar(0xF0B1);
    case TGTFax:
      return QChar(0xE936);
  }
  return QChar();
}

void TPanelTelephoneEdition::SetNumero(const QString &AValeur) {
  FNumero = AValeur;
  FEditNumero->SetText(AValeur);
  MettreAJourSMS();
}

void TPanelTelephoneEdition::SetIndicatif(const QString &AValeur) {
  FIndicatif = AValeur;
  // The edit holds every digit of the code given: a three-digit mask would cut the rest off, and
  // the cut text would come back as the new value.
  const qsizetype chiffres = std::max<qsizetype>(3, ExtraireChiffres(AValeur).size());
  const QString masque = MasqueIndicatif(chiffres);
  if (FEditIndicatif->GetEditMask() != masque) {
    // The mask's change empties the edit for a moment: no value to report for it.
    const auto surChange = std::exchange(FEditIndicatif->OnChange, nullptr);
    FEditIndicatif->SetEditMask(masque);
    FEditIndicatif->OnChange = surChange;
    FEditIndicatif->SetWidth(LargeurSaisie(FEditIndicatif, QString(chiffres + 2, u'_')));
  }
  FEditIndicatif->SetText(AValeur);
}

void TPanelTelephoneEdition::SetSMS(bool AAfficher, bool AAccepte) {
  FSMSAffiche = AAfficher;
  FSMSAccepte = AAccepte;
  MettreAJourSMS();
}

void TPanelTelephoneEdition::MettreAJourSMS() {
  // The box is made the first time it shows (or is asked for): most rows never show one.
  if (!FCaseSMS) {
    if (!FSMSAffiche) return;
    CreerCaseSMS();
    return;
  }
  FCaseSMS->SetVisible(FSMSAffiche);
  // Hidden, it takes no room: its auto-size would give its width back.
  FCaseSMS->SetAutoSize(FSMSAffiche);
  if (!FSMSAffiche) FCaseSMS->SetWidth(0);
  // Consent to messages means nothing without a number to send them to.
  const bool actif = !FNumero.trimmed().isEmpty();
  FCaseSMS->SetEnabled(actif);
  FEcritureSMS = true;
  FCaseSMS->SetCheckedSansEvenement(actif && FSMSAccepte);
  FEcritureSMS = false;
}

int TPanelTelephoneEdition::LargeurNecessaire() const {
  // The margins are at the row's DPI, as the edits are.
  int largeur =
      FEditNumero->GetLeft() + FEditNumero->GetWidth() + FEditNumero->GetMargins().GetRight();
  if (FSMSAffiche)
    largeur +=
        FCaseSMS->GetWidth() + FCaseSMS->GetMargins().GetLeft() + FCaseSMS->GetMargins().GetRight();
  return largeur;
}

void TPanelTelephoneEdition::Paint() {
  TQvSkinPanel::Paint();
  // The kind's glyph centred in the room left of the code edit.
  // It names the row: as tall as most of the edit beside it, whatever the DPI.
  TCanvas *canvas = GetCanvas();
  TFont ancienne;
  ancienne.Assign(*canvas->GetFont());
  canvas->GetFont()->Assign(*GetFont());
  canvas->GetFont()->SetName(QString::fromUtf16(NomPoliceGlyvon));
  canvas->GetFont()->SetStyle({});
  canvas->GetFont()->SetHeight(-(FEditIndicatif->GetHeight() * 7 / 10));
  canvas->GetBrush()->SetStyle(bsClear);
  const QString glyphe(Glyphe(FGenre));
  const TSize taille = canvas->TextExtent(glyphe);
  const int largeur = FEditIndicatif->GetLeft() - FEditIndicatif->GetMargins().GetRight();
  canvas->TextOut((largeur - taille.cx) / 2, (GetHeight() - taille.cy) / 2, glyphe);
  canvas->SetFont(ancienne);
}

// ---- The editor ----

TQvTelephonesEdit::TQvTelephonesEdit(TComponent *AOwner) : TQvSkinPanel(AOwner) {
  SetAlignment(taCenter);
  SetTabStop(false);
  ChargerPoliceGlyvon();
  FTitre = new TQvLabel(this);
  FTitre->SetParent(this);
  FTitre->SetCaption(LoadResString(QvTelephones_RS_Titre));
  FTitre->SetAlign(alTop);
  MettreEnPage();
}

void TQvTelephonesEdit::WndProc(TMessage &Message) {
  TQvSkinPanel::WndProc(Message);
  // The rows of the kinds shown wait for the panel's first showing.
  if (Message.Msg == CM_SHOWINGCHANGED && GetShowing()) {
    for (int g = TGTFixe; g <= TGTFax; ++g)
      if (!FLignes[g] && FGenreTelephones.Contains(static_cast<TypeGenreTelephone>(g))) {
        MettreEnPage();
        break;
      }
  }
}

void TQvTelephonesEdit::CreerLigne(TypeGenreTelephone AGenre) {
  auto *ligne = new TPanelTelephoneEdition(this, AGenre);
  ligne->SetParent(this);
  ligne->SetAlign(alTop);
  ligne->SetAlignWithMargins(true);
  ligne->GetMargins().SetBounds(0, 0, 0, 1);
  // Below the title and the rows made before it; the layout then orders them by kind.
  ligne->SetTop(10000 + AGenre);
  int rang = 0;
  for (int g = TGTFixe; g < AGenre; ++g)
    if (FLignes[g]) ++rang;
  ligne->SetTabOrder(rang);
  ligne->SurNumeroChange = [this](TypeGenreTelephone AGenreLigne, const QString &ATexte) {
    FTelephones[AGenreLigne].SetNumero(ATexte);
    if (NumeroDuGenreChanged) NumeroDuGenreChanged(AGenreLigne, ATexte);
  };
  ligne->SurIndicatifChange = [this](TypeGenreTelephone AGenreLigne, const QString &ATexte) {
    FTelephones[AGenreLigne].SetIndicatif(ATexte);
    if (IndicatifDuGenreChanged) IndicatifDuGenreChanged(AGenreLigne, ATexte);
  };
  if (AGenre == TGTMobile)
    ligne->SurClicSMS = [this](bool AAccepte) {
      FAccepteSMS = AAccepte;
      if (AccepteSMSChanged) AccepteSMSChanged(AAccepte);
    };
  FLignes[AGenre] = ligne;
}

TPanelTelephoneEdition *TQvTelephonesEdit::GetLigne(TypeGenreTelephone AGenre) {
  if (!FLignes[AGenre]) {
    CreerLigne(AGenre);
    MettreEnPage();
  }
  return FLignes[AGenre];
}

void TQvTelephonesEdit::SetGenreTelephones(TypeGenresTelephones AValeur) {
  if (AValeur == FGenreTelephones) return;
  FGenreTelephones = AValeur;
  MettreEnPage();
}

void TQvTelephonesEdit::SetGestionSMS(bool AValeur) {
  if (AValeur == FGestionSMS) return;
  FGestionSMS = AValeur;
  MettreEnPage();
}

void TQvTelephonesEdit::SetAccepteSMS(bool AValeur) {
  if (AValeur == FAccepteSMS) return;
  FAccepteSMS = AValeur;
  MettreEnPage();
}

void TQvTelephonesEdit::SetNumero(TypeGenreTelephone AGenre, const QString &AValeur) {
  TypeTelephone nouveau = FTelephones[AGenre];
  nouveau.SetNumero(AValeur);
  if (nouveau.GetNumero() == FTelephones[AGenre].GetNumero()) return;
  FTelephones[AGenre] = nouveau;
  // The row reports the new value as it does for a typed one, shown or not.
  if (!FLignes[AGenre]) CreerLigne(AGenre);
  MettreEnPage();
}

void TQvTelephonesEdit::SetIndicatif(TypeGenreTelephone AGenre, const QString &AValeur) {
  TypeTelephone nouveau = FTelephones[AGenre];
  nouveau.SetIndicatif(AValeur);
  if (nouveau.GetIndicatif() == FTelephones[AGenre].GetIndicatif()) return;
  FTelephones[AGenre] = nouveau;
  // The row reports the new value as it does for a typed one, shown or not.
  if (!FLignes[AGenre]) CreerLigne(AGenre);
  MettreEnPage();
}

void TQvTelephonesEdit::MettreEnPage() {
  if (FEnMiseEnPage) return;
  FEnMiseEnPage = true;
  struct TFin {
    bool &drapeau;
    ~TFin() { drapeau = false; }
  } fin{FEnMiseEnPage};
  DisableAlign();
  int haut = FTitre->GetTop() + HauteurOccupee(FTitre);
  for (int g = TGTFixe; g <= TGTFax; ++g) {
    const auto genre = static_cast<TypeGenreTelephone>(g);
    const bool visible = FGenreTelephones.Contains(genre);
    if (!FLignes[g]) {
      // A kind without a value gets its row when the panel shows: the owner often changes the
      // kinds shown before that.
      if (!visible || !GetShowing()) continue;
      CreerLigne(genre);
    }
    TPanelTelephoneEdition *ligne = FLignes[g];
    if (ExtraireChiffres(ligne->GetNumero()) != FTelephones[g].GetNumero())
      ligne->SetNumero(FTelephones[g].GetNumero());
    if (ExtraireChiffres(ligne->GetIndicatif()) != FTelephones[g].GetIndicatif())
      ligne->SetIndicatif(FTelephones[g].GetIndicatif());
    ligne->SetSMS(genre == TGTMobile && FGestionSMS, FAccepteSMS);
    ligne->SetVisible(visible);
    // Stacked in the order of the kinds, right under the title.
    if (visible) {
      ligne->SetTop(haut);
      haut += HauteurOccupee(ligne);
    }
  }
  EnableAlign();
  Invalidate();
}

void TQvTelephonesEdit::AjusterTaille() {
  int hauteur = HauteurOccupee(FTitre);
  int largeur = 0;
  bool uneLigne = false;
  for (TPanelTelephoneEdition *ligne : FLignes) {
    if (!ligne || !ligne->GetVisible()) continue;
    uneLigne = true;
    hauteur += HauteurOccupee(ligne);
    largeur = std::max(largeur, ligne->LargeurNecessaire());
  }
  if (!uneLigne)
    largeur = MesurerTexte(FTitre->GetFont(), FTitre->GetCaption(), GetCurrentPPI()).cx;
  switch (GetAlign()) {
    case alTop:
    case alBottom:
      if (GetHeight() != hauteur) SetHeight(hauteur);
      break;
    case alLeft:
    case alRight:
      if (GetWidth() != largeur) SetWidth(largeur);
      break;
    case alNone:
      if (GetHeight() != hauteur || GetWidth() != largeur)
        SetBounds(GetLeft(), GetTop(), largeur, hauteur);
      break;
    default:
      break;
  }
}

void TQvTelephonesEdit::Paint() {
  AjusterTaille();
  TQvSkinPanel::Paint();
}

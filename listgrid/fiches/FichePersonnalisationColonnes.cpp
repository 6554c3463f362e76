// The column customisation dialog: one check box per listed column in a scroll box, the current
// column moved by the up and down buttons, the widths' reset, OK and Cancel.
#include "listgrid/fiches/FichePersonnalisationColonnes.h"

#include <algorithm>

#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(FichePersonnalisationColonnes_RS_Monter, u"Monter");
RESOURCESTRING(FichePersonnalisationColonnes_RS_Descendre, u"Descendre");
RESOURCESTRING(FichePersonnalisationColonnes_RS_LargeursParDefaut, u"Largeurs par défaut");
RESOURCESTRING(FichePersonnalisationColonnes_RS_OK, u"OK");
RESOURCESTRING(FichePersonnalisationColonnes_RS_Annuler, u"Annuler");

namespace {
constexpr int HauteurCaseColonne = 22;
constexpr int MargeColonnes = 8;

// No corner: (0, 0), or (-1, -1) as the list's own button asks; taken as a corner, either would
// open the dialog in the screen's top-left corner rather than over the list's window.
bool PositionDemandee(const TPoint &APosition) {
  return APosition != TPoint() && APosition != TPoint(-1, -1);
}

// The long label, else the name; with short labels in the list, the short one beside it.
QString LibelleColonne(const TypeDescriptifColonne &D, bool AAvecCourts) {
  QString libelle = D.LibelleLong.isEmpty() ? D.Nom : D.LibelleLong;
  if (AAvecCourts && !D.LibelleCourt.isEmpty() && D.LibelleCourt != libelle)
    libelle += QStringLiteral(" (") + D.LibelleCourt + u')';
  return libelle;
}
}  // namespace

TFichePersonnalisationColonnes::TFichePersonnalisationColonnes(
    TComponent *AOwner, const TParametresPersonnalisation &AParametres)
    : TQvSkinForm(AOwner, 1, AParametres.Titre) {
  SetClientWidth(420);
  SetClientHeight(360);
  SetResizeable(true);

  TPanel *bas = PanneauSansBordure(this, alBottom);
  bas->SetHeight(33);
  // Right-aligned buttons line up from the right edge in creation order.
  BtnAnnuler = BoutonDialogue(bas, FichePersonnalisationColonnes_RS_Annuler, mrCancel);
  BtnAnnuler->SetCancel(true);
  BtnOK = BoutonDialogue(bas, FichePersonnalisationColonnes_RS_OK, mrOk);
  if (AParametres.Reinitialiser) {
    BtnLargeurs = BoutonDialogue(bas, FichePersonnalisationColonnes_RS_LargeursParDefaut, mrNone);
    BtnLargeurs->SetWidth(130);
    BtnLargeurs->OnClick = [Reinitialiser = AParametres.Reinitialiser](TComponent *) {
      Reinitialiser();
    };
  }

  TPanel *droite = PanneauSansBordure(this, alRight);
  droite->SetWidth(100);
  BtnMonter = new TQvButton(droite);
  BtnMonter->SetParent(droite);
  BtnMonter->SetCaption(FichePersonnalisationColonnes_RS_Monter);
  // The two keep one width, which holds either caption, at every DPI: fitted each to its own
  // caption, they would part as soon as the DPI changes.
  BtnMonter->SetAutoSize(false);
  BtnMonter->SetBounds(MargeColonnes, MargeColonnes, 85, 25);
  BtnMonter->OnClick = [this](TComponent *) { Deplacer(-1); };
  BtnDescendre = new TQvButton(droite);
  BtnDescendre->SetParent(droite);
  BtnDescendre->SetCaption(FichePersonnalisationColonnes_RS_Descendre);
  BtnDescendre->SetAutoSize(false);
  BtnDescendre->SetBounds(MargeColonnes, MargeColonnes + 31, 85, 25);
  BtnDescendre->OnClick = [this](TComponent *) { Deplacer(1); };

  Colonnes = new TScrollBox(this);
  Colonnes->SetParent(this);
  Colonnes->SetAlign(alClient);

  FEntrees.reserve(AParametres.Colonnes.size());
  for (const TypeDescriptifColonne &d : AParametres.Colonnes) {
    TEntree e{d, nullptr};
    if (!d.Cachee) {
      auto *c = new TQvCheckBox(Colonnes);
      c->SetParent(Colonnes);
      c->SetCaption(LibelleColonne(d, AParametres.AvecLibellesCourts));
      c->SetHint(d.Hint);
      c->SetShowHint(!d.Hint.isEmpty());
      // A column that is always shown cannot be unticked.
      c->SetCheckedSansEvenement(d.Visible || d.ToujoursVisible);
      c->SetEnabled(!d.ToujoursVisible);
      c->OnClick = [this, c](TComponent *) {
        for (int k = 0; k < NombreLignes(); ++k)
          if (Case(k) == c) SetCourante(k);
        MettreAJourBoutons();
      };
      c->OnEnter = [this, c](TComponent *) {
        for (int k = 0; k < NombreLignes(); ++k)
          if (Case(k) == c) SetCourante(k);
      };
      e.Case = c;
      FLignes.push_back(static_cast<int>(FEntrees.size()));
    }
    FEntrees.push_back(std::move(e));
  }
  Placer();
  MettreAJourBoutons();
  if (PositionDemandee(AParametres.Position)) {
    SetPosition(poDesigned);
    PlacerEn(AParametres.Position);
  } else {
    SetPosition(poMainFormCenter);
  }
}

TQvCheckBox *TFichePersonnalisationColonnes::Case(int ALigne) const {
  if (ALigne < 0 || ALigne >= NombreLignes()) return nullptr;
  return FEntrees[static_cast<size_t>(IndexDeLigne(ALigne))].Case;
}

void TFichePersonnalisationColonnes::SetCourante(int ALigne) {
  FCourante = ALigne >= 0 && ALigne < NombreLignes() ? ALigne : -1;
  MettreAJourBoutons();
}

void TFichePersonnalisationColonnes::Deplacer(int ASens) {
  if (FCourante < 0) return;
  const int cible = FCourante + (ASens < 0 ? -1 : 1);
  if (cible < 0 || cible >= NombreLignes()) return;
  const auto fixe = [this](int ALigne) {
    return FEntrees[static_cast<size_t>(IndexDeLigne(ALigne))].Descriptif.Fixe;
  };
  // The fixed columns keep their place: none moves, none is jumped over.
  if (fixe(FCourante) || fixe(cible)) return;
  // The hidden columns between them keep their place in the whole order: the two listed ones
  // swap their slots.
  std::swap(FEntrees[static_cast<size_t>(IndexDeLigne(FCourante))],
            FEntrees[static_cast<size_t>(IndexDeLigne(cible))]);
  FCourante = cible;
  Placer();
  MettreAJourBoutons();
}

void TFichePersonnalisationColonnes::Placer() {
  const int largeur = std::max(100, Colonnes->GetClientWidth() - 2 * MargeColonnes);
  for (int k = 0; k < NombreLignes(); ++k)
    Case(k)->SetBounds(MargeColonnes, MargeColonnes / 2 + k * HauteurCaseColonne, largeur,
                       HauteurCaseColonne - 2);
}

void TFichePersonnalisationColonnes::MettreAJourBoutons() {
  const auto mobile = [this](int ALigne) {
    return ALigne >= 0 && ALigne < NombreLignes() &&
           !FEntrees[static_cast<size_t>(IndexDeLigne(ALigne))].Descriptif.Fixe;
  };
  BtnMonter->SetEnabled(mobile(FCourante) && mobile(FCourante - 1));
  BtnDescendre->SetEnabled(mobile(FCourante) && mobile(FCourante + 1));
  // A list left without any column to show could not be shown again from itself: OK needs one.
  bool une = false;
  for (const TEntree &e : FEntrees)
    une = une || (e.Case ? e.Case->GetChecked() : e.Descriptif.Visible);
  BtnOK->SetEnabled(une);
}

std::vector<std::pair<QString, bool>> TFichePersonnalisationColonnes::Resultat() const {
  std::vector<std::pair<QString, bool>> r;
  r.reserve(FEntrees.size());
  for (const TEntree &e : FEntrees)
    r.emplace_back(e.Descriptif.Nom, e.Case ? e.Case->GetChecked() : e.Descriptif.Visible);
  return r;
}

bool TDialoguePersonnalisationColonnes::Executer(const TParametresPersonnalisation &AParametres,
                                                 TResultatPersonnalisation &AResultat) {
  TComponent *proprietaire = FFiche;
  if (!proprietaire && Application) proprietaire = Application->GetMainForm();
  auto fiche = std::make_unique<TFichePersonnalisationColonnes>(proprietaire, AParametres);
  if (fiche->ShowModal() != mrOk) return false;
  AResultat.Colonnes = fiche->Resultat();
  AResultat.Position = TPoint(fiche->GetLeft(), fiche->GetTop());
  return true;
}

void EnregistrerDialoguePersonnalisationColonnes() {
  TServicePersonnalisationColonnes &service = ServicePersonnalisationColonnes();
  if (service) return;
  service = [](TComponent *AFiche) -> std::unique_ptr<IDialoguePersonnalisationColonnes> {
    return std::make_unique<TDialoguePersonnalisationColonnes>(AFiche);
  };
}

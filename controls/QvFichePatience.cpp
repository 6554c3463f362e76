#include "controls/QvFichePatience.h"

#include "controls/OutilsControles.h"
#include "controls/QvUtilitairesAffichage.h"
#include "platform/vcl/EtatFenetres.h"
#include "platform/vcl/Fiches.h"

TFabriqueMerePatience::TFabriqueMerePatience(bool ADiffere)
    : TObjetInterfacable(true), FDiffere(ADiffere) {}

TFabriqueMerePatience::~TFabriqueMerePatience() {
  // Each form forgets itself here as it goes.
  while (!FFiches.empty()) delete FFiches.begin()->second;
  FEnAttente.clear();
}

void TFabriqueMerePatience::OublierFiche(const TGUID &ACle) {
  FFiches.erase(ACle);
}

TQvMerePatience *TFabriqueMerePatience::Fiche(const TGUID &ACle) const {
  auto it = FFiches.find(ACle);
  return it == FFiches.end() ? nullptr : it->second;
}

TQvMerePatience *TFabriqueMerePatience::CreerFiche(
    TCustomForm *AProprietaire, TQvPatienceOptions AOptions, const QString &ATitre,
    const TGUID &ACle, const ComPtr<IDesactivateurFenetres> &ADesactivateur) {
  auto *fiche = new TQvMerePatience(AProprietaire, AOptions, ATitre, ACle, this, ADesactivateur);
  FFiches[ACle] = fiche;
  return fiche;
}

void TFabriqueMerePatience::Instancier(const TGUID &ACle, TQvPatienceOptions AOptions,
                                       const QString &ATitre) {
  if (FFiches.count(ACle) || FEnAttente.count(ACle)) return;
  if (!FDiffere) {
    CreerFiche(ObtenirFichePremierPlan(nullptr), AOptions, ATitre, ACle, nullptr);
    return;
  }
  TypeInfoCreationDiffereeMerePatience info;
  info.ProprietaireInit = ObtenirFichePremierPlan(nullptr);
  info.HandleProprietaireInit =
      info.ProprietaireInit ? info.ProprietaireInit->GetHandle() : nullptr;
  info.Options = AOptions;
  info.Caption = ATitre;
  info.DesactivateurFenetres = CreerDesactivateurFenetres();
  info.DesactivateurFenetres->Desactiver();
  FEnAttente.emplace(ACle, std::move(info));
}

void TFabriqueMerePatience::Liberer(const TGUID &ACle) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    FFiches.erase(ACle);
    delete fiche;
    return;
  }
  FEnAttente.erase(ACle);
}

void TFabriqueMerePatience::Afficher(const TGUID &ACle) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    fiche->Afficher();
    return;
  }
  auto it = FEnAttente.find(ACle);
  if (it == FEnAttente.end()) return;
  const TypeInfoCreationDiffereeMerePatience info = std::move(it->second);
  FEnAttente.erase(it);
  // The recorded owner, unless its window went away or was hidden meanwhile.
  TCustomForm *proprietaire =
      info.HandleProprietaireInit && IsWindowVisible(info.HandleProprietaireInit)
          ? info.ProprietaireInit
          : ObtenirFichePremierPlan(nullptr);
  TQvMerePatience *fiche =
      CreerFiche(proprietaire, info.Options, info.Caption, ACle, info.DesactivateurFenetres);
  if (info.ChangeTitreModifie) fiche->SetTitreEtRedessiner(info.ChangeTitre);
  if (info.TexteInfoModifie) fiche->SetTexteSecondaire(info.TexteInfo);
  if (info.ValeurMinModifiee) fiche->SetMinimum(info.ValeurMin);
  if (info.ValeurMaxModifiee) fiche->SetMaximum(info.ValeurMax);
  if (info.ValeurModifiee) fiche->SetPosition(info.Valeur);
  fiche->Afficher();
}

void TFabriqueMerePatience::Masquer(const TGUID &ACle) {
  if (TQvMerePatience *fiche = Fiche(ACle)) fiche->Masquer();
}

void TFabriqueMerePatience::SetChangeTitre(const TGUID &ACle, const QString &ATitre) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    fiche->SetTitreEtRedessiner(ATitre);
  } else if (auto it = FEnAttente.find(ACle); it != FEnAttente.end()) {
    it->second.ChangeTitre = ATitre;
    it->second.ChangeTitreModifie = true;
  }
}

void TFabriqueMerePatience::SetTexteInfo(const TGUID &ACle, const QString &ATexte) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    fiche->SetTexteSecondaire(ATexte);
  } else if (auto it = FEnAttente.find(ACle); it != FEnAttente.end()) {
    it->second.TexteInfo = ATexte;
    it->second.TexteInfoModifie = true;
  }
}

void TFabriqueMerePatience::SetValeur(const TGUID &ACle, int32_t AValeur) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    fiche->SetPosition(AValeur);
  } else if (auto it = FEnAttente.find(ACle); it != FEnAttente.end()) {
    it->second.Valeur = AValeur;
    it->second.ValeurModifiee = true;
  }
}

void TFabriqueMerePatience::SetValeurMin(const TGUID &ACle, int32_t AValeur) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    fiche->SetMinimum(AValeur);
  } else if (auto it = FEnAttente.find(ACle); it != FEnAttente.end()) {
    it->second.ValeurMin = AValeur;
    it->second.ValeurMinModifiee = true;
  }
}

void TFabriqueMerePatience::SetValeurMax(const TGUID &ACle, int32_t AValeur) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    fiche->SetMaximum(AValeur);
  } else if (auto it = FEnAttente.find(ACle); it != FEnAttente.end()) {
    it->second.ValeurMax = AValeur;
    it->second.ValeurMaxModifiee = true;
  }
}

void TFabriqueMerePatience::SetOptions(const TGUID &ACle, TQvPatienceOptions AOptions) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    fiche->SetOptions(AOptions);
  } else if (auto it = FEnAttente.find(ACle); it != FEnAttente.end()) {
    it->second.Options = AOptions;
  }
}

bool TFabriqueMerePatience::Interruption(const TGUID &ACle) {
  TQvMerePatience *fiche = Fiche(ACle);
  return !fiche || fiche->EstInterrompu();
}

void TFabriqueMerePatience::NettoyerInterruption(const TGUID &ACle) {
  if (TQvMerePatience *fiche = Fiche(ACle)) fiche->ReinitialiserInterruption();
}

void TFabriqueMerePatience::GetScreenRect(const TGUID &ACle, TRect &ARect) {
  TQvMerePatience *fiche = Fiche(ACle);
  ARect = fiche ? RectangleEcranControle(*fiche) : TRect();
}

ComPtr<IFabriqueProgression> CreerFabriqueProgressionPatience(bool ADiffere) {
  ComPtr<IFabriqueProgression> fabrique;
  CreerFabriqueProgression(
      CreerInterface<IFabriqueProgressionAsync, TFabriqueMerePatience>(ADiffere), fabrique);
  return fabrique;
}

ComPtr<IProgression> CreerProgressionPatience(TQvPatienceOptions AOptions, const QString &ATitre) {
  ComPtr<IProgression> progression;
  CreerFabriqueProgressionPatience(false)->CreerProgression(AOptions, ATitre, progression);
  return progression;
}

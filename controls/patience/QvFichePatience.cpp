/*
 * Keeps the wait forms behind progress objects, each under a key that sits in at most one of two
 * maps: FFiches once its form exists, FEnAttente while there is only a record of what to create.
 * Instancier opens the key in one or the other according to the mode, and Afficher moves a
 * recorded key across by building its form. The setters reach whichever map holds the key, so
 * their callers need not know its state, and Liberer ends it in either. The free functions at the
 * end wrap the factory for callers that want a ready progress object or a guarded operation.
 */
#include "controls/patience/QvFichePatience.h"

#include <functional>

#include "controls/outils/OutilsControles.h"
#include "controls/outils/QvUtilitairesAffichage.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/fiches/EtatFenetres.h"
#include "platform/vcl/fiches/Fiches.h"

TFabriqueMerePatience::TFabriqueMerePatience(bool ADiffere)
    : TObjetInterfacable(true), FDiffere(ADiffere) {}

// The loop takes begin() afresh on each turn because deleting a form erases its entry, which would
// invalidate an iterator kept from the turn before.
TFabriqueMerePatience::~TFabriqueMerePatience() {
  // Each form forgets itself here as it goes.
  while (!FFiches.empty()) delete FFiches.begin()->second;
  FEnAttente.clear();
}

// The map holds plain pointers, so a form must report its end here or its key would lead to a dead
// form. Erasing an absent key does nothing, so the call is harmless after Liberer has already
// removed the entry.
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
  // A key already open keeps its first options and title; a second form under it would overwrite
  // the pointer in the map and the first could no longer be reached.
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
  // The windows are disabled now, not at the first show. The record holds the disabler, and
  // Afficher hands the same one to the form, so the windows are not enabled again between the two.
  info.DesactivateurFenetres->Desactiver();
  FEnAttente.emplace(ACle, std::move(info));
}

void TFabriqueMerePatience::Liberer(const TGUID &ACle) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    // Out of the map before the delete, so that a lookup made while the form is being destroyed no
    // longer finds it.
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
  // The record is moved out before its entry is erased, which would destroy it. The key then
  // leaves the pending map before it enters the other one, and the local copy keeps the disabler
  // alive until the form has been shown.
  const TypeInfoCreationDiffereeMerePatience info = std::move(it->second);
  FEnAttente.erase(it);
  // The recorded owner, unless its window went away or was hidden meanwhile.
  TCustomForm *proprietaire =
      info.HandleProprietaireInit && IsWindowVisible(info.HandleProprietaireInit)
          ? info.ProprietaireInit
          : ObtenirFichePremierPlan(nullptr);
  TQvMerePatience *fiche =
      CreerFiche(proprietaire, info.Options, info.Caption, ACle, info.DesactivateurFenetres);
  // Only values that were set are replayed, so the form keeps its own defaults for the rest. The
  // range goes before the position: with 10, 50 and 30 recorded, the form receives 30 when its
  // bounds are already 10 and 50.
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

// The form wins when there is one; otherwise the value goes into the record, where a later call
// replaces an earlier one. The flag tells a value set to 0 from one never set: SetValeur(0) leaves
// Valeur at 0 but still has it replayed. AModifie may be null, for a field that is used at
// creation anyway.
template <class T, class M>
void TFabriqueMerePatience::Changer(const TGUID &ACle, const T &AValeur, M AAppliquer,
                                    T TypeInfoCreationDiffereeMerePatience::*AChamp,
                                    bool TypeInfoCreationDiffereeMerePatience::*AModifie) {
  if (TQvMerePatience *fiche = Fiche(ACle)) {
    std::invoke(AAppliquer, fiche, AValeur);
  } else if (auto it = FEnAttente.find(ACle); it != FEnAttente.end()) {
    it->second.*AChamp = AValeur;
    if (AModifie) it->second.*AModifie = true;
  }
}

void TFabriqueMerePatience::SetChangeTitre(const TGUID &ACle, const QString &ATitre) {
  using T = TypeInfoCreationDiffereeMerePatience;
  Changer(ACle, ATitre, &TQvMerePatience::SetTitreEtRedessiner, &T::ChangeTitre,
          &T::ChangeTitreModifie);
}

void TFabriqueMerePatience::SetTexteInfo(const TGUID &ACle, const QString &ATexte) {
  using T = TypeInfoCreationDiffereeMerePatience;
  Changer(ACle, ATexte, &TQvMerePatience::SetTexteSecondaire, &T::TexteInfo, &T::TexteInfoModifie);
}

void TFabriqueMerePatience::SetValeur(const TGUID &ACle, int32_t AValeur) {
  using T = TypeInfoCreationDiffereeMerePatience;
  Changer(ACle, AValeur, &TQvMerePatience::SetPosition, &T::Valeur, &T::ValeurModifiee);
}

void TFabriqueMerePatience::SetValeurMin(const TGUID &ACle, int32_t AValeur) {
  using T = TypeInfoCreationDiffereeMerePatience;
  Changer(ACle, AValeur, &TQvMerePatience::SetMinimum, &T::ValeurMin, &T::ValeurMinModifiee);
}

void TFabriqueMerePatience::SetValeurMax(const TGUID &ACle, int32_t AValeur) {
  using T = TypeInfoCreationDiffereeMerePatience;
  Changer(ACle, AValeur, &TQvMerePatience::SetMaximum, &T::ValeurMax, &T::ValeurMaxModifiee);
}

void TFabriqueMerePatience::SetOptions(const TGUID &ACle, TQvPatienceOptions AOptions) {
  // Options are kept without a flag: the record's are the form's at creation.
  Changer(ACle, AOptions, &TQvMerePatience::SetOptions,
          &TypeInfoCreationDiffereeMerePatience::Options, nullptr);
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

void ExecuterDansPatience(const QString &ATitre, const std::function<void()> &AOperation) {
  const ComPtr<IProgression> patience = CreerProgressionPatience(TQvPatienceOptions{}, ATitre);
  patience->Afficher();
  // Declared after patience, so it is destroyed first and hides the form while the progress object
  // still exists. An exception from AOperation takes the same path and then goes on to the caller.
  const auto masquer = ALaSortie([&] { patience->Masquer(); });
  AOperation();
}

// The edit in progress: the one in-place editor of the program that is editing now, how its
// edit ended, and the mouse hook that ends it when the user clicks anywhere else. Process-wide
// state of the main thread, all class-level.
#pragma once
#include <functional>

#include "platform/base/Interface.h"
#include "platform/vcl/boucle/Crochets.h"

class TWinControl;

enum TEtatSaisie {
  esInit,
  esAnnulation,
  esError,
  esValidationParClavier,
  esValidationParClickAilleurs,
  esValidationParSortirSiEnSaisie,
};

// The keys that validate an edit, as the editors tell them.
enum TypeToucheDeValidation {
  tvAucune,
  tvRetour,
  tvTabulationAvant,
  tvTabulationArriere,
  tvFlecheHaut,
  tvFlecheBas,
  tvDebut,
  tvFin,
  tvPageHaut,
  tvPageBas,
  tvFlecheGauche,
  tvFlecheDroite,
};

// An in-place editor as the edit state sees it.
struct IControleDynamiqueSaisie : IInterface {
  DECLARE_IID(IInterface, "{58366D2B-98DB-4F02-993B-22A3F5383FA0}");
  // Whether the control is editing now.
  virtual bool EstEnSaisie() = 0;
  // The window of the edit: a click there, or in a control inside it, stays in the edit.
  virtual HWND GetHandleSaisie() = 0;
  // The control that edits (nullptr: the control of the edit's window).
  virtual TWinControl *GetControleSaisie() = 0;
};

struct TypeGestionSaisieEnCours {
  ComPtr<IControleDynamiqueSaisie> ControleDynamiqueSaisie;
  HHOOK Hook = nullptr;
};

// Whether an edit is in progress.
using TypeFonctionTestEnSaisie = std::function<bool()>;

class TSingletonGestionSaisies {
 public:
  // esInit also clears the keyboard flag, esValidationParClavier sets it; others leave it.
  static void SetEtatSaisie(TEtatSaisie AEtat);
  static TEtatSaisie GetEtatSaisie();
  static bool GetSaisieTermineeAvecClavier();
  // The test function's answer (by default: a control is registered and says it is editing).
  static bool EstEnSaisie();
  // An empty function brings the default back.
  static void SetFonctionTestEnSaisie(TypeFonctionTestEnSaisie AFonction);
  // With an edit in progress the state becomes esAnnulation (AAbandonner) or
  // esValidationParSortirSiEnSaisie, for the editor to read; answers whether one was.
  static bool SortirSiEnSaisie(bool AAbandonner);
  // A control: it becomes the current one (esInit, the keyboard flag kept) and the mouse hook is
  // installed while it stays; nullptr: the hook is removed and the current control forgotten.
  // Main thread only (the hook is the calling thread's).
  static void AffecterControleDynamiqueSaisie(const ComPtr<IControleDynamiqueSaisie> &AControle);
  static ComPtr<IControleDynamiqueSaisie> GetControleDynamiqueSaisie();
  // Whether a press on AFenetre stays in the edit whose window is AEdition.
  static bool EstDansSaisie(HWND AFenetre, HWND AEdition);
  // The class finalizer: the hook removed, the control forgotten.
  static void Finaliser();
};

/*
 * Tracks which in-place editor is active and how its edit ended, in file-level variables behind a
 * class of static functions. AffecterControleDynamiqueSaisie registers an editor, resets the end
 * state and installs one mouse hook. The hook classifies a watched mouse message with
 * EstDansSaisie; one that falls outside the edit sets the click-elsewhere state and goes no
 * further. The editor is not closed here: the state is left for other code to read. Registering
 * nullptr or running the finalizer takes the hook down.
 */
#include "controls/saisies/I_Saisies.h"

#include <QWidget>

#include "core/objets/ClasseFinalisable.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/controles/Controls.h"

namespace {
TEtatSaisie GEtatSaisie = esInit;
bool GSaisieTermineeAvecClavier = false;
TypeGestionSaisieEnCours GSaisieEnCours;
bool GFinalisationEnregistree = false;

bool TestParDefaut() {
  return GSaisieEnCours.ControleDynamiqueSaisie &&
         GSaisieEnCours.ControleDynamiqueSaisie->EstEnSaisie();
}
TypeFonctionTestEnSaisie GFonctionTest = &TestParDefaut;

bool EstMessageSurveille(WPARAM AMessage) {
  switch (AMessage) {
    case WM_NCLBUTTONDOWN:
    case WM_MENUSELECT:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

LRESULT CrochetSouris(int ACode, WPARAM AMessage, LPARAM AParam) {
  // Copied before the calls below: the test function or the editor may end the edit, which clears
  // the field, and CallNextHookEx still needs the handle.
  const HHOOK crochet = GSaisieEnCours.Hook;
  if (ACode == HC_ACTION && EstMessageSurveille(AMessage)) {
    const auto *m = reinterpret_cast<const MOUSEHOOKSTRUCT *>(AParam);
    auto *cible =
        m && m->hwnd && m->hwnd->isWidgetType() ? static_cast<QWidget *>(m->hwnd) : nullptr;
    // Hidden or disabled targets are left alone, so their messages follow the normal chain.
    if (cible && cible->isVisible() && cible->isEnabled()) {
      const auto &controle = GSaisieEnCours.ControleDynamiqueSaisie;
      const HWND edition = controle ? controle->GetHandleSaisie() : nullptr;
      if (!TSingletonGestionSaisies::EstDansSaisie(cible, edition)) {
        if (TSingletonGestionSaisies::EstEnSaisie())
          TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
        // A non-zero answer stops the message, so the click that ends an edit does not also act on
        // its target. This holds even when EstEnSaisie answers false and the state stays as it
        // was.
        return 1;
      }
    }
  }
  return CallNextHookEx(crochet, ACode, AMessage, AParam);
}

void RetirerCrochet() {
  // The field is cleared before the hook is removed, so a second call finds null and does nothing.
  if (HHOOK h = std::exchange(GSaisieEnCours.Hook, nullptr)) UnhookWindowsHookEx(h);
}
}  // namespace

void TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie AEtat) {
  GEtatSaisie = AEtat;
  if (AEtat == esInit)
    GSaisieTermineeAvecClavier = false;
  else if (AEtat == esValidationParClavier)
    GSaisieTermineeAvecClavier = true;
}

TEtatSaisie TSingletonGestionSaisies::GetEtatSaisie() {
  return GEtatSaisie;
}

bool TSingletonGestionSaisies::GetSaisieTermineeAvecClavier() {
  return GSaisieTermineeAvecClavier;
}

bool TSingletonGestionSaisies::EstEnSaisie() {
  return GFonctionTest();
}

void TSingletonGestionSaisies::SetFonctionTestEnSaisie(TypeFonctionTestEnSaisie AFonction) {
  // GFonctionTest is thus never empty, which lets EstEnSaisie call it without a check.
  GFonctionTest = AFonction ? std::move(AFonction) : TypeFonctionTestEnSaisie(&TestParDefaut);
}

bool TSingletonGestionSaisies::SortirSiEnSaisie(bool AAbandonner) {
  if (!EstEnSaisie()) return false;
  SetEtatSaisie(AAbandonner ? esAnnulation : esValidationParSortirSiEnSaisie);
  return true;
}

void TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(
    const ComPtr<IControleDynamiqueSaisie> &AControle) {
  if (!GFinalisationEnregistree) {
    GFinalisationEnregistree = true;
    TClasseFinalisable::EnregistrerFinalisation<TSingletonGestionSaisies>(cfFinalisationPrecoce);
  }
  if (!AControle) {
    RetirerCrochet();
    GSaisieEnCours.ControleDynamiqueSaisie = nullptr;
    return;
  }
  GSaisieEnCours.ControleDynamiqueSaisie = AControle;
  // Written directly because SetEtatSaisie(esInit) would also clear the keyboard flag, which has
  // to survive a change of editor.
  GEtatSaisie = esInit;
  // One hook whatever the number of editors registered in turn: a second would swallow each
  // press twice and outlive the first removal.
  if (!GSaisieEnCours.Hook) {
    GSaisieEnCours.Hook = SetWindowsHookEx(WH_MOUSE, &CrochetSouris, nullptr, 0);
    if (!GSaisieEnCours.Hook) {
      // Forgotten before the throw, so a failure does not leave a control registered without its
      // hook.
      GSaisieEnCours.ControleDynamiqueSaisie = nullptr;
      throw Exception(QStringLiteral("Le crochet de la souris n'a pas pu être installé."));
    }
  }
}

ComPtr<IControleDynamiqueSaisie> TSingletonGestionSaisies::GetControleDynamiqueSaisie() {
  return GSaisieEnCours.ControleDynamiqueSaisie;
}

bool TSingletonGestionSaisies::EstDansSaisie(HWND AFenetre, HWND AEdition) {
  if (AFenetre && AFenetre == AEdition) return true;
  // A modal window over the editor's form: its clicks are its own.
  TWinControl *controle = GSaisieEnCours.ControleDynamiqueSaisie
                              ? GSaisieEnCours.ControleDynamiqueSaisie->GetControleSaisie()
                              : nullptr;
  // An editor may name no control of its own; the one owning the edit's window then leads to the
  // form.
  if (!controle && AEdition) controle = FindControl(AEdition);
  if (controle) {
    TWinControl *fiche = GetParentForm(controle);
    if (fiche && !fiche->GetWidget()->isEnabled()) return true;
  }
  // The stand-in builds the platform's own drop-downs from its controls: they count as the
  // platform's windows, which the program's controls are not.
  const QString classe = GetClassName(AFenetre);
  const bool deroulante = classe == QLatin1String("ComboLBox") || classe == QLatin1String("#32768");
  if (!deroulante)
    if (TWinControl *c = FindControl(AFenetre)) {
      // Climbs from the pressed control through its parents: a button inside a panel inside the
      // edit's window belongs to the edit, a sibling of that window does not.
      for (TWinControl *p = c; p; p = p->GetParent())
        if (p->GetWidget() == AEdition) return true;
      return false;
    }
  return deroulante;
}

void TSingletonGestionSaisies::Finaliser() {
  // The hook goes with the control: left alone it would swallow every click of what remains.
  RetirerCrochet();
  GSaisieEnCours.ControleDynamiqueSaisie = nullptr;
}

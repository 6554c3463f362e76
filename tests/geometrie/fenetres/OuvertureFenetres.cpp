// How a window of the table is opened and seen: the launcher's application run as the demo runs
// it, the window found among the forms shown since the opening began, looked at once it has been
// laid out, then closed as a person would (a modal window's loop ended, another one closed).
#include <set>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "core/application/I_MessageSimple.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/geometrie/fenetres/TableFenetres.h"
#include "tools/demo/PiloteLanceur.h"

namespace fenetres {

namespace {
// Where the window and each of its widgets stand: a layout still going on (a fit to a new DPI in
// steps posted one after the other, late on a loaded machine) moves some of them between turns.
QList<QRect> Places(TCustomForm &AFenetre) {
  QWidget *w = AFenetre.GetWidget();
  QList<QRect> places{w->geometry()};
  for (const QWidget *enfant : w->findChildren<QWidget *>()) places.push_back(enfant->geometry());
  return places;
}

// A delay after which a control may still lay itself out (a resize or a text fitted once its
// timer fires, 1 to 200 ms): the window is looked at once each such timer fired.
constexpr int DelaiCourtMs = 200;

// The short timers armed on the window and its controls (their window timers are children of
// their widgets), by the event loop's id.
QSet<int> MinuteriesCourtes(TCustomForm &AFenetre) {
  QSet<int> ids;
  const QAbstractEventDispatcher *repartiteur = QAbstractEventDispatcher::instance();
  if (!repartiteur) return ids;
  const auto ajouter = [&](QObject *AObjet) {
    for (const QAbstractEventDispatcher::TimerInfo &t : repartiteur->registeredTimers(AObjet))
      if (t.interval <= DelaiCourtMs) ids.insert(t.timerId);
  };
  QWidget *w = AFenetre.GetWidget();
  ajouter(w);
  for (QObject *enfant : w->findChildren<QObject *>()) ajouter(enfant);
  return ids;
}

// The ids of the timers that fired while it is installed on the application.
class TMinuteriesTirees final : public QObject {
 public:
  TMinuteriesTirees() { qApp->installEventFilter(this); }
  ~TMinuteriesTirees() override { qApp->removeEventFilter(this); }
  // Whether every one of AArmees fired at least once; the ids no longer armed are forgotten (the
  // event loop gives them again to new timers).
  bool ToutesTirees(const QSet<int> &AArmees) {
    tirees_.intersect(AArmees);
    return tirees_.contains(AArmees);
  }

 protected:
  bool eventFilter(QObject *, QEvent *AEvenement) override {
    if (AEvenement->type() == QEvent::Timer)
      tirees_.insert(static_cast<QTimerEvent *>(AEvenement)->timerId());
    return false;
  }

 private:
  QSet<int> tirees_;
};
}  // namespace

const TFenetre *FenetreNommee(const std::string &ANom) {
  for (const TFenetre &f : Fenetres())
    if (ANom == f.Nom) return &f;
  return nullptr;
}

bool OuvrirEtVoir(const TFenetre &AFenetre, TContexte &AContexte,
                  const std::function<void(TCustomForm &, TCustomForm *)> &AVoir, bool AFermer) {
  std::set<TCustomForm *> avant;
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    if (TCustomForm *f = Screen().GetForms(i); f->GetVisible()) avant.insert(f);
  TCustomForm *proprietaire = nullptr;
  if (!AFenetre.DansLaPrincipale) {
    proprietaire = Screen().GetActiveForm();
    if (!proprietaire) proprietaire = &AContexte.Principale;
  }
  const auto chercher = [&]() -> TCustomForm * {
    if (AFenetre.DansLaPrincipale) return &AContexte.Principale;
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (TCustomForm *f = Screen().GetForms(i);
          f->GetVisible() && !avant.count(f) &&
          (!AFenetre.EstLaFenetre || AFenetre.EstLaFenetre(f)))
        return f;
    return nullptr;
  };
  bool vue = false;
  TCustomForm *trouvee = nullptr;
  QList<QRect> places;
  int toursEnMouvement = 0;
  TMinuteriesTirees minuteries;
  AContexte.FenetreVue = &vue;
  AContexte.GarderOuverte = !AFermer;
  QTimer guet;
  guet.setInterval(10);
  // Every modal window the opening shows besides the one looked at (a box the window opens on
  // itself, before or after it is seen) is answered once the window has been seen, as a person
  // closing the window would: yes (an information box closes on any answer; "close anyway?"
  // must be yes, or the window would ask again and again).
  const auto fermerLesAutres = [&] {
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (TCustomForm *f = Screen().GetForms(i); f != trouvee && f->GetVisible() &&
                                                 !avant.count(f) &&
                                                 f->GetFormState().Contains(fsModal)) {
        auto *boite = dynamic_cast<TQvCustomBoiteDeDialogue *>(f);
        if (boite && boite->GetBoutons().Contains(QvBYes) && boite->GetBouton(QvBYes))
          boite->GetBouton(QvBYes)->Click();
        else
          f->SetModalResult(mrCancel);
      }
  };
  const auto boiteOuverteApres = [&](TCustomForm *AFenetre) {
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (TCustomForm *b = Screen().GetForms(i);
          b != AFenetre && b->GetVisible() && !avant.count(b) &&
          b->GetFormState().Contains(fsModal) && dynamic_cast<TQvCustomBoiteDeDialogue *>(b))
        return true;
    return false;
  };
  QElapsedTimer garde;
  garde.start();
  QObject::connect(&guet, &QTimer::timeout, [&] {
    // A box shown instead of the window (the window refused to open) would wait for ever.
    if (!vue && garde.elapsed() >= 30000) fermerLesAutres();
    if (vue) {
      if (!AFermer) return;
      fermerLesAutres();
      // Seen while it was being shown: the modal loop starts after the show, afresh.
      if (trouvee && trouvee->GetVisible() && trouvee->GetFormState().Contains(fsModal) &&
          trouvee->GetModalResult() == mrNone)
        trouvee->SetModalResult(mrCancel);
      return;
    }
    TCustomForm *f = chercher();
    // The owner is the form active just before the window showed (a window opened from another
    // window of the opening is owned by that one).
    if (!f && !AFenetre.DansLaPrincipale)
      if (TCustomForm *active = Screen().GetActiveForm()) proprietaire = active;
    // Looked at once its layout holds still from one turn to the next after it was first found
    // shown and each short timer of its controls fired: its layout and DPI change are done, and
    // so is a size a control takes later on its timer (a window that keeps moving by itself, or
    // keeps arming timers anew, is looked at after a bounded number of turns).
    if (!f || f != trouvee) {
      trouvee = f;
      places.clear();
      toursEnMouvement = 0;
      return;
    }
    if (QList<QRect> maintenant = Places(*f);
        (maintenant != places || !minuteries.ToutesTirees(MinuteriesCourtes(*f))) &&
        ++toursEnMouvement < 100) {
      places = std::move(maintenant);
      return;
    }
    // A box the window opened on itself as it showed (the administration tool's word on its
    // reserved address) lies over it: a person reads it and answers it before using the window.
    if (!dynamic_cast<TQvCustomBoiteDeDialogue *>(f) && boiteOuverteApres(f)) {
      fermerLesAutres();
      return;
    }
    vue = true;
    AppelSansException([&] { AVoir(*f, proprietaire); },
                       [] { TraiterExceptionEnCoursApplication(); });
    if (AFermer && f->GetFormState().Contains(fsModal)) f->SetModalResult(mrCancel);
    if (AFermer) fermerLesAutres();
  });
  guet.start();
  AFenetre.Ouvrir(AContexte);
  // A window shown without a loop of its own: the loop turns until it is seen. The bound only
  // ends a window that never shows.
  while (!vue && garde.elapsed() < 30000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  guet.stop();
  AContexte.FenetreVue = nullptr;
  AContexte.GarderOuverte = false;
  if (vue && AFermer && trouvee && !AFenetre.DansLaPrincipale)
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (Screen().GetForms(i) == trouvee && trouvee->GetVisible()) {
        trouvee->Close();
        break;
      }
  QApplication::processEvents();
  return vue;
}

bool ExecuterDansLanceur(const std::function<void(TContexte &)> &AChemin) {
  TPiloteLanceur pilote(CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true));
  return pilote.Executer(CreerInterface<IInformationApplication, TInformationApplicationLanceur>(
                             PQV_DOZOREVIZAQO, true, FRANCE),
                         [&] {
                           TContexte contexte{pilote, *pilote.Fiche()};
                           AChemin(contexte);
                         });
}

}  // namespace fenetres

// A test program: the launcher's main form with the program's commands, whose "Langues ..." it
// clicks. On the language choice it prints the form's texts, one "name:text" line each (titre,
// explication, valider, annuler, langues joined by "|", selection), then picks the language whose
// name is its one argument and validates, or cancels without an argument. The program's message
// boxes are printed ("message:<text>") instead of shown; the toolkit's own box, which the choice
// must not use, is printed as "boite-toolkit:<text>". The tests copy it next to a language
// configuration and module of their own, and start it again to see the choice.
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "admin/langues/ChoixLangue.h"
#include "apps/CommandesLanceur.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/ClasseFinalisable.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/HooksTraduction.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Menus.h"

namespace {
void Ecrire(const char *ANom, const QString &ATexte) {
  std::printf("%s:%s\n", ANom, ATexte.toUtf8().constData());
  std::fflush(stdout);
}

// The program's simple messages, printed.
class TMessagesEcrits final : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TMessagesEcrits, TObjetInterfacable, IGestionMessageSimple);

 public:
  TMessagesEcrits() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const QString &ATexte, const QString &, Byte, Word, TForm *, bool,
                          bool, bool, Byte) override {
    Ecrire("message", ATexte);
    return ResultatMessageOui;
  }
  int32_t AfficherMessageAvecCase(bool, const QString &ATexte, const QString &, Byte, Word, TForm *,
                                  bool, bool, bool, Byte, bool &) override {
    Ecrire("message", ATexte);
    return ResultatMessageOui;
  }
  bool GetDrapeau() override { return false; }
};

// Acts on the language choice once it is the active form; gives up after many turns.
void SurLeChoix(const QString &ALangue, int AEssais) {
  QTimer::singleShot(0, qApp, [ALangue, AEssais] {
    auto *fiche = dynamic_cast<TFicheChoixLangue *>(Screen().GetActiveForm());
    if (!fiche) {
      if (AEssais > 0) {
        SurLeChoix(ALangue, AEssais - 1);
      } else {
        Ecrire("erreur", QStringLiteral("choix jamais affiché"));
      }
      return;
    }
    Ecrire("titre", fiche->GetCaption());
    Ecrire("explication", fiche->LabelExplication->GetCaption());
    Ecrire("valider", fiche->BtnValider->GetCaption());
    Ecrire("annuler", fiche->BtnAnnuler->GetCaption());
    Ecrire("langues", fiche->CBLangues->GetItems()->VersListe().join(u'|'));
    Ecrire("selection", fiche->CBLangues->GetText());
    if (ALangue.isEmpty()) {
      fiche->BtnAnnuler->Click();
      return;
    }
    fiche->CBLangues->SetItemIndex(fiche->CBLangues->GetItems()->IndexOf(ALangue));
    fiche->BtnValider->Click();
  });
}
}  // namespace

int main(int argc, char **argv) {
  TLigneDeCommande::DefinirArguments(argc, argv);
  InitialiserTraductions();
  QApplication qapp(argc, argv);
  const QString langue = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  {
    TApplication application;
    application.FonctionMessageBox = [](const QString &ATexte, const QString &, unsigned) {
      Ecrire("boite-toolkit", ATexte);
      return IDOK;
    };
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Ajouter<IPileGestionMessageSimple>(
            CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
                CreerInterface<IGestionMessageSimple, TMessagesEcrits>()));
    application.OnException = [](const std::exception &e) { Ecrire("erreur", MessageOf(e)); };
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IInformationApplication>(
        CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                                false, FRANCE));
    InscrireCommandesLanceur();
    {
      TFicheLanceurDozorevIzaergementQo fiche(nullptr);
      SurLeChoix(langue, 2000);
      try {
        fiche.CmdLangues->Click();
      } catch (const std::exception &e) {
        Ecrire("erreur", MessageOf(e));
      }
    }
    TFicheLanceurDozorevIzaergement::CommandesExternes() = {};
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IInformationApplication::IID);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }
  TClasseFinalisable::TerminerFinalisations();
  return 0;
}

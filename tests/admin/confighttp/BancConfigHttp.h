// What the HTTP configuration dialog tests share: a recording message handler registered for the
// test, and a step run on the login dialog once its modal loop turns.
#pragma once
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QTimer>

#include "admin/confighttp/DlgVerificationMDP.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/GestionMessageEnregistree.h"

namespace bancconfighttp {

class TestConfigHttp : public outils::TestFiches {
 protected:
  TestConfigHttp() {
    messages_ = ComPtr<testmessages::TGestionMessageEnregistree>(
        Creer<testmessages::TGestionMessageEnregistree>());
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Ajouter<IPileGestionMessageSimple>(
            CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
                ComPtr<IGestionMessageSimple>(messages_.get())));
  }
  ~TestConfigHttp() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }
  QStringList Messages() const { return messages_->Textes(); }

  // Runs AEtape on the login dialog as soon as a modal loop shows it; a dialog the step leaves
  // open is cancelled. Gives up (and fails) after a generous number of turns.
  void QuandDialogue(std::function<void(TDlgVerificationMDP &)> AEtape, int AEssais = 2000) {
    QTimer::singleShot(0, qApp, [this, AEtape = std::move(AEtape), AEssais]() mutable {
      auto *d = dynamic_cast<TDlgVerificationMDP *>(Screen().GetActiveForm());
      if (!d || !d->GetVisible()) {
        if (AEssais > 0)
          QuandDialogue(std::move(AEtape), AEssais - 1);
        else
          ADD_FAILURE() << "dialogue de connexion jamais affiché";
        return;
      }
      ++dialogues_;
      AEtape(*d);
      if (d->GetModalResult() == mrNone) d->SetModalResult(mrCancel);
    });
  }

  int dialogues_ = 0;
  ComPtr<testmessages::TGestionMessageEnregistree> messages_;
};

}  // namespace bancconfighttp

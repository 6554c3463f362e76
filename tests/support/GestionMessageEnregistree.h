// A simple-message handler for the tests: it shows nothing, keeps every message it is asked to
// show with its arguments, and answers what the test sets (yes unless told otherwise). Header
// only: its users link core_application.
#pragma once
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/application/I_MessageSimple.h"

namespace testmessages {

class TGestionMessageEnregistree : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TGestionMessageEnregistree, TObjetInterfacable, IGestionMessageSimple);

 public:
  struct TMessage {
    QString Texte, Titre;
    Byte Genre = 0, Indicateurs = 0;
    Word Boutons = 0;
    bool Afficher = false;
    bool AvecProprietaire = false;
    bool Option1 = false, Option2 = false, Option3 = false;
    // Asked with the "do not show again" box.
    bool AvecCase = false;
  };
  TGestionMessageEnregistree() : TObjetInterfacable(true) {}

  int32_t AfficherMessage(bool AAfficher, const QString &ATexte, const QString &ATitre, Byte AGenre,
                          Word ABoutons, TForm *AProprietaire, bool AOption1, bool AOption2,
                          bool AOption3, Byte AIndicateurs) override {
    return Noter({ATexte, ATitre, AGenre, AIndicateurs, ABoutons, AAfficher,
                  AProprietaire != nullptr, AOption1, AOption2, AOption3, false});
  }
  int32_t AfficherMessageAvecCase(bool AAfficher, const QString &ATexte, const QString &ATitre,
                                  Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                                  bool AOption2, bool AOption3, Byte AIndicateurs,
                                  bool &ACaseCochee) override {
    ACaseCochee = CaseCochee;
    return Noter({ATexte, ATitre, AGenre, AIndicateurs, ABoutons, AAfficher,
                  AProprietaire != nullptr, AOption1, AOption2, AOption3, true});
  }
  bool GetDrapeau() override { return Drapeau; }

  // The kept messages' texts and titles, in order.
  QStringList Textes() const {
    QStringList t;
    for (const TMessage &m : Messages) t << m.Texte;
    return t;
  }
  QStringList Titres() const {
    QStringList t;
    for (const TMessage &m : Messages) t << m.Titre;
    return t;
  }

  std::vector<TMessage> Messages;
  // The answer to every message, unless Repondre gives one.
  int32_t Reponse = ResultatMessageOui;
  std::function<int32_t(const TMessage &AMessage)> Repondre;
  // How the box comes back from AfficherMessageAvecCase.
  bool CaseCochee = false;
  bool Drapeau = false;
  // Runs once the message is kept, before the answer (a test's next step, or its own record).
  std::function<void(const TMessage &AMessage)> ApresMessage;

 private:
  int32_t Noter(const TMessage &AMessage) {
    Messages.push_back(AMessage);
    if (ApresMessage) ApresMessage(AMessage);
    return Repondre ? Repondre(AMessage) : Reponse;
  }
};

}  // namespace testmessages

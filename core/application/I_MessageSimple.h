// Simple messages: every message box of the program (errors, yes/no questions, information)
// goes through AfficherMessageSimple, which hands it to the handler on top of the stack
// registered under IPileGestionMessageSimple. Messages are shown from the main thread only: from
// another thread, or with no stack registered, nothing is shown and the answer is 6 (yes).
#pragma once
#include <vector>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Types.h"

class TForm;

// Kinds (AGenre).
constexpr Byte GenreMessageErreur = 0;
constexpr Byte GenreMessageConfirmation = 1;
constexpr Byte GenreMessageInformation = 3;

// Buttons (ABoutons), one bit each; close shows as OK when cancel is asked too.
constexpr Word BoutonMessageOui = 1u << 0;
constexpr Word BoutonMessageNon = 1u << 1;
constexpr Word BoutonMessageAnnuler = 1u << 2;
constexpr Word BoutonMessageFermer = 1u << 3;
constexpr Word BoutonMessageReessayer = 1u << 4;
constexpr Word BoutonMessageOuiPourTous = 1u << 6;
constexpr Word BoutonMessageNonPourTous = 1u << 7;

// Modal results.
constexpr int32_t ResultatMessageOui = 6;

struct IGestionMessageSimple : IInterface {
  DECLARE_IID(IInterface, "{EA0808FA-1677-44C4-83C8-C5A7B6E6B68E}");
  // Shows the message and answers the modal result (6 = yes).
  virtual int32_t AfficherMessage(bool AAfficher, const QString &ATexte, const QString &ATitre,
                                  Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                                  bool AOption2, bool AOption3, Byte AIndicateurs) = 0;
  // The same with a check box that lets the user hide this message in future; ACaseCochee
  // comes back ticked when the user asked so.
  virtual int32_t AfficherMessageAvecCase(bool AAfficher, const QString &ATexte,
                                          const QString &ATitre, Byte AGenre, Word ABoutons,
                                          TForm *AProprietaire, bool AOption1, bool AOption2,
                                          bool AOption3, Byte AIndicateurs, bool &ACaseCochee) = 0;
  virtual bool GetDrapeau() = 0;
};

struct IPileGestionMessageSimple : IGestionMessageSimple {
  DECLARE_IID(IGestionMessageSimple, "{14D6721D-98EB-431A-AE2A-FBA1A83AA75E}");
  // The pushed handler becomes the active one until it is popped.
  virtual void Empiler(const ComPtr<IGestionMessageSimple> &AGestion) = 0;
  virtual void Depiler() = 0;
};

class TPileGestionMessageSimple : public TObjetInterfacable, public IPileGestionMessageSimple {
  INTERFACES_OBJET(TPileGestionMessageSimple, TObjetInterfacable, IPileGestionMessageSimple);

 public:
  explicit TPileGestionMessageSimple(const ComPtr<IGestionMessageSimple> &AGestion = nullptr,
                                     bool ALibererAuDernierRelachement = true);

  // Forwarded unchanged to the top handler; 6 with an empty stack.
  int32_t AfficherMessage(bool AAfficher, const QString &ATexte, const QString &ATitre, Byte AGenre,
                          Word ABoutons, TForm *AProprietaire, bool AOption1, bool AOption2,
                          bool AOption3, Byte AIndicateurs) override;
  // Forwarded unchanged to the top handler; 0 with an empty stack.
  int32_t AfficherMessageAvecCase(bool AAfficher, const QString &ATexte, const QString &ATitre,
                                  Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                                  bool AOption2, bool AOption3, Byte AIndicateurs,
                                  bool &ACaseCochee) override;
  bool GetDrapeau() override { return false; }
  void Empiler(const ComPtr<IGestionMessageSimple> &AGestion) override;
  // Pops and releases the top handler; nothing on an empty stack.
  void Depiler() override;

 private:
  std::vector<ComPtr<IGestionMessageSimple>> FPile;
};

// The stack registered in the service registry, when the calling thread is the main thread.
bool PileGestionMessageSimpleActive(ComPtr<IPileGestionMessageSimple> &APile);
bool TryObtenirPileGestionMessageSimple(ComPtr<IPileGestionMessageSimple> &APile);

int32_t AfficherMessageSimple(bool AAfficher, const QString &ATexte, const QString &ATitre,
                              Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                              bool AOption2, bool AOption3, Byte AIndicateurs);
// Callers test the answer against 6 (yes).
int32_t MessageSimpleConfirmation(const QString &ATexte, const QString &ATitre,
                                  Byte AIndicateurs = 0);
int32_t MessageSimpleErreur(const QString &ATexte, const QString &ATitre, Byte AIndicateurs = 0);
int32_t MessageSimpleInformation(const QString &ATexte, Byte AIndicateurs = 0);
int32_t MessageSimpleInformationAvecTitre(const QString &ATexte, const QString &ATitre,
                                          Byte AIndicateurs = 0);

// Whether the calling thread is the process's main thread (the one that runs main()).
bool EstThreadPrincipalProcessus();

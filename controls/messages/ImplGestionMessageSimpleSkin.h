// The skinned simple-message handler: the windowed applications push it on the simple-message
// stack, and it turns each request into one of the program's coloured message boxes, runs it
// and answers the modal result. Create it through CreerInterface<IGestionMessageSimple,
// TGestionMessageSimpleSkin>(true). Main thread only.
#pragma once
#include <cstdint>

#include <QString>

#include "core/application/I_MessageSimple.h"

// Further kinds (AGenre) that the handler understands besides those of I_MessageSimple.h.
constexpr Byte GenreMessageGeneral = 2;
constexpr Byte GenreMessageFiche = 4;

// Stacking (AEmpilement of AfficherMessageAvecDelai).
constexpr Byte EmpilementParDefaut = 0;
constexpr Byte EmpilementNon = 1;
constexpr Byte EmpilementOui = 2;

// Bit 0 of AIndicateurs: the message text is HTML.
constexpr Byte IndicateurMessageHtml = 1u << 0;

class TGestionMessageSimpleSkin : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TGestionMessageSimpleSkin, TObjetInterfacable, IGestionMessageSimple);

 public:
  // ADrapeau is answered by GetDrapeau (the applications pass true).
  explicit TGestionMessageSimpleSkin(bool ADrapeau, bool ALibererAuDernierRelachement = true);

  // Answers 1 for information (3) and fiche (4) kinds and 6 for the others when AAfficher is
  // false, without showing anything. Otherwise the box of the kind over AProprietaire (else the
  // front-most form): AOption1 widens the box to its longest line, AOption2 waits for the
  // answer (false answers 0 at once for a stacked box), AOption3 forces the box to be stacked,
  // bit 0 of AIndicateurs shows ATexte as HTML. Turns the main loop.
  int32_t AfficherMessage(bool AAfficher, const QString &ATexte, const QString &ATitre, Byte AGenre,
                          Word ABoutons, TForm *AProprietaire, bool AOption1, bool AOption2,
                          bool AOption3, Byte AIndicateurs) override;
  // The same box with a check box at the bottom; ACaseCochee gives its initial state and comes
  // back with the state the user left. Turns the main loop.
  int32_t AfficherMessageAvecCase(bool AAfficher, const QString &ATexte, const QString &ATitre,
                                  Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                                  bool AOption2, bool AOption3, Byte AIndicateurs,
                                  bool &ACaseCochee) override;
  bool GetDrapeau() override { return FDrapeau; }

  // Always shown, in a box that closes itself after ADelaiMs (0: never); a box closed by its
  // delay answers 0. AEmpilement: EmpilementParDefaut keeps the box's own rule. Turns the main
  // loop.
  int32_t AfficherMessageAvecDelai(const QString &ATexte, const QString &ATitre, uint32_t ADelaiMs,
                                   Byte AGenre, Word ABoutons, bool AAttendre, Byte AEmpilement,
                                   Byte AIndicateurs);

 private:
  bool FDrapeau;
};

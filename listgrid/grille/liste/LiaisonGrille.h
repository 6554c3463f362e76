// The grid's binding to its list adapter: the handlers it registers with the adapter and what it
// does when the store changes or goes away, the services it lends the adapter, the expansion and
// collapse of group rows with the selection kept by identity, the level names, and the saving and
// loading of its columns through the persistence its owner lends it. Made with the grid's state
// and reached from the grid by Liaison(); it reads the grid's state and calls the grid's public
// operations. Its sources: liste/LiaisonListe.cpp (the binding, the group rows, the levels),
// liste/IdentitesListe.cpp (the identities), liste/PersistanceListe.cpp (the columns saved and
// loaded). Main thread only, like the grid.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/base/Interface.h"

class TVelmoListe;
struct IDrawControlManager;
struct IEcrivainColonnes;
struct IInstanciateurInfoColonne;
struct IPersistanceColonnes;
struct ISelectionManager;
struct TVelmoListePrive;
struct TypeInfoCumul;

class TLiaisonGrille {
 public:
  TLiaisonGrille(TVelmoListe &AGrille, TVelmoListePrive &AEtat);
  TLiaisonGrille(const TLiaisonGrille &) = delete;
  TLiaisonGrille &operator=(const TLiaisonGrille &) = delete;

  // The adapter's release handler: with a persistence the columns are saved, then the adapter
  // is let go and the grid shows no data row (it never reads the freed store).
  void SurDestructionInterfaceur();
  // The adapter's change handler (AGenre: 0 added, 1 changed, 2 deleted, 3 about to be emptied).
  // Outside a reload the rows follow the display index at once, the selected articles staying
  // selected; kind 3 from an adapter with keys freezes the selection's keys until the next size
  // change.
  void SurModificationInterfaceur(const std::vector<int32_t> &ANumeros, int32_t AHigh,
                                  int32_t AGenre);
  // The adapter's four registrations cleared and its reference released.
  void DetacherInterfaceur();
  // The grid is going while its owner is still whole: with a persistence the columns are
  // saved, then the adapter is let go.
  void LibererLiaison();

  // Refused while the search panel is shown, for a row already in that state or that cannot
  // be expanded; the selection kept by identity.
  bool DeployerLigne(const TypeInfoCumul &AInfos, bool ADeployer);
  bool ToutDeployer(bool ADeployer);
  // The grid's level count (GetNombreNiveaux) expands everything; below 2 everything is
  // collapsed (and false).
  bool DeployerNiveau(int N);
  // After an expand or collapse: the rows follow the index, the selection becomes ANumeros
  // (when given) or the identities come back; the owner is told of AArticle (0: every group).
  void AppliquerChangementLignes(bool ADeployer, uint32_t AArticle,
                                 const std::vector<int32_t> &ANumeros, bool ANumerosDonnes,
                                 const std::vector<uint32_t> &AIdentites);
  // "Niveau 1" to "Niveau 9", each replaced by the caption of the owner's level button whose
  // tag is the grid's level count - 1 - its index.
  QStringList NomsNiveaux();

  // The selection's identities: compound keys with an adapter that has keys, else articles.
  // A selected article hidden by a collapse stays recorded until it shows again or the user
  // selects something else.
  void EnregistrerIdentites();
  void GelerIdentites();
  void RestaurerIdentites();
  void DegelerEtRestaurer();
  // The article of a data row as the grid shows it (0 when none).
  int32_t ArticleAffiche(uint32_t ANumeroLigne);
  // Size-change hooks keeping the selection by identity.
  void AvantChangementTaille();
  void ApresChangementTaille(bool APreserverSelection);
  // The articles of the data rows recorded as they are laid out now.
  void PhotographierLignes();

  // The service the grid lends its adapter while bound.
  ISelectionManager *GetGestionSelection();
  // Lent to the adapter with the selection service when set (the cell control factories).
  void SetGestionControles(const ComPtr<IDrawControlManager> &A);
  IDrawControlManager *GetGestionControles() const;

  // Column persistence.
  IPersistanceColonnes *GetPersistanceColonnes() const;
  void SetPersistanceColonnes(const ComPtr<IPersistanceColonnes> &A);
  void SetInstanciateurColonnes(const ComPtr<IInstanciateurInfoColonne> &A);
  IInstanciateurInfoColonne *GetInstanciateurColonnes() const;
  // Flags: 1 order, 2 widths (with goColSizing), 4 visibility, 8 allowed, 16 editable, 32 sort,
  // 64 list information, 128 levels.
  void SauverColonnes(int AFlags);
  void EcrireColonnes(IEcrivainColonnes *AEcrivain, int AFlags);
  // Names and visibilities in display order; an unknown name is made by the instantiator.
  void ChargerColonnes(const std::vector<std::pair<QString, bool>> &AListe);
  static constexpr int SauvegardeLiberation = 1 + 2 + 4 + 32 + 64 + 128;

 private:
  // A failing persistence at the release keeps the layout it had and says so on the trace.
  void SauverALaLiberation();

  TVelmoListe &FGrille;
  TVelmoListePrive &FEtat;
};

// The event-log viewer: a frame listing one page of an event log (date, level, category, message,
// the latest event on top), paging back and forth through the log's parts, refreshing, and sending
// the log to the maker's support; and the modal form "Journal des événements" that hosts it.
// The log is read from an event-log source (the update client reads the update service's).
//
// Main thread only. Loading a page blocks while the source answers; the support letter and the
// modal form turn the main loop.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "admin/journal/DocumentJournalEvenements.h"
#include "application/I_SourceJournalEvenements.h"
#include "controls/fiches/QvSkinForm.h"
#include "controls/fiches/QvSkinFrame.h"
#include "core/objets/I_Actualisable.h"
#include "core/objets/I_Attente.h"
#include "core/systeme/I_InformationApplication.h"
#include "listgrid/skinliste/ElargissementColonne.h"
#include "listgrid/skinliste/QvInfoColonneClientGraphique.h"
#include "mail/assistance/I_PieceJointeCourrierAssistance.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"

class TQvButton;
class TQvFlatBoutonImage;
class TQvLabel;
class TQvSkinListe;
class TQvSkinPanel;
class TFrameJournalDesEvenements;

DECLARE_RESOURCESTRING(FrameJournalDesEvenements_RS_EnvoyerJournal);

enum TypeColListeEvenements { clevDate, clevNiveau, clevCategorie, clevMessage };

// One column of the list; its cells are drawn by the frame.
class TInfoColonneListeEvenements : public TQvInfoColonneClientGraphique {
 public:
  TInfoColonneListeEvenements(TFrameJournalDesEvenements *AFrame, TypeColListeEvenements AType);
  void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  // The title in the grid's bold title font, as the frame draws it.
  void DessinerCelluleTitre(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  TypeColListeEvenements GetType() const { return FType; }

 private:
  TFrameJournalDesEvenements *FFrame;
  TypeColListeEvenements FType;
};

class TFrameJournalDesEvenements : public TQvSkinFrame, public IActualisable {
 public:
  // IActualisable: the frame lives as long as its owner, not as long as the interface's holders.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // Loads the current page again.
  void Actualiser() override { Charger(); }

  // What starts the support letter with the log attached: the mail feature's launcher unless a
  // caller (a test) puts another in its place.
  using TLanceurCourrier = std::function<bool(
      const ComPtr<IInformationApplication> &, const ComPtr<ISessionsClientsHttp> &,
      const ComPtr<IAttente> &, const TypePiecesJointesCourrierAssistance &)>;
  static TLanceurCourrier &LanceurCourrierAssistance();

  explicit TFrameJournalDesEvenements(TComponent *AOwner);
  ~TFrameJournalDesEvenements() override;

  // Keeps everything and loads the first page; with exactly one category the category column is
  // hidden (every event has it). Descriptors make the page the source's extraction.
  void Initialiser(const ComPtr<ISourceJournalEvenements> &ASource,
                   std::span<const QString> ACategories,
                   std::span<const TypeChampDescripteur> ADescripteurs,
                   const ComPtr<IInformationApplication> &AInformationApplication,
                   const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                   const ComPtr<IAttente> &AAttente);
  void BtnPrecedentClick();
  void BtnSuivantClick();
  void BtnRafraichirClick();
  void BtnAssistanceClick();

  // The event a data row (from 0) shows: the page's last event first, or the order of the
  // column the list is sorted by; nil outside the page.
  TDomNode EvenementDeLigne(int ALigne) const;
  // The text of a cell of a data row; the level column's text is its hint.
  QString TexteCellule(TypeColListeEvenements AType, int ALigne);
  // The hint of a data row's cell (the message marked as HTML when it is one).
  QString HintCellule(TypeColListeEvenements AType, int ALigne);
  // The message of a data row, read once per page.
  const QString &MessageLigne(int ALigne);
  int NombreEvenements() const { return int(FPage.Evenements.size()); }
  bool PageLue() const { return static_cast<bool>(FPage.Document); }
  const std::vector<int32_t> &DebutsPages() const { return FDebutsPages; }
  int NumeroPage() const { return FNumeroPage; }
  // The count of messages read since the page was loaded.
  int MessagesLus() const { return FMessagesLus; }
  void QvSkinFramePostResize();
  // A column's title, bold, the short title when the long one does not fit.
  void DessinerTitre(TypeColListeEvenements AType, const TRect &ARect);

  TQvSkinListe *ListeEvenements = nullptr;
  TQvSkinPanel *PanelBoutons = nullptr;
  TQvButton *BtnRafraichir = nullptr;
  TQvSkinPanel *PanelNavigation = nullptr;
  TQvButton *BtnPrecedent = nullptr;
  TQvLabel *LabelIndex = nullptr;
  TQvButton *BtnSuivant = nullptr;
  TQvFlatBoutonImage *BtnAssistance = nullptr;

 protected:
  // Loads the current page from the source (only the free zone without a source).
  virtual void Charger();

 private:
  void CreerControles();
  void Remplir();
  // The rows' order: the list's sort criterion (a column and its direction), else the page's
  // last event first.
  void Trier();
  // The page's event (in document order) a data row shows; -1 outside the page.
  int IndiceDeLigne(int ALigne) const;
  // The number of the column whose title is at the list's point; 0 elsewhere.
  int ColonneTitreEn(int X, int Y) const;
  // The message of the page's event AIndice (document order), read once per page.
  const QString &MessageEvenementNumero(int AIndice);
  TypeColListeEvenements TypeDeColonne(int ACol) const;

  ComPtr<ISourceJournalEvenements> FSource;
  TypePageJournal FPage;
  std::vector<int32_t> FDebutsPages{0};
  int FNumeroPage = 0;
  TTableElargissementsColonnes FElargissements;
  std::vector<QString> FCategories;
  std::vector<TypeChampDescripteur> FDescripteurs;
  ComPtr<IInformationApplication> FInformationApplication;
  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  ComPtr<IAttente> FAttente;
  // The messages of the page's rows, read when a row is first drawn or hinted.
  std::vector<std::optional<QString>> FMessages;
  // The page's event (document order) each data row shows.
  std::vector<int> FOrdre;
  // The column whose title the left button pressed (0: none).
  int FAppuiTitre = 0;
  int FMessagesLus = 0;
};

// The modal form "Journal des événements" around the viewer.
class TFicheModaleJournalEvenements : public TQvSkinForm {
 public:
  // The skinned list's switch that hides the export buttons is off while the frame is built, and
  // back as it was afterwards, also when the building fails.
  explicit TFicheModaleJournalEvenements(TComponent *AOwner);
  // Hands everything to the frame, fits the width to the columns and shows the form modally.
  // Turns the main loop.
  void Initialiser(const ComPtr<ISourceJournalEvenements> &ASource,
                   std::span<const QString> ACategories,
                   std::span<const TypeChampDescripteur> ADescripteurs,
                   const ComPtr<IInformationApplication> &AInformationApplication,
                   const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                   const ComPtr<IAttente> &AAttente);

  TFrameJournalDesEvenements *Frame = nullptr;
  TQvSkinPanel *PanelBas = nullptr;
  TQvButton *BtnFermer = nullptr;
};

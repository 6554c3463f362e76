// The search-as-you-type edit: after each change of its text it posts a search of its elements,
// shows the best results in a drop-down under it (above it near the monitor's bottom) with the
// matched characters highlighted, lets the keyboard and the mouse move through them, and tells
// the chosen element (text and object). A reset button in its right end empties it.
//
// The drop-down is a pop-up panel that never takes the focus: the edit keeps the keyboard and
// forwards the moves. The search runs from the edit's own posted message, one turn of the loop
// after the keystroke, so that a burst of keys costs one search per turn. Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "controls/listes/QvListBox.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/recherche/I_SmartSearch.h"
#include "controls/recherche/RechercheIntelligente.h"
#include "controls/saisies/QvComCtrls.h"
#include "drawing/QvGlyvonCombinaisons.h"

class TGraphic;
class TQvSmartSearch;
class TStringList;
class TListeResultats;
class TGuetteurDesactivation;

using TUpdateValueEvent = std::function<void(TQvSmartSearch *ASender, const QString &AText)>;
using TDropDownChangeEvent =
    std::function<void(TQvSmartSearch *ASender, const QString &AItemString, void *AItemObject,
                       void *APreviewer, int &APreviewHeight)>;
using TDropDownDrawItemEvent = std::function<void(
    TQvSmartSearch *ASender, TCanvas *ACnvs, int AItemIndex, const QString &AItemString,
    void *AItemObject, const TRect &ATxtRect, TOwnerDrawState AState, TGraphic *&AItemGraphic,
    TypeInfoChar &AGlyvonInfo, bool &ADefaultDrawing)>;
using TSearchDoneEvent = std::function<void(TQvSmartSearch *ASender, const QString &AText,
                                            const TSearchResults &ASearchResults)>;

// The highlight of the matched characters.
constexpr TColor CouleurSurlignageRecherche = static_cast<TColor>(0xE6D8AD);

// The drop-down of the edit: the searchable elements, their normalised texts, the results of the
// last search and the list that shows them.
class TQvListBoxForm : public TQvCustomSkinPanel {
 public:
  // The selection request posted to the drop-down (wParam 1: keyboard or validation, 0: hover;
  // lParam: the index, -1 none, -2 cleared).
  static constexpr uint32_t MsgSelection = 0x1401;

  // AComparer empty: score descending, then text ascending without case.
  TQvListBoxForm(TQvSmartSearch *ASmartSearch, TComparateurResultats AComparer);
  ~TQvListBoxForm() override;

  // Runs the search of ATexte and shows or hides the drop-down.
  void Rechercher(const QString &ATexte);
  void Afficher();
  // Hides, gives the focus back to the edit.
  void Masquer();
  // Places the drop-down under or above the edit, inside the nearest monitor, and shows it.
  void Disposer();
  // Posts a selection request (AClavier: keyboard or validation rather than hover).
  void SelectionnerIndex(int AIndex, bool AClavier);
  // Closes with validation: the edit applies the current item.
  void Valider();

  TStringList *GetElements() const { return FElements.get(); }
  // The normalised elements are rebuilt at the next search.
  void InvaliderNormalises() {
    FElementsNormalises.clear();
    FRangsTextes.clear();
  }
  const std::vector<QString> &GetElementsNormalises() const { return FElementsNormalises; }
  TSearchResults &GetResultats() { return *FResultats; }
  const QString &GetTexteRecherche() const { return FTexteRecherche; }
  TQvListBox *GetListBox() const;
  bool GetSourisEnfoncee() const { return FSourisEnfoncee; }
  void SetSourisEnfoncee(bool AValeur) { FSourisEnfoncee = AValeur; }
  // The item height and the margin in pixels at the current DPI.
  int HauteurElement() const;
  int Marge() const;
  // Whether the drop-down is shown.
  bool EstAffichee() const;

 protected:
  void WndProc(TMessage &Message) override;

 private:
  friend class TListeResultats;
  void NormaliserElements();
  void MettreAJourVisibilite();
  void DessinerElement(int AIndex, const TRect &ARect, TOwnerDrawState AState);
  void AppuiListe();
  void RelachementListe();
  void SurvolListe(int AIndex);

  TListeResultats *FListBox;
  std::unique_ptr<TStringList> FElements;
  std::vector<QString> FElementsNormalises;
  std::vector<int32_t> FRangsTextes;  // RangsTextes of the elements, with the normalised texts
  std::unique_ptr<TSearchResults> FResultats;
  QString FTexteRecherche;
  QStringList FMotsRecherche;
  TQvSmartSearch *FSmartSearch;
  bool FSourisEnfoncee = false;
  std::unique_ptr<TGuetteurDesactivation> FGuetteur;
};

class TQvSmartSearch : public TQvCustomEdit, public IAccesSmartSearch {
 public:
  using TypeSearchDepth = ::TypeSearchDepth;

  // The search (posted to the edit itself), the selection notice of the drop-down (wParam as
  // the request's, lParam the index) and the focus check after the edit lost it.
  static constexpr uint32_t MsgRecherche = 0x1402;
  static constexpr uint32_t MsgSelectionListe = 0x1403;
  static constexpr uint32_t MsgPerteFocus = 0x1404;
  // The reset button's glyph.
  static constexpr char16_t GlyvonReinitialiser = 0xE98A;

  explicit TQvSmartSearch(TComponent *AOwner);
  TQvSmartSearch(TComponent *AOwner, TComparateurResultats AComparer);
  ~TQvSmartSearch() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  // Not counted: the edit lives as long as its owner.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  void DebutMiseAJourElements() override;
  void ViderElements() override;
  void FinMiseAJourElements() override;
  void AjouterElement(const QString &AText, void *AObject) override;
  void LancerRecherche() override;
  // Hides the drop-down when shown; with AValider the current item is applied.
  virtual void FermerListe(bool AValider);
  // The current item becomes the edit's text (unless AutoComplete) and the selection; the caret
  // goes to the end and OnItemSelected fires. No item: the selection is emptied.
  void AppliquerSelection();
  // The drop-down's element list; the normalised texts are rebuilt at the next search.
  TStringList *GetElements();

  TQvListBoxForm *GetListe() const { return FListe; }
  const QString &GetTexteSelection() const { return FTexteSelection; }
  void *GetObjetSelection() const { return FObjetSelection; }
  const QString &GetDernierTexte() const { return FDernierTexte; }
  int GetDropDownItemHeight() const { return FDropDownItemHeight; }
  // At least 16.
  void SetDropDownItemHeight(int AValeur);
  int GetMaxResults() const { return FMaxResults; }
  void SetMaxResults(int AValeur) { FMaxResults = AValeur; }
  bool GetAutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool AValeur) { FAutoComplete = AValeur; }
  bool GetShowResetButton() const { return FShowResetButton; }
  void SetShowResetButton(bool AValeur);
  bool GetAcceptDropDown() const { return FAcceptDropDown; }
  void SetAcceptDropDown(bool AValeur) { FAcceptDropDown = AValeur; }
  bool GetHighLightWords() const { return FHighLightWords; }
  void SetHighLightWords(bool AValeur) { FHighLightWords = AValeur; }
  int GetMinSearchLength() const { return FMinSearchLength; }
  void SetMinSearchLength(int AValeur) { FMinSearchLength = AValeur; }
  bool GetAlwaysShowButton() const { return FAlwaysShowButton; }
  void SetAlwaysShowButton(bool AValeur);
  bool GetAutosizeListWidth() const { return FAutosizeListWidth; }
  void SetAutosizeListWidth(bool AValeur) { FAutosizeListWidth = AValeur; }
  TypeSearchDepth GetSearchDepth() const { return FSearchDepth; }
  void SetSearchDepth(TypeSearchDepth AValeur) { FSearchDepth = AValeur; }

  TUpdateValueEvent OnUpdateValueNeeded;
  TNotifyEvent OnItemSelected;
  TDropDownChangeEvent OnDropDownChange;
  TDropDownDrawItemEvent OnDropDownDrawItem;
  TSearchDoneEvent OnSearchDone;

 protected:
  // The reset.
  void BoutonEnfonce() override;
  bool BoutonVisible() override;
  void Change() override;
  void WndProc(TMessage &Message) override;

 private:
  void AppliquerBouton(bool AAvec);
  void Rechercher();
  void NoticeSelection(WPARAM AClavier, int AIndex);
  // The key's handling; true when the key was one of the edit's own.
  bool ToucheRecherche(Word AKey);

  QString FTexteSelection;
  void *FObjetSelection = nullptr;
  bool FChangementInterne = false;
  int FDropDownItemHeight = 16;
  int FMaxResults = 8;
  bool FAutoComplete = false;
  bool FShowResetButton = true;
  bool FAcceptDropDown = true;
  bool FHighLightWords = true;
  int FMinSearchLength = 2;
  bool FAlwaysShowButton = false;
  bool FAutosizeListWidth = true;
  TQvListBoxForm *FListe = nullptr;
  TypeSearchDepth FSearchDepth = sdPosIndependant;
  QString FDernierTexte;
};

// The unit's start-up (chained into the application's): the program's edit style hook serves the
// search edit, until the finalizer it records withdraws it.
void DemarrerQvSmartSearch();
void FinaliserQvSmartSearch();

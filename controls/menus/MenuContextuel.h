// A context menu assembled, each time it is about to open, from menu items that live elsewhere:
// the model lists templates (copied with their caption, click, state, image and children) and
// sub-menu holders gathering several templates, ordered by group and rank, with a separator
// line between groups. Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/vcl/classes/Classes.h"

class TCustomImageList;
class TMenuItem;
class TQvPopupMenu;
class TListeMenuContextuelItem;

// The notice sent, synchronously, to the application's main window before each rebuild.
constexpr uint32_t MsgAvantReconstructionMenuContextuel = 0x0911;

class TMenuContextuelItem {
 public:
  // AMenuItem nullptr with a sub-menu list makes a sub-menu holder.
  TMenuContextuelItem(TMenuItem *AMenuItem, uint32_t AGroupe, uint32_t ARang,
                      const QString &ACaption = {}, int AImageInd = -1, int AImageEna = -1);
  ~TMenuContextuelItem();
  TMenuContextuelItem(const TMenuContextuelItem &) = delete;
  TMenuContextuelItem &operator=(const TMenuContextuelItem &) = delete;

  TListeMenuContextuelItem *GetListeSousMenus() const { return FListeSousMenusAssocies.get(); }
  // The sub-menu list, made on first call.
  TListeMenuContextuelItem &CreerListeSousMenus();
  void SetCaption(const QString &AValeur) { FCaption = AValeur; }
  // The own caption, else the template's.
  QString CaptionAffichee() const;
  bool EstConteneurSousMenu() const { return !FMenuItem && FListeSousMenusAssocies; }
  // A holder reads true (and ignores a write); otherwise the template's state.
  bool GetVisible() const;
  void SetVisible(bool AValeur);
  bool GetEnabled() const;
  void SetEnabled(bool AValeur);

  TMenuItem *FMenuItem;
  uint32_t FGroupe;
  QString FCaption;
  int FImageInd;
  int FImageEna;
  uint32_t FRang;
  std::unique_ptr<TListeMenuContextuelItem> FListeSousMenusAssocies;
};

class TListeMenuContextuelItem {
 public:
  TMenuContextuelItem *Add(std::unique_ptr<TMenuContextuelItem> AItem);
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuContextuelItem *operator[](int AIndex) const {
    return FItems.at(static_cast<size_t>(AIndex)).get();
  }
  void Clear() { FItems.clear(); }
  // By group, then rank, then caption without case in the user's locale; stable.
  void Trier();
  static int Comparer(const TMenuContextuelItem &A, const TMenuContextuelItem &B);

  TCustomImageList *ImageList = nullptr;

 private:
  std::vector<std::unique_ptr<TMenuContextuelItem>> FItems;
};

class TMenuContextuel : public TObjetInterfacable {
 public:
  // The popup menu's before-popup event becomes Reconstruire; the popup may go first.
  explicit TMenuContextuel(TQvPopupMenu *APopupMenu);
  ~TMenuContextuel() override;

  TQvPopupMenu *GetPopupMenu() const;
  TListeMenuContextuelItem &GetModele() { return FModele; }
  // The popup's items rebuilt from the model.
  void Reconstruire();

  // ADest takes ASource's caption, click, visibility (EstVisible), enabled state, image index
  // and tag, a copy of its own sub-menu image list, and a copy of each child.
  virtual void CopierMenuItem(TMenuItem *ASource, TMenuItem *&ADest);
  // Visible only while the item and every ancestor item are visible and enabled.
  virtual bool EstVisible(TMenuItem *AMenuItem);
  // A new item owned by AOwner (the popup menu when nullptr).
  virtual TMenuItem *CreerMenuItem(TComponent *AOwner);

  // Fired with the model (this) before the items are built, then with the popup menu after.
  std::function<void(TMenuContextuel *ASender)> OnAvantConstruction;
  TNotifyEvent OnApresConstruction;

 private:
  class TSentinelle;
  void ConstruireItem(TMenuContextuelItem &AItem);
  std::unique_ptr<TSentinelle> FSentinelle;
  TListeMenuContextuelItem FModele;
};

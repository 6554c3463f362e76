// A toast and a toast provider that record what they are asked, for the tests of every control
// that shows a toast over itself (panels, the list grid's copy notice).
#pragma once
#include <QString>

#include "controls/panneaux/I_Toast.h"

namespace outils_toast {

// Counts its references so a test can see its holder let it go.
class ToastTemoin final : public IToast {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<ToastTemoin, IToast>(this, iid, obj);
  }
  int32_t _AddRef() override { return ++refs; }
  int32_t _Release() override { return --refs; }
  void Afficher(int ACode, const QString &AMessage, bool AFlag) override {
    visible = true;
    code = ACode;
    message = AMessage;
    drapeau = AFlag;
  }
  void Masquer() override { visible = false; }
  bool EstVisible() override { return visible; }
  // The last call's arguments in one text: "code message flag".
  QString Appel() const { return QStringLiteral("%1 %2 %3").arg(code).arg(message).arg(drapeau); }

  int refs = 0;
  bool visible = false;
  bool drapeau = false;
  int code = -1;
  QString message;
};

// Hands out its one toast and remembers for which control and how often it was asked.
class FournisseurTemoin final : public IFournisseurToast {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<FournisseurTemoin, IFournisseurToast>(this, iid, obj);
  }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  ComPtr<IToast> CreerToast(TWinControl *AControl) override {
    ++creations;
    controle = AControl;
    return ComPtr<IToast>(&toast);
  }

  ToastTemoin toast;
  int creations = 0;
  TWinControl *controle = nullptr;
};

// Fills the process-wide provider slot for its lifetime, empty again after.
class FournisseurInstalle {
 public:
  FournisseurInstalle() { FournisseurToast() = ComPtr<IFournisseurToast>(&fournisseur); }
  ~FournisseurInstalle() { FournisseurToast() = nullptr; }
  FournisseurInstalle(const FournisseurInstalle &) = delete;
  FournisseurInstalle &operator=(const FournisseurInstalle &) = delete;

  FournisseurTemoin fournisseur;
};

}  // namespace outils_toast

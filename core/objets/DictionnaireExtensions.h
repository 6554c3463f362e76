// The service registry: process-wide services ("extensions") registered under the GUID of an
// interface type and found by that type, never by their concrete class.
//
//   dico.AjouterExtension(IAttente::IID, attente);
//   ComPtr<IAttente> a = dico.Obtenir<IAttente>();      // raises when absent
//   ComPtr<IAttente> b; if (dico.TryObtenir(b)) ...      // false and empty when absent
//
// Not counted and not locked: the program-wide instance belongs to the thread that first asked
// for it (TSingletonDictionnaireExtensions).
#pragma once
#include <initializer_list>
#include <vector>

#include <QHash>

#include "platform/base/Exceptions.h"
#include "platform/base/Interface.h"

class TResourceString;
extern const TResourceString DictionnaireExtensions_RS_ExtensionIntrouvable_S;
extern const TResourceString DictionnaireExtensions_RS_DoublonsNonAutorises;

DECLARE_EXCEPTION(EExtensionNonSupportee_GraveNePasIgnorer, Exception);

// The GUID under which a service of interface type I is registered and looked up.
template <class I>
constexpr const TGUID &GuidDeTypeInterface() {
  return I::IID;
}

class TDictionnaireExtensions {
 public:
  TDictionnaireExtensions() = default;
  TDictionnaireExtensions(const TDictionnaireExtensions &) = delete;
  TDictionnaireExtensions &operator=(const TDictionnaireExtensions &) = delete;
  // Releases every service still registered.
  virtual ~TDictionnaireExtensions();

  // Removes every entry whose stored reference is AExtension itself.
  virtual void SupprimerObjetExtension(const ComPtr<IInterface> &AExtension);
  // An empty reference is ignored; a GUID already present raises EListError ("Doublons non
  // autorisés") and keeps the entry already there.
  virtual void AjouterExtension(const TGUID &AGuid, const ComPtr<IInterface> &AExtension);
  virtual void AjouterExtensions(const std::vector<TGUID> &AGuids,
                                 const ComPtr<IInterface> &AExtension);
  // Removes the service under AGuid and under every other GUID it stands under.
  virtual void SupprimerExtension(const TGUID &AGuid);

  void Vider();
  // The stored object's interface AGuid (not the stored IInterface); false and empty when the
  // GUID is absent or the object does not implement it.
  bool TryGetNonType(const TGUID &AGuid, ComPtr<IInterface> &AExtension) const;
  // Raises EExtensionNonSupportee_GraveNePasIgnorer where TryGetNonType answers false.
  ComPtr<IInterface> GetNonType(const TGUID &AGuid) const;

  template <class I>
  bool TryObtenir(ComPtr<I> &AExtension) const {
    AExtension = ComPtr<I>::Attach(static_cast<I *>(Chercher(GuidDeTypeInterface<I>())));
    return static_cast<bool>(AExtension);
  }
  template <class I>
  ComPtr<I> TryObtenir() const {
    ComPtr<I> r;
    TryObtenir(r);
    return r;
  }
  template <class I>
  ComPtr<I> Obtenir() const {
    if (IInterface *p = Chercher(GuidDeTypeInterface<I>()))
      return ComPtr<I>::Attach(static_cast<I *>(p));
    Introuvable(GuidDeTypeInterface<I>());
  }
  // Registers a service under its interface type.
  template <class I>
  void Ajouter(const ComPtr<I> &AExtension) {
    AjouterExtension(GuidDeTypeInterface<I>(), AExtension);
  }

  int Nombre() const { return static_cast<int>(FExtensions.size()); }

 private:
  // A registered service: the reference as given, and its interface for the GUID it is
  // registered under, asked once at registration (null when the object did not have it then).
  struct TEntree {
    ComPtr<IInterface> Stockee;
    ComPtr<IInterface> Typee;
  };

  // The stored object's interface AGuid, already counted for the caller; null when the GUID is
  // absent or the object does not implement it.
  IInterface *Chercher(const TGUID &AGuid) const;
  [[noreturn]] static void Introuvable(const TGUID &AGuid);

  QHash<TGUID, TEntree> FExtensions;
};

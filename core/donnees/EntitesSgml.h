// The tables of SGML character entities: the four of SGML (quot, amp, lt, gt), plus apos for
// XML. The HTML table derives from them.
#pragma once
#include <cstdint>
#include <unordered_map>

#include <QHash>
#include <QString>

#include "core/objets/ObjetInterfacable.h"

struct IEntiteSgml : IInterface {
  DECLARE_IID(IInterface, "{E1265D89-4288-477E-87DF-36A585748A28}");
  virtual uint32_t Caractere() = 0;
  // The character as UTF-16 text (a surrogate pair above U+FFFF).
  virtual QString Chaine() = 0;
  // "&name;" for a named entity, the numeric form otherwise.
  virtual QString Entite() = 0;
  // "&#" + decimal code point + ";".
  virtual QString EntiteNumerique() = 0;
};

class TEntiteSgml : public TObjetInterfacable, public IEntiteSgml {
  INTERFACES_OBJET(TEntiteSgml, TObjetInterfacable, IEntiteSgml);

 public:
  explicit TEntiteSgml(uint32_t caractere, const QString &nom = QString());
  uint32_t Caractere() override { return FCaractere; }
  QString Chaine() override { return FChaine; }
  QString Entite() override { return FEntite; }
  QString EntiteNumerique() override { return FEntiteNumerique; }

 private:
  uint32_t FCaractere;
  QString FChaine;
  QString FEntite;
  QString FEntiteNumerique;
};

class TEntitesSgml {
 public:
  TEntitesSgml();  // quot, amp, lt, gt
  virtual ~TEntitesSgml() = default;
  TEntitesSgml(const TEntitesSgml &) = delete;
  TEntitesSgml &operator=(const TEntitesSgml &) = delete;

  void AjouterEntite(uint32_t caractere, const QString &nom);
  // The registered entity, or a new unnamed one (numeric form).
  ComPtr<IEntiteSgml> ChercherEntiteParCaractere(uint32_t caractere) const;
  // "#" + number (decimal, or hexadecimal with the prefixes "x", "0x" or "$") is a numeric
  // reference that must fit in 32 bits; any other name is looked up, case-sensitive.
  bool TryChercherEntiteParNom(const QString &nom, ComPtr<IEntiteSgml> &entite) const;
  // Raises Exception "L'entité '%s' est inconnue" for an unknown name.
  ComPtr<IEntiteSgml> ChercherEntiteParNom(const QString &nom) const;

 protected:
  std::unordered_map<uint32_t, ComPtr<IEntiteSgml>> FDictParCaractere;
  QHash<QString, ComPtr<IEntiteSgml>> FDictParNom;
};

class TEntitesXml : public TEntitesSgml {
 public:
  TEntitesXml();  // adds apos
};

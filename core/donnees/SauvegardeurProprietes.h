// The property tree: each level maps names (compared without regard to case) to typed values,
// and a value may itself be a level, so a dotted path such as a.b.c reaches a value three levels
// down. Program variables are bound to paths in either direction.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/donnees/EncodageSetOf.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"

DECLARE_EXCEPTION(EExceptionPropriete, Exception);
DECLARE_EXCEPTION(EExceptionProprieteTypeMismatch, EExceptionPropriete);
DECLARE_EXCEPTION(EExceptionProprieteInexistante, EExceptionPropriete);
DECLARE_EXCEPTION(EExceptionProprietePathInvalide, EExceptionPropriete);

class TEnumerateurProprietes;

class TProprietes {
 public:
  enum TypeTypeProp : uint8_t {
    tvInteger,
    tvCardinal,
    tvInt64,
    tvDouble,
    tvString,
    tvBoolean,
    tvProprietes,
    tvSet,
    tvBlob,
    tvTDateTime
  };
  enum TypeSensLiaison { sLire, sEcrire };

  // One value. For tvProprietes it holds a share of its child tree: every copy of the value and
  // every tree entry that stores it hold the same tree (the same object, not a copy), which lives
  // as long as one of them does, so no copy can free it under another.
  struct TypeValeurProp {
    TypeTypeProp TypeProp = tvInteger;
    bool SeraFinalise = false;
    int32_t VInteger = 0;
    uint32_t VCardinal = 0;
    int64_t VInt64 = 0;
    double VDouble = 0;  // tvDouble and tvTDateTime
    QByteArray VString;  // UTF-8
    bool VBoolean = false;
    std::shared_ptr<TProprietes> VProprietes;
    TypeSetOctets VSet{};
    QByteArray VBlob;  // its size is VTaille()

    TypeValeurProp() = default;
    TypeValeurProp(int32_t v) : TypeProp(tvInteger), VInteger(v) {}
    TypeValeurProp(uint32_t v) : TypeProp(tvCardinal), VCardinal(v) {}
    TypeValeurProp(int64_t v) : TypeProp(tvInt64), VInt64(v) {}
    TypeValeurProp(double v) : TypeProp(tvDouble), VDouble(v) {}
    TypeValeurProp(const QString &v) : TypeProp(tvString), VString(v.toUtf8()) {}
    TypeValeurProp(const char16_t *v) : TypeValeurProp(QString::fromUtf16(v)) {}
    TypeValeurProp(bool v) : TypeProp(tvBoolean), VBoolean(v) {}
    TypeValeurProp(const char *) = delete;  // would silently become a Boolean
    // A tree of its own (std::make_unique or std::make_shared) or one read from another value.
    TypeValeurProp(std::shared_ptr<TProprietes> v)
        : TypeProp(tvProprietes), VProprietes(std::move(v)) {}
    TypeValeurProp(TProprietes *) = delete;  // would silently become a Boolean
    static TypeValeurProp DeDateTime(TDateTime v);
    static TypeValeurProp DeSet(const void *set, int taille);
    static TypeValeurProp DeBlob(const QByteArray &octets);

    // Conversions back; a different kind raises "Type mismatch : %d attendu %d trouvé".
    operator int32_t() const;
    operator uint32_t() const;
    operator int64_t() const;
    operator double() const;
    operator QString() const;
    operator bool() const;
    TDateTime EnDateTime() const;
    TypeSetOctets EnSet() const;
    QByteArray EnBlob() const;
    // The child tree, alive as long as this value (or another holder) keeps it.
    TProprietes *EnProprietes() const;
    int64_t VTaille() const { return VBlob.size(); }

    // Lets go of the child tree of a tvProprietes value (freed when no other holder remains) or
    // empties a blob.
    void Finaliser();

    // Equality by kind (doubles within a relative tolerance of 1e-12, texts by the user's
    // locale, case-sensitive, trees by identity). It changes neither operand.
    friend bool operator==(const TypeValeurProp &a, const TypeValeurProp &b);
    friend bool operator!=(const TypeValeurProp &a, const TypeValeurProp &b) { return !(a == b); }

   private:
    void Verifier(TypeTypeProp attendu) const;
  };

  // One stored value; holds its child tree.
  class TValeurProp {
   public:
    explicit TValeurProp(const TypeValeurProp &valeur);
    static std::unique_ptr<TValeurProp> CreateSet(int taille, const void *set);
    static std::unique_ptr<TValeurProp> CreateBlob(const void *tampon, int64_t taille);
    static std::unique_ptr<TValeurProp> CreateBlobVide();
    ~TValeurProp();
    TValeurProp(const TValeurProp &) = delete;
    TValeurProp &operator=(const TValeurProp &) = delete;
    TypeValeurProp FValeur;
  };

  TProprietes() = default;
  ~TProprietes();
  TProprietes(const TProprietes &) = delete;
  TProprietes &operator=(const TProprietes &) = delete;

  void Vider();

  // Stores the value object at the path (takes it over; it is freed when storing fails).
  void SetValeur(const QString &path, std::unique_ptr<TValeurProp> valeur, bool modifiable);
  void Ajouter(const QString &path, const TypeValeurProp &valeur);   // an existing name raises
  void Affecter(const QString &path, const TypeValeurProp &valeur);  // replaces
  void AjouterDateTime(const QString &path, TDateTime valeur) {
    Ajouter(path, TypeValeurProp::DeDateTime(valeur));
  }
  void AjouterSet(const QString &path, const void *set, int taille);

  void Lier(const QString &path, int32_t &valeur, TypeSensLiaison sens);
  void Lier(const QString &path, uint32_t &valeur, TypeSensLiaison sens);
  void Lier(const QString &path, int64_t &valeur, TypeSensLiaison sens);
  void Lier(const QString &path, double &valeur, TypeSensLiaison sens);
  void Lier(const QString &path, QString &valeur, TypeSensLiaison sens);
  void Lier(const QString &path, bool &valeur, TypeSensLiaison sens);
  void LierDateTime(const QString &path, TDateTime &valeur, TypeSensLiaison sens);
  // A one-byte enumeration, stored as tvInteger.
  template <class E>
  void LierEnum(const QString &path, E &valeur, TypeSensLiaison sens) {
    static_assert(sizeof(E) == 1, "one-byte enumerations");
    int32_t v = static_cast<int32_t>(static_cast<uint8_t>(valeur));
    Lier(path, v, sens);
    if (sens == sLire) valeur = static_cast<E>(static_cast<uint8_t>(v));
  }
  void LierSet(const QString &path, void *set, int taille, TypeSensLiaison sens);

  bool GetSet(const QString &path, void *set, int taille) const;
  // Raises EExceptionProprieteInexistante "Propriété non trouvée : %s".
  TypeValeurProp GetAvecException(const QString &path) const;
  bool ProprieteExiste(const QString &path) const;

  int NbProprietes() const { return static_cast<int>(FProps.size()); }
  // Raises EExceptionProprieteInexistante "Index propriété hors limites (%d)".
  void GetPropNumero(int numero, QString &nom, TypeValeurProp &valeur) const;

  // Every leaf, depth first, as (dotted path, value); child trees are not produced themselves.
  TEnumerateurProprietes GetEnumerator() const;

 private:
  friend class TEnumerateurProprietes;
  using TEntree = std::pair<QString, std::unique_ptr<TValeurProp>>;
  // Position of the name, or of where it would go.
  std::pair<size_t, bool> Chercher(const QString &nom) const;
  const TValeurProp *Trouver(const QString &path) const;
  void Lire(const QString &path, TypeSensLiaison sens, TypeValeurProp &valeur);

  std::vector<TEntree> FProps;  // sorted by name, without regard to case
};

class TEnumerateurProprietes {
 public:
  explicit TEnumerateurProprietes(const TProprietes &racine);
  bool MoveNext();
  const QString &GetCheminCourant() const { return FChemin; }
  const TProprietes::TypeValeurProp &GetValeurCourante() const { return *FValeur; }

 private:
  struct TNiveau {
    const TProprietes *Props;
    int Index;
    QString Prefixe;
  };
  std::vector<TNiveau> FPile;
  QString FChemin;
  const TProprietes::TypeValeurProp *FValeur = nullptr;
};

// Options wrappers: a program keeps its tunable options in ordinary variables, and a wrapper binds
// each one to a dotted path of a property tree with a default and a description. It fills the tree
// from the variables and copies it back, stores it as XML in the program's private folder, and
// lists, toggles, edits or resets options by number for an option editor.
//
//   class TOptionsFoo : public TOptionsWrapper {
//    public:
//     TOptionsFoo() : TOptionsWrapper(QStringLiteral("TOptionsFoo")) { SetNomOptions(u"Foo"_s); }
//     void BindOptions(TypeModeLiaison AMode) override {
//       Bind(u"Reseau.Delai"_s, GDelai, DelaiDefaut, u"Délai en ms"_s, AMode);
//     }
//   };
//   const bool declare = (TOptionsWrapper::Declarer<TOptionsFoo>(), true);   // start-up load
//
// Every declared wrapper class is loaded from its file once, by the toolkit's application
// initialisation (the windowed application object's first phase), before any form exists.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/donnees/SauvegardeurProprietes.h"
#include "platform/base/Interface.h"
#include "platform/base/Set.h"

class TComponent;
class TTypeInfo;

// The direction of a binding pass.
enum TypeModeLiaison : uint8_t {
  mlInitWrapper,  // variable to tree; defaults and descriptions recorded too
  mlValidWrapper  // tree to variable; a path absent from the tree leaves the variable alone
};

// The editor of every option that is not a Boolean (the option editor provides it).
struct IOptionSaisiesDiverses : IInterface {
  DECLARE_IID(IInterface, "{32DF87D5-B3FE-4235-A270-3162E2EDA608}");
  // True when the user accepted a new value, which is then in AValeur.
  virtual bool SaisirValeur(TProprietes::TypeValeurProp &AValeur, const QString &ATitre,
                            TComponent *AParent, const QStringList &AListeEnum, int AMinEnum) = 0;
};

// What a wrapper knows of one bound path besides its values.
struct TAutreInfo {
  QString Description;
  QString StrDuType;      // the enumeration or set type's name; empty for other options
  QStringList ListeEnum;  // the names of the enumeration's values, lowest ordinal first
  int MinEnum = 0;        // the lowest ordinal (0 without enumeration)
};

class TOptionsWrapper;
using TFabriqueOptionsWrapper = std::function<std::unique_ptr<TOptionsWrapper>()>;

// The trace where the options files that had to be dropped are reported.
extern const QString NomTraceOptionsWrapper;  // "OptionsWrapper"

class TOptionsWrapper {
 public:
  virtual ~TOptionsWrapper();
  TOptionsWrapper(const TOptionsWrapper &) = delete;
  TOptionsWrapper &operator=(const TOptionsWrapper &) = delete;

  // Binds every variable of the derived class, in a fixed order, passing AMode through.
  virtual void BindOptions(TypeModeLiaison AMode) = 0;

  const QString &ClassName() const { return FNomClasse; }
  const QString &GetNomOptions() const { return FNomOptions; }
  void SetNomOptions(const QString &AValeur) { FNomOptions = AValeur; }
  const ComPtr<IOptionSaisiesDiverses> &GetOptionSaisiesDiverses() const {
    return FOptionSaisiesDiverses;
  }
  void SetOptionSaisiesDiverses(const ComPtr<IOptionSaisiesDiverses> &AValeur) {
    FOptionSaisiesDiverses = AValeur;
  }
  const TProprietes &GetValeurOptions() const { return FValeurOptions; }
  const TProprietes &GetValeursParDefaut() const { return FValeursParDefaut; }

  // In each tree, an empty child tree at the path when the path does not exist.
  void AddSubTree(const QString &ANomClef);
  // Both trees and the information emptied.
  void Vider();
  // Vider, then BindOptions(mlInitWrapper).
  void Initialiser();
  // BindOptions(mlValidWrapper).
  void Valider();

  // Options by number: the leaves of the value tree, depth first, names in the tree's order. A
  // number out of range is the empty path; the operations that need the information of an
  // option that has none raise EStringListError "Index de liste hors limites (-1)".
  int GetNbOptions() const;
  QString GetStrIdentifiant(int ANumero) const;
  QString GetStrDescription(int ANumero) const;
  // The enumeration or set type's name, else the kind: "Integer", "STRING", "Boolean", ...
  QString GetStrType(int ANumero) const;
  QString GetStrValeur(int ANumero) const;
  // The value equals the default (doubles within the tree's tolerance).
  bool GetEstValeurParDefaut(int ANumero) const;
  // A Boolean is toggled without an editor; any other value goes to the editor, and is stored
  // when the editor accepts it. Always true.
  bool EditerOptionNumero(int ANumero, TComponent *AParent);
  // The default stored as the value; true.
  bool AffecterValeurParDefautAOptionNumero(int ANumero);

  // The options file: the program's private folder, then NomOptions and ".xml".
  QString FichierSauvegarde() const;
  // Reads the file (AFichier, or FichierSauvegarde when empty) into the tree, then the variables.
  // False when it does not exist, when a program started without parameters is told No by the
  // question, or when the file was dropped: one that does not parse, that the tree reader
  // refuses, or whose values do not fit the variables is deleted and reported to the trace.
  bool FromFile(const QString &AFichier = QString());
  // Writes the value tree to the options file, replaced as a whole; never reports a failure.
  void ToFile();
  void DeleteFile();

  // Adds a wrapper class to the start-up load (declaration order).
  static void Declarer(const QString &ANomClasse, TFabriqueOptionsWrapper AFabrique);
  template <class T>
  static void Declarer() {
    Declarer(T().ClassName(), [] { return std::unique_ptr<TOptionsWrapper>(new T()); });
  }
  // The start-up load, chained into the toolkit's application initialisation: each declared
  // class created, loaded from its file and freed; the list emptied. A wrapper that fails is
  // reported to the trace and the others still load.
  static void ChargerOptionsDeclarees();
  static int NombreClassesDeclarees();

 protected:
  explicit TOptionsWrapper(const QString &ANomClasse);

  // Integer, Cardinal, Int64, Double, string and Boolean variables, each stored as its kind.
  template <class T>
  requires(std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
           std::is_same_v<T, int64_t> || std::is_same_v<T, double> || std::is_same_v<T, QString> ||
           std::is_same_v<T, bool>) void Bind(const QString &APathProp, T &AVal,
                                              const std::type_identity_t<T> &AValDef,
                                              const QString &ADescr, TypeModeLiaison AMode) {
    FValeurOptions.Lier(APathProp, AVal, Sens(AMode));
    if (AMode != mlInitWrapper) return;
    T defaut = AValDef;
    FValeursParDefaut.Lier(APathProp, defaut, TProprietes::sEcrire);
    AjouterInfo(APathProp, ADescr);
  }
  // TDateTime is a double in C++: its own name.
  void BindDateTime(const QString &APathProp, TDateTime &AVal, const TDateTime &AValDef,
                    const QString &ADescr, TypeModeLiaison AMode);
  // A one-byte enumeration, stored as an Integer; ATypeInfoEnum may be nil.
  template <class E>
  void BindEnum(const QString &APathProp, E &AVal, const E &AValDef, const QString &ADescr,
                const TTypeInfo *ATypeInfoEnum, TypeModeLiaison AMode) {
    static_assert(sizeof(E) == 1, "one-byte enumerations");
    FValeurOptions.LierEnum(APathProp, AVal, Sens(AMode));
    if (AMode != mlInitWrapper) return;
    E defaut = AValDef;
    FValeursParDefaut.LierEnum(APathProp, defaut, TProprietes::sEcrire);
    DecrireEnumeration(AjouterInfo(APathProp, ADescr), ATypeInfoEnum, false);
  }
  // A set of ATaille bytes; ATypeInfoSetof (the set type's information) may be nil.
  void BindSet(const QString &APathProp, void *AVal, const void *AValDef, int ATaille,
               const QString &ADescr, const TTypeInfo *ATypeInfoSetof, TypeModeLiaison AMode);
  template <class E>
  void BindSet(const QString &APathProp, TSet<E> &AVal, const TSet<E> &AValDef,
               const QString &ADescr, const TTypeInfo *ATypeInfoSetof, TypeModeLiaison AMode) {
    QByteArray valeur = AVal.ToBytes();
    QByteArray defaut = AValDef.ToBytes();
    BindSet(APathProp, valeur.data(), defaut.constData(), TSet<E>::Taille, ADescr, ATypeInfoSetof,
            AMode);
    if (AMode == mlValidWrapper) AVal = TSet<E>::FromBytes(valeur);
  }

 private:
  static TProprietes::TypeSensLiaison Sens(TypeModeLiaison AMode) {
    return AMode == mlInitWrapper ? TProprietes::sEcrire : TProprietes::sLire;
  }
  // The information of a new binding (mlInitWrapper).
  TAutreInfo &AjouterInfo(const QString &APathProp, const QString &ADescr);
  // The type name, lowest ordinal and names of an enumeration, or of a set's elements.
  static void DecrireEnumeration(TAutreInfo &AInfo, const TTypeInfo *AType, bool ASet);
  // The option's path and value; the empty path and value out of range.
  void Option(int ANumero, QString &APath, TProprietes::TypeValeurProp &AValeur) const;
  const TAutreInfo &Info(const QString &APath) const;
  // Deletes the file and reports why; false for FromFile.
  bool AbandonnerFichier(const QString &AFichier, const QString &ARaison);

  QString FNomClasse;
  QString FNomOptions;
  TProprietes FValeurOptions;
  TProprietes FValeursParDefaut;
  std::vector<std::pair<QString, std::unique_ptr<TAutreInfo>>> FAutresInfos;
  ComPtr<IOptionSaisiesDiverses> FOptionSaisiesDiverses;
};

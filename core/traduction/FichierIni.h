// A small reader of INI texts in UTF-8 (the language configuration "<program>.lng"). Sections keep
// the order of the file, which decides which language module is taken; names of sections and keys
// are looked up without regard to case, as the class library's memory INI file does.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class TFichierIni {
 public:
  // A missing or unreadable file reads as an empty one.
  explicit TFichierIni(const QString &ANomFichier);
  // From a text already in memory (the file's bytes decoded).
  static TFichierIni DepuisTexte(const QString &ATexte);

  const QString &NomFichier() const { return FNomFichier; }
  // The section names as written, in file order (a section written twice is listed once, where
  // it first appears, and its keys are merged).
  QStringList Sections() const;
  bool SectionExiste(const QString &ASection) const;
  // The value of the first occurrence of the key, trimmed; ADefaut when absent.
  QString ReadString(const QString &ASection, const QString &ACle,
                     const QString &ADefaut = QString()) const;

 private:
  TFichierIni() = default;
  void Analyser(const QString &ATexte);

  struct TEntree {
    QString Cle;
    QString Valeur;
  };
  struct TSection {
    QString Nom;
    std::vector<TEntree> Entrees;
  };
  const TSection *ChercherSection(const QString &ASection) const;

  QString FNomFichier;
  std::vector<TSection> FSections;
};

// The record that drives the administration tool, and its text form: the elevated process gets
// it as its second command-line argument ("CAW3" string, twenty elements each ended by ";", with
// "\" escaping ";" and "\" inside an element; the dependency list is itself such a list, escaped
// once more as the last element). Both conversions are explicit: the text is outside input.
#pragma once
#include <QString>
#include <QStringList>

#include "platform/base/Set.h"
#include "platform/base/Types.h"

// What the tool shows: its HTTP server tab, its services tab.
enum TypeAffichageConfigAdminWindows : Byte { cawServeurHttp, cawServices };
DECLARER_BORNES_ENUM(TypeAffichageConfigAdminWindows, cawServeurHttp, cawServices);
using TypeAffichagesConfigAdminWindows = TSet<TypeAffichageConfigAdminWindows>;

// The service operation asked of the tool. A text naming none of these reads as
// GASW_ActionInvalide, which the tool reports as a failed operation.
enum TypeGenreActionServiceWindows : Byte {
  GASW_Aucune,
  GASW_Creation,
  GASW_CreationDemarrage,
  GASW_Suppression,
  GASW_SuppressionServicesWindowsVelmo,
  GASW_Demarrage,
  GASW_Arret,
  GASW_ActionInvalide = 0xFF
};

// The enumerator's name ("GASW_Demarrage"); empty for GASW_ActionInvalide.
QString NomGenreActionServiceWindows(TypeGenreActionServiceWindows AAction);
// The enumerator of a name, compared without regard to case; GASW_ActionInvalide for any other.
TypeGenreActionServiceWindows GenreActionServiceWindowsDepuisNom(const QString &ANom);

struct TypeParamGestionServiceWindows {
  TypeGenreActionServiceWindows Action = GASW_Aucune;
  QString NomApplication;
  QString Identifiant;
  QString Titre;
  QString Description;
  QString Executable;
  QString LigneDeCommande;
  QString CritereTitre;
  QStringList Dependances;

  friend bool operator==(const TypeParamGestionServiceWindows &,
                         const TypeParamGestionServiceWindows &) = default;
};

struct TypeParamConfigAdminWindows {
  bool ModeSilencieux = false;
  bool SansMessageReussite = false;
  TypeAffichagesConfigAdminWindows Affichages;
  QString Titre;
  bool SignalementSvcMiseAJour = false;
  QString DossierConfig;
  bool ChangerConfigHttpSysteme = false;
  QString UrlAReserver;
  QString FiltreReservations;
  QString HotePourLiaisonSni;
  TypeParamGestionServiceWindows ServiceWindows;

  TypeParamConfigAdminWindows() = default;
  // Reads the text form. Raises Exception "Paramètre incorrect" (not twenty elements, a tag other
  // than "CAW3", a display set outside 0..3), Exception "Chaîne de caractères tronquée" (a text or
  // a dependency list that ends inside an element), EConvertError for a Boolean or a hexadecimal
  // element that does not read.
  explicit TypeParamConfigAdminWindows(const QString &AChaine);
  // The text form; never fails.
  explicit operator QString() const;

  friend bool operator==(const TypeParamConfigAdminWindows &,
                         const TypeParamConfigAdminWindows &) = default;
};

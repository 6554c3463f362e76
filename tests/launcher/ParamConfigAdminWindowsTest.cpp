// The administration parameter string: the record and its text both ways, and the refusals.
#include <gtest/gtest.h>

#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"
#include "platform/base/Exceptions.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets nothing but an identifier beside the action, and the text leaves the other service elements
// empty. SignalementSvcMiseAJour lands in the sixth element, where true is written as -1.
TypeParamConfigAdminWindows Demarrage() {
  TypeParamConfigAdminWindows p;
  p.Titre = u"Gestion des services Windows"_s;
  p.SignalementSvcMiseAJour = true;
  p.ServiceWindows.Action = GASW_Demarrage;
  p.ServiceWindows.Identifiant = u"MajVelmoService"_s;
  return p;
}

// Fills the fields that need the most care in the text: both displays, which combine as bits 1 and
// 2 into 03; paths, whose backslashes are doubled; and two dependencies. The list is first written
// as RpcSs;Tcpip; with a semicolon after each name, then escaped whole into the single last
// element RpcSs\;Tcpip\;.
TypeParamConfigAdminWindows Creation() {
  TypeParamConfigAdminWindows p;
  p.SansMessageReussite = true;
  p.Affichages = {cawServeurHttp, cawServices};
  p.Titre = u"Mon titre"_s;
  p.DossierConfig = u"C:\\Data"_s;
  TypeParamGestionServiceWindows &s = p.ServiceWindows;
  s.Action = GASW_CreationDemarrage;
  s.NomApplication = u"Serveur"_s;
  s.Identifiant = u"SrvX"_s;
  s.Titre = u"Serveur X"_s;
  s.Description = u"Desc"_s;
  s.Executable = u"C:\\P\\srv.exe"_s;
  s.LigneDeCommande = u"-port 443"_s;
  s.Dependances = {u"RpcSs"_s, u"Tcpip"_s};
  return p;
}

// The title holds both characters that the format escapes: a;b\c in memory becomes a\;b\\c in the
// text. Without the escape, its semicolon would end the element early and shift those after it.
TypeParamConfigAdminWindows Echappements() {
  TypeParamConfigAdminWindows p;
  p.Titre = u"a;b\\c"_s;
  p.ServiceWindows.Dependances = {u"A"_s};
  return p;
}

// Builds the expected record from the first three values after the tag. The action stays at its
// default here; the test sets it case by case.
TypeParamConfigAdminWindows Lecture(bool ASilencieux, bool ASansMessage,
                                    TypeAffichagesConfigAdminWindows AAffichages) {
  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = ASilencieux;
  p.SansMessageReussite = ASansMessage;
  p.Affichages = AAffichages;
  return p;
}

}  // namespace

// Records whose text is exactly the expected one, and which read back equal.
TEST(ParamConfigAdminWindows, UnEnregistrementSEcritEnTexteEtSeRelitEgal) {
  struct Cas {
    const char *nom;
    TypeParamConfigAdminWindows param;
    QString texte;
  };
  // A text is the tag CAW3 and nineteen values, each ended by a semicolon, the last included, so
  // even an empty record has its twenty elements. False is 0, true is -1, and the displays take
  // two hexadecimal digits.
  const Cas cas[] = {
      {"vide", {}, u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s},
      {"démarrage", Demarrage(),
       u"CAW3;0;0;00;Gestion des services Windows;-1;;0;;;;GASW_Demarrage;;MajVelmoService;;;;;;;"_s},
      {"création avec deux dépendances", Creation(),
       uR"(CAW3;0;-1;03;Mon titre;0;C:\\Data;0;;;;GASW_CreationDemarrage;Serveur;SrvX;Serveur X;Desc;C:\\P\\srv.exe;-port 443;;RpcSs\;Tcpip\;;)"_s},
      // The dependency A is "A;" in its list, escaped again as the last element.
      {"titre échappé, une dépendance", Echappements(),
       uR"(CAW3;0;0;00;a\;b\\c;0;;0;;;;GASW_Aucune;;;;;;;;A\;;)"_s},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(static_cast<QString>(c.param), c.texte);
    EXPECT_TRUE(TypeParamConfigAdminWindows(c.texte) == c.param);
  }
}

// What the reading accepts beyond what the writing gives: other Boolean and hexadecimal forms,
// and action names without regard to case; an unknown action is kept as no valid action.
TEST(ParamConfigAdminWindows, LaLectureAccepteLesAutresFormesEtGardeUneActionInconnue) {
  struct Cas {
    const char *nom;
    QString texte;
    TypeParamConfigAdminWindows attendu;
    TypeGenreActionServiceWindows action;
  };
  // 1 and True both give true, FALSE and 0.0 both give false, and the displays 3, 02 and 1 need no
  // fixed width. GASW_Redemarrage names no action, so the reading ends with GASW_ActionInvalide
  // rather than an exception.
  const Cas cas[] = {
      {"1, True, 3", u"CAW3;1;True;3;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s,
       Lecture(true, true, {cawServeurHttp, cawServices}), GASW_Aucune},
      {"FALSE, 0.0, 02", u"CAW3;FALSE;0.0;02;;0;;0;;;;gasw_arret;;;;;;;;;"_s,
       Lecture(false, false, {cawServices}), GASW_Arret},
      {"action inconnue", u"CAW3;0;0;1;;0;;0;;;;GASW_Redemarrage;;;;;;;;;"_s,
       Lecture(false, false, {cawServeurHttp}), GASW_ActionInvalide},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TypeParamConfigAdminWindows attendu = c.attendu;
    attendu.ServiceWindows.Action = c.action;
    EXPECT_TRUE(TypeParamConfigAdminWindows(c.texte) == attendu);
  }
  // No valid action writes as an empty name, which reads back as no valid action again.
  TypeParamConfigAdminWindows invalide;
  invalide.ServiceWindows.Action = GASW_ActionInvalide;
  EXPECT_EQ(TypeParamConfigAdminWindows(static_cast<QString>(invalide)).ServiceWindows.Action,
            GASW_ActionInvalide);
}

TEST(ParamConfigAdminWindows, UnTexteMalFormeEstRefuseAvecSonMessage) {
  struct Cas {
    const char *nom;
    QString texte;
    QString message;
    bool conversion;  // EConvertError rather than Exception
  };
  const QString incorrect = u"Paramètre incorrect"_s, tronquee = u"Chaîne de caractères tronquée"_s;
  // A wrong tag or element count gives the message for an incorrect parameter. An unfinished
  // element, a lone escape at the end or a dependency list whose A lacks its own semicolon gives
  // the one for truncation. For the displays, FFFFFFFF is a readable 32-bit value refused for its
  // unknown bits, whereas 100000000 needs a 33rd bit and fails as a conversion, with a $ before
  // the digits in its message.
  const Cas cas[] = {
      {"étiquette en minuscules", u"caw3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s, incorrect, false},
      {"19 éléments", u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;"_s, incorrect, false},
      {"21 éléments", u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;;"_s, incorrect, false},
      {"vide", u""_s, incorrect, false},
      {"sans ; final", u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;x"_s, tronquee, false},
      {"\\ en dernier", u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;\\"_s, tronquee, false},
      {"dépendances tronquées", u"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;A;"_s, tronquee, false},
      {"affichages 04", u"CAW3;0;0;04;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s, incorrect, false},
      {"affichages négatifs", u"CAW3;0;0;FFFFFFFF;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s, incorrect,
       false},
      {"affichages non hexadécimaux", u"CAW3;0;0;0x;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s,
       u"'$0x' n'est pas une valeur entière correcte"_s, true},
      {"affichages trop longs", u"CAW3;0;0;100000000;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s,
       u"'$100000000' n'est pas une valeur entière correcte"_s, true},
      {"affichages vides", u"CAW3;0;0;;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s,
       u"'$' n'est pas une valeur entière correcte"_s, true},
      {"booléen illisible", u"CAW3;oui;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;"_s,
       u"'oui' n'est pas une valeur booléenne"_s, true},
      {"booléen vide", u"CAW3;0;0;00;;;;0;;;;GASW_Aucune;;;;;;;;;"_s,
       u"'' n'est pas une valeur booléenne"_s, true},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // A conversion failure must meet its own handler before the general one, or the conversion
    // flag could not tell the two apart.
    try {
      TypeParamConfigAdminWindows lu(c.texte);
      ADD_FAILURE() << "accepté";
    } catch (const EConvertError &e) {
      EXPECT_TRUE(c.conversion);
      EXPECT_EQ(e.Message(), c.message);
    } catch (const Exception &e) {
      EXPECT_FALSE(c.conversion);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}
